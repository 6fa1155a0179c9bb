// The main menu and its option pages: their rows, and what the inputs on them change.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "app/menus/menus.h"
#include "base/strings.h"
#include "base/switch.h"
#include "support/files.h"

namespace {

using ui::MenuInput;

// Drives the main menu and its option pages by inputs and reads the outcome from the rows' values,
// the live settings and the settings file. Tests enter a page with choose_on_main, move and change
// with press, then look with value_of or file_lines. Rows are reached by counting steps from the
// top, so a row added to a menu shifts the numbers used here. The last test needs no menu and asks
// about plain settings.
class OptionPages : public testing::Test {
protected:
    void SetUp() override {
        app->folders.data = folder.path();
        app->build_menu();
    }

    /// The main menu opened and the cursor moved to a row, which chooses it.
    Menu& choose_on_main(int row) {
        // The active menu is asked for while the main menu is closed, so that pages left open by
        // an earlier call are dropped and the steps below are counted from the top row again.
        app->menus.main.open = false;
        app->menus.active_menu();
        app->menus.main.open = true;
        for (int i = 0; i < row; ++i) press(MenuInput::Down);
        press(MenuInput::Choose);
        // The row must open a page or leave one open, as the pointer is followed without a test.
        return *app->menus.active_menu();
    }

    void press(MenuInput code, int times = 1) {
        for (int i = 0; i < times; ++i) app->menu_input(code);
    }

    // For rows that show a value, with the cursor already on them.
    std::string value_of(const Menu& page) { return page.items.at(page.selected).value(); }

    std::vector<std::string> file_lines() {
        const std::string file = test::read_text(app::settings_path(*app));
        std::vector<std::string> lines;
        // The pieces are views into the text read above, so they are copied before that string
        // goes out of scope.
        for (const std::string_view line : base::split(file, '\n')) lines.emplace_back(line);
        return lines;
    }

    // Declared before the app, so it is destroyed after it and the data folder is there for as
    // long as the app is.
    test::TempFolder folder;
    std::unique_ptr<app::App> app = std::make_unique<app::App>();
};

TEST_F(OptionPages, RowCounts) {
    EXPECT_EQ(app->menus.main.items.size(), 11u);
    EXPECT_EQ(app->menus.controls.items.size(), 18u);
    const base::SwitchOverride old_binds("VO_BINDS_OLD");
    // The rows are settled when the menu is built, so the switch shows only after another build.
    app->build_menu();
    EXPECT_EQ(app->menus.controls.items.size(), 12u);
}

TEST_F(OptionPages, TheOtherPictureModesTabEditsOnlyItsPreset) {
    // The picture page opens on the tab of the mode in use, here 1, and one step back leads to the
    // preset of mode 0.
    ASSERT_EQ(app->settings.enhanced, 1);
    Menu& picture = choose_on_main(1);
    ASSERT_EQ(&picture, &app->menus.picture);
    EXPECT_EQ(picture.tab, 1);
    press(MenuInput::PreviousTab);
    press(MenuInput::Down, 3);
    ASSERT_EQ(picture.items[picture.selected].label, lang::tr(lang::Id::SHADOWS_3D));
    // Read after the moves, so that the difference comes from the change of value alone.
    const std::vector<std::string> before = file_lines();
    press(MenuInput::Right);
    const std::vector<std::string> after = file_lines();

    // The lines are compared by position, which needs the same number of them on both sides.
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (before[i] != after[i]) changed.push_back(after[i]);
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_TRUE(!changed.empty() && changed[0].starts_with("preset0")) << (changed.empty() ? "" : changed[0]);
    // The picture settings are those of the mode in use, while the row on the other tab writes to
    // presets[0].
    EXPECT_EQ(app->settings.picture.fx3d, 1);
    EXPECT_EQ(app->settings.presets[0].fx3d, 1);
}

TEST_F(OptionPages, ValuesStepRoundOrStop) {
    using lang::Id;
    // Each case sets one of the two member pointers and leaves the other null, which tells the
    // loop where the setting lives.
    struct Case {
        int main_row, row;
        int app::Settings::*setting;  // or the live picture's
        int app::PictureSettings::*picture;
        int from;
        MenuInput input;
        std::string shown;
    };
    // The picture rows go round: widescreen steps from 0 back to 32:9 and from 5 on to off. The
    // volume stops at 0% and 100%, and choosing its row raises it, from 5 to 15.
    const Case cases[]{
        {1, 1, nullptr, &app::PictureSettings::widescreen, 0, MenuInput::Left, "32:9"},
        {1, 1, nullptr, &app::PictureSettings::widescreen, 5, MenuInput::Right, lang::tr(Id::V_ASPECT_OFF)},
        {1, 2, nullptr, &app::PictureSettings::smooth, 0, MenuInput::Left, lang::tr(Id::ON)},
        {3, 0, &app::Settings::volume, nullptr, 95, MenuInput::Right, "100%"},
        {3, 0, &app::Settings::volume, nullptr, 5, MenuInput::Left, "0%"},
        {3, 0, &app::Settings::volume, nullptr, 5, MenuInput::Choose, "15%"},
    };
    for (const Case& each : cases) {
        int& setting = each.setting ? app->settings.*each.setting : app->settings.picture.*each.picture;
        // Set before the page is opened, so the input starts from this value.
        setting = each.from;
        Menu& page = choose_on_main(each.main_row);
        press(MenuInput::Down, each.row);
        press(each.input);
        EXPECT_EQ(value_of(page), each.shown) << each.from;
    }
}

TEST_F(OptionPages, TheFrameRateRowOffersTheGamesRateOnlyOnFastDisplays) {
    struct Case {
        double hz;
        int fps;
        const char* shown;
        const char* after_right;
    };
    // An fps of 0 follows the display and 60 is the game's own rate. At 60 or 59.94 Hz the two are
    // one choice, so Right changes nothing; at 144 Hz it goes from one to the other. A rate such
    // as 74.5 is shown with two decimals.
    const Case cases[]{
        {60, 0, "60 (original)", "60 (original)"},    {59.94, 0, "60 (original)", "60 (original)"},
        {144, 0, "144 (screen)", "60 (original)"},    {144, 60, "60 (original)", "144 (screen)"},
        {74.5, 0, "74.50 (screen)", "60 (original)"},
    };
    for (const auto& [hz, fps, shown, after_right] : cases) {
        // Set by hand in place of a real display's rate.
        app->window.refresh_hz = hz;
        app->settings.fps = fps;
        Menu& screen = choose_on_main(2);
        press(MenuInput::Down, 3);
        ASSERT_EQ(screen.items[screen.selected].label, lang::tr(lang::Id::FRAME_RATE));
        EXPECT_EQ(value_of(screen), shown) << hz;
        press(MenuInput::Right);
        EXPECT_EQ(value_of(screen), after_right) << hz;
    }
}

TEST_F(OptionPages, SettingsThatCannotBeKeptAreToldOfOnce) {
    app->folders.data = folder.path("gone/");  // a folder that does not exist can't be written
    for (int i = 0; i < 3; ++i) app->save_preset();
    // All three saves fail, but one message is queued, so a player who changes several settings is
    // not told again each time.
    ASSERT_EQ(app->menus.messages.size(), 1u);
    EXPECT_TRUE(app->menus.messages.front().starts_with(lang::tr(lang::Id::SAY_SETTINGS_LOST)));
    // The message closes with the folder, which tells the player where the writing failed.
    EXPECT_TRUE(app->menus.messages.front().ends_with(app->folders.data));
}

}  // namespace

namespace {

TEST(Fullscreen, IsABorderlessWindowUnlessExclusiveIsChosenOrTheOldRuleIsThere) {
    struct Case {
        std::optional<std::string> old_rule;
        int exclusive;
        bool borderless;
    };
    // Without the switch, the setting decides. Once the switch is there its value does not matter:
    // even "0" gives a fullscreen that is not borderless.
    for (const Case& c : {Case{std::nullopt, 0, true}, Case{std::nullopt, 1, false}, Case{"1", 0, false},
                          Case{"0", 0, false}, Case{"", 0, false}}) {
        SCOPED_TRACE(c.old_rule.value_or("(none)"));
        // Lives for one turn of the loop, so the switch is in force during the call below and is
        // undone before the next case.
        const base::SwitchOverride old_rule("VO_FS_BORDERLESS_OLD", c.old_rule);
        app::Settings settings;
        settings.fullscreen_exclusive = c.exclusive;
        EXPECT_EQ(app::borderless_fullscreen(settings), c.borderless);
    }
}

}  // namespace
