// The question whether to make the Ambrelle art, and what each answer leaves in the settings.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "app/menus/menus.h"
#include "base/switch.h"
#include "support/files.h"

namespace {

using ui::MenuInput;

/// A start with a ROM and no pack, asked first because the last making failed.
std::unique_ptr<app::App> asked_at_start(const test::TempFolder& folder) {
    auto app = std::make_unique<app::App>();
    app->folders.data = folder.path();
    app->settings.pack_ask = app::kAskBeforePack;
    std::string error;
    app->game.build_in_step = false;
    if (!app->game.install_rom(test::cartridge(), error)) return nullptr;
    app::build_menu(*app);
    app::follow_pack_making(*app);
    return app;
}

TEST(PackPrompt, BackClosesItUnansweredWhileNotNowStopsTheAskingAtAStart) {
    const base::SwitchOverride making{"VO_MAKEPACK", "1"};
    struct Case {
        int downs;  // to the answer; -1 goes back
        app::PackAsk kept;
    };
    for (const auto& [downs, kept] : {Case{-1, app::kAskBeforePack}, Case{1, app::kNoPackAtStart}}) {
        SCOPED_TRACE(downs);
        const test::TempFolder folder;
        const auto app = asked_at_start(folder);
        ASSERT_TRUE(app);
        ASSERT_EQ(app->menus.active(), &app->menus.pack_question);
        if (downs < 0) {
            app::menu_input(*app, MenuInput::Back);
        } else {
            for (int i = 0; i < downs; ++i) app::menu_input(*app, MenuInput::Down);
            app::menu_input(*app, MenuInput::Choose);
        }
        EXPECT_FALSE(app->menus.pack_question.open);
        EXPECT_EQ(app->settings.pack_ask, kept);
        EXPECT_FALSE(app->packs.pack_requested);
        EXPECT_FALSE(app->packs.pack_making);
    }
}

}  // namespace
