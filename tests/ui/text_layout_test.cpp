/*
 * Checks how texts are split into lines and how tightly their ink is boxed, with widths given in
 * glyphs so that each case sits right at the edge of fitting.
 */
#include "ui/text_layout.h"

#include <gtest/gtest.h>

#include "base/switch.h"

namespace {

using ui::Lines;

// A glyph advances 9 or 13 units, and the gap of 1 after the last is not counted.
constexpr float narrow(int glyphs) { return 9.0f * glyphs - 1; }
constexpr float wide(int glyphs) { return 13.0f * glyphs - 1; }

struct Case {
    std::string_view text;
    float width;
    Lines lines;
};

// Some breaks come before the line is full: "。" and "ー" may not start a line, "「" may not end one,
// and Korean breaks only at spaces. A word too long for a line is cut, and even width 1 gets one
// glyph per line.
TEST(TextLayout, Wrapping) {
    const Case cases[]{
        {"  one two  three", narrow(7), {"one two", "three"}},
        {"a incomprehensible", narrow(7), {"a", "incompr", "ehensib", "le"}},
        {"/home/me\\roms/game.tss", narrow(11), {"/home/me\\", "roms/", "game.tss"}},
        {"日本語。日本", wide(3), {"日本", "語。日", "本"}},
        {"日本ロード", wide(3), {"日本", "ロード"}},
        {"日本「語の", wide(2) + 9, {"日本", "「語の"}},
        {"전체 화면 방식", wide(3) + 9, {"전체", "화면", "방식"}},
        {"ab", 1, {"a", "b"}},
        {"\xFF\xFE x", narrow(2), {"\uFFFD\uFFFD", "x"}},
        {"", 100, {}},
    };
    for (const Case& each : cases) EXPECT_EQ(ui::wrap_text(each.text, 2 * each.width, 2), each.lines);
}

// Three spaces shrink to two, so the first case needs exactly 9 + 2 + 9 = 20 glyphs.
TEST(TextLayout, Footers) {
    const Case cases[]{
        {"Esc: back   Enter: go", narrow(20), {"Esc: back  Enter: go"}},
        {"Esc: back   Enter: go", narrow(19), {"Esc: back", "Enter: go"}},
        {"Press a key (Esc: cancel)", narrow(18), {"Press a key", "(Esc: cancel)"}},
        {"(Esc: cancel) or", narrow(14), {"(Esc: cancel)", "or"}},
        {"aaa bbb ccc ddd", narrow(12), {"aaa bbb", "ccc ddd"}},
        {"aaaaaaaaaa bb", narrow(10), {"aaaaaaaaaa", "bb"}},  // even lines, but no word cut to get them
        {"   ", 100, {}},
    };
    for (const Case& each : cases) EXPECT_EQ(ui::wrap_footer(each.text, each.width, 1), each.lines);

    // Comes after the table, which expects even lines. Both overrides hold to the end of the test.
    const base::SwitchOverride uneven("VO_FOOT_EVEN_OLD");
    EXPECT_EQ(ui::wrap_footer("aaa bbb ccc ddd", narrow(12), 1), (Lines{"aaa bbb ccc", "ddd"}));
    const base::SwitchOverride unwrapped("VO_FOOT_WRAP_OLD");
    EXPECT_EQ(ui::wrap_footer("aaa bbb ccc ddd", narrow(12), 1), Lines{"aaa bbb ccc ddd"});
}

TEST(TextLayout, InkBoxesAreTight) {
    EXPECT_TRUE(ui::text_box("  ", 2).empty());
    const ui::TextBox box = ui::text_box(" 1-", 2);  // built-in letters: "1" starts in column 2, "-" ends in column 5
    // In pixels: (9 + 2) x 2 = 22 on the left, (18 + 6) x 2 = 48 on the right, just past the ink.
    EXPECT_EQ((std::array{box.min_x, box.max_x, box.min_y, box.max_y}), (std::array<float, 4>{22, 48, 0, 14}));
}

}  // namespace
