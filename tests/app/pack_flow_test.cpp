// The question whether to make the art pack: what each way of leaving it stores.
#include "app/pack_flow.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "app/menus/menus.h"
#include "base/switch.h"
#include "support/files.h"

namespace {

using ui::MenuInput;

struct Leaving {
    const char* name;
    bool at_start;
    MenuInput input;
    int pack_ask_after;  // from the saved value kAskBeforePack
};

TEST(PackQuestion, OnlyNotNowAtAStartStopsTheNextStartFromAsking) {
    const Leaving cases[] = {
        {"not now at a start", true, MenuInput::Choose, app::kNoPackAtStart},
        {"back at a start", true, MenuInput::Back, app::kAskBeforePack},
        {"not now from the Art option", false, MenuInput::Choose, app::kAskBeforePack},
        {"back from the Art option", false, MenuInput::Back, app::kAskBeforePack},
    };
    for (const Leaving& leaving : cases) {
        SCOPED_TRACE(leaving.name);
        const test::TempFolder folder;
        const auto app = std::make_unique<app::App>();
        app->folders.data = folder.path();
        app->settings.pack_ask = app::kAskBeforePack;
        app->game.untouched_rom = {0};
        if (leaving.at_start) {
            app::follow_pack_making(*app);
        } else {
            app->packs.pack_asked = true;
            int art = app::kConsoleArt;
            app->change_art(art, 1);
        }
        ASSERT_EQ(app->menus.active_menu(), &app->menus.pack_menu);
        if (leaving.input == MenuInput::Choose) app->menu_input(MenuInput::Down);
        app->menu_input(leaving.input);

        EXPECT_FALSE(app->menus.pack_menu.open);
        EXPECT_EQ(app->settings.pack_ask, leaving.pack_ask_after);
        EXPECT_FALSE(app->packs.pack_requested);
        EXPECT_FALSE(app->packs.pack_making);
    }
}

}  // namespace
