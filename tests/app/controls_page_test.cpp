// The Controls page, and which bindings it lets the player change.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/input/routing.h"
#include "app/menus/rows.h"
#include "base/switch.h"
#include "support/files.h"

namespace {

using app::Action;
using lang::Id;

// Checks the rows of the Controls page, the text that each binding shows and the actions that the
// binding tables answer with. The page is built directly or reached through the menu, and its
// inputs go through menu_input, after which the labels must fit the chosen player. The
// VO_BINDS_OLD switch, held by an override for the length of a scope, narrows both the page and
// the lookups to the actions of play.
TEST(ControlsPage, ListsTheBindableActionsAndUnderTheOldRulesOnlyThoseOfPlay) {
    const std::vector<std::string> play{lang::tr(Id::BIND_UP),    lang::tr(Id::BIND_DOWN),  lang::tr(Id::BIND_LEFT),
                                        lang::tr(Id::BIND_RIGHT), lang::tr(Id::BIND_PUNCH), lang::tr(Id::BIND_JUMP),
                                        lang::tr(Id::BIND_PAUSE)};
    const std::vector<std::string> more{lang::tr(Id::M_REWIND),
                                        lang::tr(Id::BIND_FAST),
                                        lang::tr(Id::V_ORIGINAL) + " / " + lang::tr(Id::V_REMASTERED),
                                        lang::tr(Id::M_SAVE_STATE),
                                        lang::tr(Id::M_LOAD_STATE),
                                        lang::tr(Id::BIND_MENU)};
    for (const bool old_rules : {false, true}) {
        SCOPED_TRACE(old_rules);
        // Made before the page is built, since the build decides which rows there are.
        const base::SwitchOverride binds{"VO_BINDS_OLD", old_rules ? std::optional<std::string>{"1"} : std::nullopt};
        const auto app = std::make_unique<app::App>();
        app::build_controls_page(*app);
        const std::vector<ui::MenuItem>& rows = app->menus.controls.items;

        std::vector<std::string> expected = play;
        if (!old_rules) expected.insert(expected.end(), more.begin(), more.end());
        // Three rows stand above the bindings, and reset and back below them: 3 + 7 + 2 = 12 rows
        // under the old rules, 3 + 13 + 2 = 18 otherwise.
        ASSERT_EQ(rows.size(), 3 + expected.size() + 2);
        for (std::size_t row = 0; row < expected.size(); ++row) EXPECT_EQ(rows[3 + row].label, expected[row]) << row;
        EXPECT_EQ(rows[rows.size() - 2].label, lang::tr(Id::RESET_CONTROLS));
        EXPECT_EQ(rows.back().label, lang::tr(Id::BACK));
    }
}

TEST(ControlsPage, ItsRowsAreRelabelledAfterEachInputAndTheWaitingRowItselfAsksForThePress) {
    const test::TempFolder folder;
    const auto app = std::make_unique<app::App>();
    app->folders.data = folder.path();
    app->build_menu();
    // Set after build_menu, so the labels made there can't show the exchange yet and the tab
    // change has to relabel the rows.
    app->settings.players[1].swap = 1;
    app::Menus& menus = app->menus;
    menus.main.open = true;
    // Called for its effect, not its result: the main page must be in place before Controls is
    // pushed on top of it.
    menus.active_menu();
    menus.push(menus.controls);
    const std::vector<ui::MenuItem>& rows = menus.controls.items;
    // The bindings start at row 3 in the order of Action; Punch comes fifth among them, which
    // makes this row 7.
    constexpr std::size_t kPunchRow = 3 + static_cast<int>(Action::Punch);

    app->menu_input(ui::MenuInput::NextTab);  // to player 2, whose punch and jump change places
    EXPECT_EQ(rows[kPunchRow].label, lang::tr(Id::BIND_JUMP));
    EXPECT_EQ(rows[kPunchRow + 1].label, lang::tr(Id::BIND_PUNCH));
    // From row 0 to row 3, the binding of Up.
    for (int row = 0; row < 3; ++row) app->menu_input(ui::MenuInput::Down);
    app->menu_input(ui::MenuInput::Choose);
    ASSERT_TRUE(menus.capture.waiting());
    // The footer stays the usual one, because the row's own text asks for the press.
    EXPECT_EQ(menus.controls.footer, app::tabbed_footer());
    EXPECT_EQ(app->bind_text(Action::Up), lang::tr(Id::BIND_WAITING));
}

TEST(ControlsPage, PlayerOnesKeyComesBeforeTheButtonAndNothingBoundShowsNothing) {
    const auto app = std::make_unique<app::App>();
    app->build_menu();
    app::bind(app->settings.keys, Action::Jump, "A");  // its button is the south one, which a standard pad calls A
    Menu& page = app->menus.controls;
    // Player 0 gets the key, a bar and the button, and the bar stays when no button is bound.
    // Player 1 has a button alone, so an action without one gives an empty text.
    const struct {
        int player;
        Action action;
        std::string shown;
    } rows[] = {
        {0, Action::Jump, "A | A"},
        {0, Action::Save, "F5 | "},
        {1, Action::Jump, "A"},
        {1, Action::Save, ""},
    };
    for (const auto& [player, action, shown] : rows) {
        // bind_text takes the player from the page's tab.
        page.tab = player;
        EXPECT_EQ(app->bind_text(action), shown) << player << " " << static_cast<int>(action);
    }
}

TEST(ControlsPage, ActionsLeftOffThePageKeepTheirDefaultKeysAndButtons) {
    app::KeyBindings keys = app::default_keys();
    app::bind(keys, Action::Rewind, "R");
    app::PadBindings buttons = app::default_buttons();
    app::bind(buttons, Action::Menu, app::PadButton::Guide);
    const std::string rewind_key = app::default_keys()[static_cast<int>(Action::Rewind)];
    const app::PadButton menu_button = app::default_buttons()[static_cast<int>(Action::Menu)];

    EXPECT_EQ(app::action_of(keys, "R"), Action::Rewind);
    // Rewind has moved to R, so its default key is bound to nothing.
    EXPECT_EQ(app::action_of(keys, rewind_key), std::nullopt);
    EXPECT_EQ(app::action_of(buttons, app::PadButton::Guide), Action::Menu);

    // The tables keep the changed bindings, but from here on the actions that the old page leaves
    // out are looked up by their defaults. R and Guide therefore stop answering, and the default
    // key and button work again.
    const base::SwitchOverride binds{"VO_BINDS_OLD"};
    EXPECT_EQ(app::action_of(keys, "R"), std::nullopt);
    EXPECT_EQ(app::action_of(keys, rewind_key), Action::Rewind);
    EXPECT_EQ(app::action_of(buttons, app::PadButton::Guide), std::nullopt);
    EXPECT_EQ(app::action_of(buttons, menu_button), Action::Menu);
    EXPECT_EQ(app::action_of(keys, app::default_keys()[static_cast<int>(Action::Jump)]), Action::Jump);
}

}  // namespace
