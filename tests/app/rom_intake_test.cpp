// Opening a ROM that the player drops on the window or picks.
#include "app/rom_intake.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "base/switch.h"
#include "gfx/recording_device.h"
#include "support/files.h"
#include "text/glyphs.h"

namespace {

// With a making under way, the dropped path is kept in pack_kept_rom and a notice says why. The
// old rule tries the file at once, so the missing file shows up as a message.
TEST(RomIntake, ARomDroppedWhileArtIsBeingMadeWaitsUnlessTheOldRuleOpensItAtOnce) {
    const test::TempFolder folder;
    const std::string missing = folder.path("missing.tss");
    for (const bool old_rule : {false, true}) {
        SCOPED_TRACE(old_rule);
        const base::SwitchOverride drop{"VO_PACK_DROP_OLD", old_rule ? "1" : "0"};
        const auto app = std::make_unique<app::App>();
        // Only whether a making runs matters here, so an empty stand-in will do; nothing looks inside it.
        const auto owner = std::make_shared<int>();
        // Shares ownership with owner but points at it as a PackMaking. The count still deletes an
        // int, so letting go runs no PackMaking destructor.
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
        // Emptied here so that the app's destructor finds no making.
        app->packs.pack_making.reset();
    }
}

TEST(RomIntake, AnImagesLettersReplaceTheBuiltInOnesAndTheirAccentedForms) {
    const auto glyph_of = [](char32_t code) -> const text::Glyph& { return text::glyph(text::find_glyph(code)); };
    gfx_test::RecordingDevice device;
    const auto app = std::make_unique<app::App>();
    std::string error;
    ASSERT_TRUE(app->renderer.init(device, error)) << error;
    Bytes image(46302);
    // The letters start at byte 45957 with '0' and take eight bytes each. E is 21 places on, so
    // its rows 1 to 6 are bytes 46126 to 46131.
    std::fill_n(&image[45957 + 8 * ('E' - '0') + 1], 6, 0xF0);  // a block in columns 0 to 3 of rows 1 to 6
    const int generation = text::glyph_generation();
    // One byte short, the image is turned down and the generation stays; the full 46302 bytes then
    // change it.
    app->game.untouched_rom.assign(image.begin(), image.end() - 1);
    app->load_rom_font();
    EXPECT_EQ(text::glyph_generation(), generation);

    app->game.untouched_rom = image;
    app->load_rom_font();
    EXPECT_NE(text::glyph_generation(), generation);
    const text::Glyph& letter = glyph_of(U'e');
    EXPECT_EQ((std::array<int, 4>{letter.left, letter.right, letter.top, letter.bottom}), (std::array{0, 3, 1, 6}));
    // Rows are 16 bits wide with column 0 in the top bit, so the image's 0xF0 becomes 0xF000. The
    // accent reaches above row 0, and the tail of the last letter below row 6.
    EXPECT_EQ(glyph_of(U'É').rows[5], 0xF000);
    EXPECT_LT(glyph_of(U'É').top, 0);
    EXPECT_GT(glyph_of(U'Ę').bottom, 6);
    // The bracket comes after Z and the image is zero outside E, so a filled row here is a
    // built-in one.
    EXPECT_EQ(glyph_of(U'[').rows[4], 0x3800);
    app->renderer.release();
    // The glyphs are shared by the whole process, so the built-in ones are put back for later
    // tests.
    text::build_glyphs(text::built_in_letters());
}

}  // namespace
