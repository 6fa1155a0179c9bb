// Opening a ROM that the player drops on the window or picks.
#include "app/rom_intake.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "base/switch.h"
#include "support/files.h"

namespace {

TEST(RomIntake, ARomDroppedWhileArtIsBeingMadeWaitsUnlessTheOldRuleOpensItAtOnce) {
    const test::TempFolder folder;
    const std::string missing = folder.path("missing.tss");
    for (const bool old_rule : {false, true}) {
        SCOPED_TRACE(old_rule);
        const base::SwitchOverride drop{"VO_PACK_DROP_OLD", old_rule ? "1" : "0"};
        const auto app = std::make_unique<app::App>();
        // Only whether a making runs matters here, so an empty stand-in will do; nothing looks inside it.
        const auto owner = std::make_shared<int>();
        app->packs.pack_making = {owner, reinterpret_cast<app::PackMaking*>(owner.get())};

        app->open_rom_path(missing);
        if (old_rule) {
            EXPECT_EQ(app->packs.pack_kept_rom, "");
            ASSERT_EQ(app->menus.messages.size(), 1u) << "the file was tried, and cannot be read";
            EXPECT_TRUE(app->menus.messages.front().ends_with("\n\n" + missing));
        } else {
            EXPECT_EQ(app->packs.pack_kept_rom, missing);
            EXPECT_TRUE(app->menus.messages.empty());
            EXPECT_EQ(app->notice.text, lang::tr(lang::Id::PACK_MAKING));
        }
        app->packs.pack_making.reset();
    }
}

}  // namespace
