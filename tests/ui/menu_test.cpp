/*
 * Drives single menus, the stack of pages and their drawing. An input given to a Menu shows up as
 * a sound, a selection and row callbacks. On the stack, active_menu() is more than a getter: it
 * also settles messages, closed pages and a waiting capture, so the tests call it after a change
 * before they look at the rest. The drawing tests render to a test::Drawing and read panels, text
 * runs and fills back in pixels, mostly at scale 2, where one unit is two pixels.
 */
#include <gtest/gtest.h>

#include "base/switch.h"
#include "support/language.h"
#include "text/glyphs.h"
#include "ui/drawing.h"
#include "ui/pages/menu_stack.h"

namespace {

using ui::MenuInput;
using ui::MenuSound;

Menu page_of(int rows) {
    Menu menu{.open = true, .title = "Title"};
    for (int row = 0; row < rows; ++row) menu.items.push_back({"Row"});
    return menu;
}

// One menu carries its state through the whole table, so the order of the steps matters. Choose on
// a row with only a change callback steps it by +1; where a choose callback exists, that one runs
// instead. Up from row 0 wraps to row 2, and Down from there leads back to 0. Row 2 has no
// callbacks, yet Choose still reports the Change sound.
TEST(Menu, InputsReachTheSelectedRowWithTheirSounds) {
    std::string done;
    const auto change = [&](int step) { done += step < 0 ? '-' : '+'; };
    Menu menu{.open = true, .items = {{.change = change}, {.change = change, .choose = [&] { done += '!'; }}, {}}};
    const struct {
        MenuInput input;
        std::optional<MenuSound> sound;
        int selected;
        std::string_view done;
    } steps[]{
        {MenuInput::Left, MenuSound::Change, 0, "-"},
        {MenuInput::Choose, MenuSound::Change, 0, "+"},
        {MenuInput::NextTab, {}, 0, ""},
        {MenuInput::Up, {}, 2, ""},
        {MenuInput::Right, {}, 2, ""},
        {MenuInput::Choose, MenuSound::Change, 2, ""},
        {MenuInput::Down, {}, 0, ""},
        {MenuInput::Down, {}, 1, ""},
        {MenuInput::Choose, MenuSound::Select, 1, "!"},
        {MenuInput::Back, MenuSound::Back, 1, ""},
    };
    for (const auto& step : steps) {
        // The pointer difference is the step's index in the table.
        SCOPED_TRACE(&step - steps);
        ASSERT_TRUE(menu.open);
        done.clear();
        // Asked before input(), while the menu is still in the state that the input finds.
        EXPECT_EQ(menu.sound_for(step.input), step.sound);
        menu.input(step.input);
        EXPECT_EQ(menu.selected, step.selected);
        EXPECT_EQ(done, step.done);
    }
    EXPECT_FALSE(menu.open);

    // Without rows even Back does nothing, so the menu stays open.
    Menu empty = page_of(0);
    empty.input(MenuInput::Back);
    EXPECT_TRUE(empty.open);
}

TEST(MenuStack, PagesCloseDownwardsAndMessagesComeFirstInTurn) {
    ui::MenuStack menus;
    menus.main = page_of(6);
    ASSERT_EQ(menus.active_menu(), &menus.main);
    // Set after main was first seen open. It has to outlast the pages and messages above, and is 0
    // again only once main has been closed and reopened.
    menus.main.selected = 5;
    menus.push(menus.picture);
    menus.push(menus.shader);
    menus.messages = {"first", "second"};
    // Choose closes the box and the next active_menu() shows the next message; when none is left,
    // the page pushed last is active again.
    for (const char* body : {"first", "second"}) {
        ASSERT_EQ(menus.active_menu(), &menus.message_box);
        EXPECT_EQ(menus.active_menu()->body, body);
        menus.message_box.input(MenuInput::Choose);
    }
    ASSERT_EQ(menus.active_menu(), &menus.shader);
    menus.shader.open = false;
    EXPECT_EQ(menus.active_menu(), &menus.picture);
    EXPECT_EQ(menus.main.selected, 5);

    menus.main.open = false;
    // This call also closes the pages above main, so picture is checked after it.
    EXPECT_EQ(menus.active_menu(), nullptr);
    EXPECT_FALSE(menus.picture.open);
    menus.main.open = true;
    ASSERT_EQ(menus.active_menu(), &menus.main);
    EXPECT_EQ(menus.main.selected, 0);
}

TEST(MenuStack, ACaptureEndsWithItsTabOrItsPage) {
    ui::MenuStack menus;
    menus.main = page_of(1);
    menus.controls = page_of(1);
    menus.controls.tabs = {"P1", "P2", "P3", "P4"};
    menus.active_menu();
    menus.push(menus.controls);
    // The first pass leaves by the tab, which wraps from 0 to 3, the second by closing the page.
    // The capture takes the current tab each time, or it would end for the wrong reason.
    for (const MenuInput input : {MenuInput::PreviousTab, MenuInput::Back}) {
        menus.capture = {5, menus.controls.tab};
        // Nothing has changed yet, so this call must leave the capture waiting.
        menus.active_menu();
        ASSERT_TRUE(menus.capture.waiting());
        menus.controls.input(input);
        menus.active_menu();
        EXPECT_FALSE(menus.capture.waiting());
    }
    EXPECT_EQ(menus.controls.tab, 3);

    menus.push(menus.controls);
    menus.capture = {5, menus.controls.tab};
    menus.messages.push_back("A message");
    EXPECT_EQ(menus.active_menu(), &menus.message_box);
    EXPECT_FALSE(menus.capture.waiting());  // the press that closes the box is no binding
}

// Scale 2 at pitch 14 needs 2 x 293 = 586, so 585 drops to scale 1, or with compact rows to pitch
// 12 (2 x 257 = 514). At 513 even that fails, and scale 1 goes back to pitch 14. Japanese rows
// shrink only to 13, hence the limit of 2 x 275 = 550. Scale 3 waits for 1320 although 3 x 293 =
// 879 would fit sooner, and scale 1 is the least, even where the page does not fit.
TEST(MenuDrawing, TheScaleFollowsTheHeightAndCompactRowsOnlyWhenThatGainsOne) {
    // 18 rows and 41 units of frame: 293 units at pitch 14, 275 at 13 and 257 at 12.
    const struct {
        float height;
        int language;
        bool compact;
        float scale;
        int pitch;
    } cases[]{
        {1319, lang::kEnglish, true, 2, 14}, {1320, lang::kEnglish, true, 3, 14}, {586, lang::kEnglish, true, 2, 14},
        {585, lang::kEnglish, false, 1, 14}, {585, lang::kEnglish, true, 2, 12},  {513, lang::kEnglish, true, 1, 14},
        {550, lang::kJapanese, true, 2, 13}, {549, lang::kJapanese, true, 1, 14}, {100, lang::kEnglish, true, 1, 14},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.height);
        const test::InLanguage in(each.language);
        Menu menu = page_of(18);
        menu.compact = each.compact;
        EXPECT_EQ(menu.draw(test::Drawing(1920, each.height).surface), each.scale);
        EXPECT_EQ(menu.row_pitch, each.pitch);
    }
}

TEST(MenuDrawing, RowsValuesAndTheBlinkingCursorStandInTheirPlaces) {
    // The ">" is cut from the label and drawn as fills, so the text run is just "MORE": 4 x 9 x 2
    // - 2 = 70 pixels.
    Menu menu{.items = {{"More  >"}, {"Size", [] { return "12"; }}}, .title = "T"};
    // The window is 200 pixels larger than the panel each way, so a centred panel stands at 100,
    // 100. Its 69 units are two rows of 14 and 41 of frame.
    test::Drawing drawing(674, 338);
    menu.draw(drawing.surface);
    EXPECT_EQ(drawing.panels(2), (std::vector<ui::Rect>{{100, 100, 2 * 237, 2 * 69}}));
    EXPECT_EQ(drawing.run("MORE").box, (ui::Rect{140, 158, 70, 16}));
    EXPECT_EQ(drawing.run("12").box.right(), 574 - 2 * 19);
    // hit_test() goes by the layout of the last draw(). Rows are 28 pixels high, so row 1 starts
    // at 180, one pixel below the end of row 0; x 109 is just left of both.
    EXPECT_EQ(menu.hit_test(110, 180), 1);
    EXPECT_EQ(menu.hit_test(110, 179), 0);
    EXPECT_EQ(menu.hit_test(109, 180), -1);
    EXPECT_EQ(drawing.fills_in(ui::colour::kYellow).size(), 8u);  // the cursor and the row's arrow

    menu.idle_frames = 39;
    // Without this the fills of the first drawing would be counted again.
    drawing.renderer.overlay.clear();
    menu.draw(drawing.surface);
    EXPECT_EQ(drawing.fills_in(ui::colour::kYellow).size(), 4u);
}

// The panel is measured with "1" but shows "2": a value callback with side effects runs twice for
// a page, and its two answers may differ.
TEST(MenuDrawing, AValueIsAskedForWhenTheWidthsAreMeasuredAndAgainWhenItIsDrawn) {
    int asked = 0;
    Menu menu{.items = {{"Size", [&] { return std::to_string(++asked); }}}, .title = "T"};
    test::Drawing drawing(640, 480);
    menu.draw_page(drawing.surface, 2);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(drawing.texts(), (std::vector<std::string>{"T", "SIZE", "2"}));
}

TEST(MenuDrawing, AValueIconKeepsItsRoomBesideTheValueEvenWhileItIsMissing) {
    // At scale 2 an icon is 16 pixels and its room 24; the left arrow stands 14 pixels before that.
    const std::function<const render::Icon*()> none, missing = [] { return nullptr; };
    // An empty function means a row without an icon and takes no room; one that returns null still
    // keeps the 24 pixels, so the arrow does not jump when the icon turns up.
    for (const auto& [icon, room] : {std::pair{none, 0}, std::pair{missing, 24}}) {
        Menu menu{.items = {{"Food", [] { return "MM"; }}}, .title = "T"};
        menu.items[0].value_icon = icon;
        test::Drawing drawing(674, 338);
        ASSERT_EQ(menu.draw(drawing.surface), 2);
        const ui::Rect panel = drawing.panels(2).at(0);
        const float value_x = panel.right() - 2 * 19 - (9 * 2 * 2 - 2);
        // Starts at the far right, so the check fails if no cyan bar was drawn at all.
        float arrow_left = panel.right();
        for (const ui::Rect& bar : drawing.fills_in(ui::colour::kCyan)) arrow_left = std::min(arrow_left, bar.x);
        EXPECT_EQ(arrow_left, value_x - room - 14) << room;
    }
}

// A newline separates lines, so "\n" is two blank ones and not an empty body. "A\n\nB" adds 6 + 11
// + 6 + 11 = 34 to the 55.
TEST(MenuDrawing, ABodyTakesRoomForEachOfItsLinesBlankOrNot) {
    // One row at pitch 14 and 41 units of frame; a line adds 11 units, a blank one 6 (5.5 snapped), the block 6.
    const struct {
        const char* body;
        float height;
    } cases[]{{"", 55}, {"\n", 55 + 6 + 12}, {"\n\n\n", 55 + 6 + 24}, {"A", 72}, {"A\n\nB", 89}};
    for (const auto& [body, height] : cases) {
        SCOPED_TRACE(testing::Message() << '"' << body << '"');
        Menu menu = page_of(1);
        menu.body = body;
        test::Drawing drawing(1920, 600);
        ASSERT_EQ(menu.draw(drawing.surface), 2);
        EXPECT_EQ(drawing.panels(2).at(0).h, 2 * height);
    }
}

// 28 letters want 252 - 21 = 231 units, within the limit of 205 x 1.25 = 256.25. 31 want 258, so
// the page returns to its normal width instead of stopping at the limit.
TEST(MenuDrawing, AFooterWidensThePageByUpToAQuarterToStayOnOneLineUnlessTheOldRuleIsOn) {
    // At scale 2 the content is 205 units wide; a footer of n wide letters wants 9n - 1 - 20 units of it.
    constexpr float kScale = 2, kContent = 205 * kScale, kFrame = 32 * kScale;
    const struct {
        int letters;
        float width;
    } cases[]{
        {20, kContent + kFrame},              // it wants less than there is
        {28, 9 * 28 * kScale - 42 + kFrame},  // widened to its own width
        {31, kContent + kFrame},              // that would be more than a quarter wider
    };
    for (const bool old_rule : {false, true}) {
        const base::SwitchOverride foot{"VO_MENU_FOOT_OLD", old_rule ? "1" : "0"};
        for (const auto& [letters, width] : cases) {
            SCOPED_TRACE(testing::Message() << letters << " letters, old rule " << old_rule);
            Menu menu = page_of(1);
            menu.footer = std::string(letters, 'M');
            // text_width() counts the gap after the last letter, which the widths in the table
            // leave out.
            ASSERT_EQ(text::text_width(menu.footer, kScale), 9 * letters * kScale);
            test::Drawing drawing(1920, 600);
            ASSERT_EQ(menu.draw(drawing.surface), kScale);
            EXPECT_EQ(drawing.panels(kScale).at(0).w, old_rule ? kContent + kFrame : width);
        }
    }
}

TEST(MenuDrawing, OverlongTextsStayInThePanel) {
    const std::string endless(300, 'W');
    // The byte 0xFF never occurs in valid UTF-8, so the last row also tries a broken value.
    Menu menu{.items = {{endless}, {endless, [&] { return endless; }}, {"Pad", [&] { return "\xFF" + endless; }}},
              .title = endless,
              .footer = endless.substr(250),
              .body = "C:\\" + endless.substr(200),
              .tabs = {endless, "B"}};
    test::Drawing drawing(640, 480);
    const float scale = menu.draw(drawing.surface);
    drawing.expect_texts_apart_within(drawing.panels(scale).at(0).inset(3 * scale));
}

}  // namespace
