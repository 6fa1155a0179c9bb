#include <gtest/gtest.h>

#include "arena/start/phases.h"
#include "arena/start/round_start.h"
#include "randomizer/schedule.h"

namespace {

using namespace arena;

TEST(ArenaRecord, ANewRecordWaitsForItsFirstRound) {
    const auto arena = std::make_unique<Arena>();
    EXPECT_FALSE(arena->running);
    EXPECT_EQ(arena->rng, 1u);
    EXPECT_EQ(arena->round_winner, kNobody);
    EXPECT_EQ(arena->match.match_winner, kNobody);
    EXPECT_FALSE(arena->field.has_trap());
    EXPECT_FALSE(arena->field.has_shower());
    EXPECT_EQ(arena->field.water_y, 160);
    EXPECT_EQ(arena->settings.lives_setting, 5);
    EXPECT_EQ(arena->settings.best_to, 20);
    for (int player = 0; player < kPlayers; ++player) EXPECT_EQ(arena->team_of(player), player);
}

TEST(ArenaRoundStart, SeedsChooseTheRandomStateAndTheStage) {
    EXPECT_EQ(round_rng(0xAA2346F7), 1u);  // 0xAA2346F7 x 0x9E3779B1 + 12345 wraps to 0
    EXPECT_EQ(round_rng(0), 12345u);
    EXPECT_EQ(round_rng(1), 0x9E3779B1u + 12345u);

    // The stage numbers of the STAGE choice, by level; none outside 2 to 16.
    const std::array<int, 19> stages{0, 0, 1, 7, 0, 7, 2, 3, 4, 7, 5, 8, 0, 0, 0, 6, 8, 0, 0};
    for (int level = 0; level < std::ssize(stages); ++level) EXPECT_EQ(stage_number_of(level), stages[level]) << level;

    EXPECT_EQ(stagegen::arena_level(2), 11);
    EXPECT_EQ(stagegen::arena_level(6), 16);
    EXPECT_EQ(stagegen::arena_level(3), 3);
    EXPECT_EQ(stagegen::arena_level(7), 5);
    EXPECT_EQ(stagegen::arena_level(11), 9);

    for (int stage = 1; stage <= 8; ++stage) {
        const u32 seed = find_stage_seed(1000, stage);
        EXPECT_EQ(stage_number_of(stagegen::arena_level(seed)), stage);
        for (u32 earlier = 1000; earlier < seed; ++earlier)
            EXPECT_NE(stage_number_of(stagegen::arena_level(earlier)), stage);
    }
    EXPECT_EQ(find_stage_seed(1000, 0), 1000u);
    EXPECT_EQ(find_stage_seed(1000, 9), 1000u + 4096u);  // no level has stage 9
}

/// The bytes that the loader patch looks for, in an image of `size` bytes.
Bytes patch_fixture(std::size_t size = 0x10000) {
    Bytes rom(size, 0x77);
    rom[0xB149] = 0x14;
    rom[0xB14A] = rom[0xB127] = 0x3C;
    rom[0xB16D] = 0xF0;
    rom[0xB16E] = 0x10;
    return rom;
}

TEST(ArenaRoundStart, TheLoaderIsPatchedOnlyWhereItsBytesAreFound) {
    Bytes rom = patch_fixture();
    EXPECT_TRUE(start::patch_loader(rom));
    Bytes expected = patch_fixture();
    expected[0xB14A] = expected[0xB13A] = 0xF0;
    expected[0xB14B] = expected[0xB13B] = 0x10;
    EXPECT_EQ(rom, expected);

    // Each byte of the signature matters, and so does the image's length.
    const std::array<std::pair<u32, u8>, 5> spoilt{
        {{0xB149, 0x15}, {0xB14A, 0x3D}, {0xB127, 0x3D}, {0xB16D, 0xF1}, {0xB16E, 0x11}}};
    for (const auto& [offset, value] : spoilt) {
        Bytes other = patch_fixture();
        other[offset] = value;
        const Bytes before = other;
        EXPECT_FALSE(start::patch_loader(other)) << std::hex << offset;
        EXPECT_EQ(other, before);
    }
    Bytes short_rom = patch_fixture();
    short_rom.resize(0xB16E);  // the last byte of the signature is missing
    EXPECT_FALSE(start::patch_loader(short_rom));
    Bytes just_long_enough = patch_fixture(0xB16F);
    EXPECT_TRUE(start::patch_loader(just_long_enough));
}

}  // namespace
