/*
 * Tests how text is decoded, folded to the font's letters, measured and turned into overlay quads.
 * The quad test rebuilds the atlas in memory and compares the texels that a quad points at with
 * the glyph's own bitmap.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/renderer.h"
#include "support/language.h"
#include "text/glyphs.h"

namespace {

std::u32string folded(std::string_view utf8) {
    std::u32string codes;
    text::for_each_folded(utf8, [&](char32_t code) { codes += code; });
    return codes;
}

const text::Glyph& glyph_of(char32_t code) { return text::glyph(text::find_glyph(code)); }

/// The whole atlas, as the renderer's two uploads leave it.
std::vector<u32> font_atlas() {
    // Letters take the 128 by 48 corner at the top left; glyphs start at row 64 and use the full
    // width.
    std::vector<u32> atlas(1024 * 1024);
    const std::vector<u32> letters = gfx::paint_letters(text::current_letters());
    for (int y = 0; y < 48; ++y) std::copy_n(&letters[y * 128], 128, &atlas[y * 1024]);
    std::ranges::copy(gfx::paint_glyphs(), atlas.begin() + 64 * 1024);
    return atlas;
}

TEST(Unicode, BadSequencesBecomeReplacementsAndSwallowNothingSound) {
    // A broken sequence yields one replacement however many bytes it spans, and the byte that
    // breaks it is kept: E6 97 z gives U+FFFD and z.
    const std::pair<std::string_view, std::u32string> cases[]{
        {"aé日\xF0\x9F\x98\x80", U"aé日\U0001F600"},
        {"\x80z", U"\uFFFDz"},
        {"\xE6\x97z", U"\uFFFDz"},        // cut short
        {"z\xE6", U"z\uFFFD"},            // cut by the end
        {"\xC0\xAFz", U"\uFFFDz"},        // overlong
        {"\xED\xA0\x80", U"\uFFFD"},      // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"},  // beyond the last plane
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(text::decode(bytes), expected);
    EXPECT_EQ(text::encode(cases[0].second), cases[0].first);
}

TEST(Unicode, FoldingLeavesOnlyWhatTheFontHas) {
    EXPECT_EQ(folded("straße œuf æ… “x”–’"), U"STRASSE OEUF AE... \"X\"-'");
    EXPECT_EQ(folded("éłżşğąńÿ"), U"ÉŁŻŞĞĄŃŸ");
    EXPECT_EQ(folded("вёдра"), U"BËДPA");
    EXPECT_EQ(folded("iı"), U"II");
    // Turkish holds from here to the end of the test, so the checks above have to come first.
    const test::InLanguage in(lang::kTurkish);
    EXPECT_EQ(folded("iı"), U"İI");
}

TEST(Glyphs, WidthsCountNarrowWideAndMissingGlyphs) {
    // The space and the bad byte count 9 like a narrow glyph. Two wide ones are 26 across, which
    // takes 3 cells of 9.
    EXPECT_EQ(text::text_width("A 日\xFF", 2), (9 + 9 + 13 + 9) * 2);
    EXPECT_EQ(text::text_cells("日本"), 3);
    EXPECT_TRUE(text::has_wide_glyph("P1 한"));
    EXPECT_FALSE(text::has_wide_glyph("Привет"));
    EXPECT_FALSE(text::is_wide_glyph(-1));
    EXPECT_FALSE(text::is_wide_glyph(text::glyph_count()));
    // From row 64 down the atlas has 60 rows of 64 glyphs, 16 pixels square, which makes 3840.
    EXPECT_LE(text::glyph_count(), 3840);
}

TEST(OverlayBatch, EveryQuadSamplesItsGlyphInTheAtlas) {
    gfx::Renderer renderer;
    renderer.draw_text(640, 480, {10, 20, 2, 0xFF800040, "a 日\u2603"});
    renderer.fill_rect(640, 480, 0, 0, 1, 1, 0xFFFFFFFF);
    // Three glyphs and the rectangle, six corners apiece; the space makes no quad.
    ASSERT_EQ(renderer.overlay.size(), 4u * 6);
    const std::vector<u32> atlas = font_atlas();

    // At scale 2 the wide glyph starts at 10 + 2 * (9 + 9) = 46, and 4 rows higher than a narrow
    // one: 20 - 8 = 12. The question mark, in place of the missing snowman, follows at 46 + 26 =
    // 72.
    const struct {
        char32_t code;
        float x, y;
        int size;
    } quads[]{{U'A', 10, 20, 8}, {U'日', 46, 12, 16}, {U'?', 72, 20, 8}};
    const gfx::OverlayVertex* corner = renderer.overlay.data();
    for (const auto& quad : quads) {
        EXPECT_EQ(std::pair(corner[0].x, corner[0].y), std::pair(quad.x, quad.y));
        EXPECT_EQ(corner[4].x - corner[0].x, 2 * quad.size);
        // Bit 15 of a row is its leftmost pixel. A glyph of size 8 sits in rows 4 to 11 of its 16.
        for (int y = 0; y < quad.size; ++y)
            for (int x = 0; x < quad.size; ++x)
                ASSERT_EQ(atlas.at((int(corner->v) + y) * 1024 + int(corner->u) + x) != 0,
                          (glyph_of(quad.code).rows[y + (16 - quad.size) / 2] << x & 0x8000) != 0);
        EXPECT_FLOAT_EQ(corner->g, 128.0f / 255);
        EXPECT_FLOAT_EQ(corner->a, 64.0f / 255);
        corner += 6;
    }
    // `corner` has moved on to the rectangle, which samples a white texel among the letters.
    EXPECT_EQ(std::pair(corner->u, corner->v), std::pair(121.0f, 41.0f));
    EXPECT_EQ(atlas[41 * 1024 + 121], 0xFFFFFFFF);
}

TEST(OverlayBatch, MeasuringDrawsNothing) {
    gfx::Renderer renderer;
    renderer.measuring = true;
    // The limits start the wrong way round, so that the first thing measured replaces both.
    renderer.measured_top = 1e9f;
    renderer.measured_bottom = -1e9f;
    renderer.draw_text(640, 480, {0, 100, 3, 0, ""});
    // Even empty text counts as a line of 16 rows: 100 - 4 * 3 = 88 and 88 + 16 * 3 = 136. The
    // rectangle then moves only the bottom, to 90 + 50.
    EXPECT_EQ(std::pair(renderer.measured_top, renderer.measured_bottom), std::pair(88.0f, 136.0f));
    renderer.fill_rect(640, 480, 0, 90, 5, 50, 0);
    EXPECT_EQ(std::pair(renderer.measured_top, renderer.measured_bottom), std::pair(88.0f, 140.0f));
    EXPECT_TRUE(renderer.overlay.empty());
}

}  // namespace
