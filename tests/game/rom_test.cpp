/*
 * Checks how a ROM image gets into the program: extra bytes are stripped, plain files and zips are
 * read, and an installed image decides how the game runs. normalize_rom works on bytes in memory,
 * load_rom_file on a file, and install_rom puts an image into a game. Damaged input must give a
 * refusal or the exact image, and a refusal must leave the game playing as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/bytes.h"
#include "base/file.h"
#include "base/rom_file.h"
#include "support/game.h"
#include "support/synthetic_image.h"

using base::RomFileResult;

TEST(RomIntake, StripsWhatDumpingToolsAdd) {
    const Bytes& image = test::cartridge();
    const auto joined = [](Bytes first, const Bytes& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    // Removed are 512 bytes in front, a second half of 0xFF and a second copy of the image. Three
    // stray bytes at the end fit none of these and stay.
    EXPECT_EQ(base::normalize_rom(joined(Bytes(512, 7), image)), image);
    EXPECT_EQ(base::normalize_rom(joined(image, Bytes(image.size(), 0xFF))), image);
    EXPECT_EQ(base::normalize_rom(joined(image, image)), image);
    EXPECT_EQ(base::normalize_rom(joined(image, {1, 2, 3})).size(), image.size() + 3);
}

TEST(RomIntake, ARefusalLeavesTheRunningGameAlone) {
    const auto game = test::game_in_level(2);
    const u64 frame = game->machine.frame;
    std::string error;
    EXPECT_FALSE(game->install_rom(Bytes(1000), error));
    EXPECT_EQ(error, "not a Tessel System ROM (size)");
    // This image has the right size but the wrong contents, so it gets past the size check that
    // stopped the first one.
    EXPECT_FALSE(game->install_rom(Bytes(base::kRomSize, 0xC9), error));
    test::hold(*game, 0);
    EXPECT_EQ(game->machine.frame, frame + 1);
    EXPECT_EQ(game->machine.ram_at(ram::kLevel), 2);
}

TEST(RomIntake, AnUntranslatedImageOfTheGamesShapeRunsOnTheSteppingRunner) {
    const auto game = test::new_game();
    EXPECT_EQ(game->runner, recomp::Runner::Blocks);
    std::string error;
    ASSERT_TRUE(game->install_rom(test::synthetic_image(), error)) << error;
    // The blocks were translated from the cartridge, so another image has to be run by stepping
    // through its instructions.
    EXPECT_EQ(game->runner, recomp::Runner::Stepping);
    test::hold(*game, 0, 3);
}

TEST(RomIntake, TheTitlesPicturesOpenOnlyWithTheImagesTheyWereMadeFor) {
    const auto game = test::new_game();
    ASSERT_NE(game->inputs.icon_pack, nullptr);
    EXPECT_EQ(game->inputs.icon_pack, ui::icon_pack(game->icon_pack));
    std::string error;
    ASSERT_TRUE(game->install_rom(test::synthetic_image(), error)) << error;
    EXPECT_EQ(game->inputs.icon_pack, nullptr) << "the game keeps its own title pictures";
}

#ifndef _WIN32

namespace {

// Writes the bytes to one file and reads it back. The folder is static, so the calls share it and
// each overwrites the file of the last.
RomFileResult load(const Bytes& file, Bytes& image) {
    static const test::TempFolder folder;
    base::write_file(folder.path("rom"), file);
    return base::load_rom_file(folder.path("rom"), image);
}

}  // namespace

TEST(RomIntake, ReadsPlainFilesAndZips) {
    Bytes image;
    // The zip options -0 and -9 give a stored and a compressed member, so both ways of unpacking
    // are tried.
    for (const Bytes& file : {test::cartridge(), test::zip_of("game.tss", test::cartridge(), "-0"),
                              test::zip_of("GAME.BIN", test::cartridge(), "-9")}) {
        EXPECT_EQ(load(file, image), RomFileResult::Ok);
        EXPECT_EQ(image, test::cartridge());
    }
    EXPECT_EQ(load({}, image), RomFileResult::Empty);
    EXPECT_EQ(load(test::zip_of("manual.pdf", {1, 2, 3}, "-9"), image), RomFileResult::NoRomInZip);
    EXPECT_EQ(base::load_rom_file("/no/such/file", image), RomFileResult::Unreadable);
}

TEST(RomIntake, AZipThatInflatesWithoutEndIsRefused) {
    Bytes zip = test::zip_of("huge.tss", Bytes(32 << 20), "-9"), image;
    EXPECT_EQ(load(zip, image), RomFileResult::TooLarge);
    // The same data under a directory entry that claims 128 KB.
    const std::size_t size_field = base::as_text(zip).rfind("PK\1\2") + 24;
    // Offset 24 of a central directory entry holds the unpacked size, low byte first: 0, 0, 2, 0
    // is 0x20000, or 131072 bytes. The claim now looks harmless, and the data must be caught
    // running past it.
    std::ranges::copy(Bytes{0, 0, 2, 0}, &zip[size_field]);
    EXPECT_EQ(load(zip, image), RomFileResult::DamagedZip);
}

TEST(RomIntake, ACutOrGarbledZipNeverYieldsAWrongImage) {
    const Bytes zip = test::zip_of("game.tss", test::cartridge(), "-9");
    Bytes image;
    // Closely through the headers at both ends, and in strides through the data.
    for (std::size_t at = 4; at < zip.size(); at += at < 200 || at + 500 > zip.size() ? 1 : 293) {
        // Damage may go unnoticed where it does not touch the contents, in a time stamp for
        // instance, so Ok is allowed as long as the image is exact. After a refusal the image is
        // not looked at.
        EXPECT_TRUE(load(Bytes(zip.begin(), zip.begin() + at), image) != RomFileResult::Ok ||
                    image == test::cartridge());
        Bytes garbled = zip;
        garbled[at] ^= 0xA5;
        EXPECT_TRUE(load(garbled, image) != RomFileResult::Ok || image == test::cartridge()) << at;
    }
}

#endif
