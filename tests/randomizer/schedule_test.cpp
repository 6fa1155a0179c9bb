/*
 * Holds the schedule to fixed values for seed 15 and to rules of spacing swept over many seeds.
 * The functions are asked by seed and stage number alone, so the tests query stages in whatever
 * order suits them. What can change an answer between calls is a switch, and an override of one
 * lasts until the end of the scope that declares it.
 */
#include "randomizer/schedule.h"

#include <gtest/gtest.h>

#include <set>

#include "base/switch.h"
#include "randomizer/rng.h"

using namespace stagegen;

// SplitMix64's first output from state 0 is 0xE220A8397B1DCDAF. Dropping its low 16 bits gives the
// 48-bit value, and draw() keeps the low 32 bits of that.
TEST(Rng, IsSplitMix64ShiftedRightBy16) {
    u64 state = 0;
    EXPECT_EQ(rng_next(state), 0xE220A8397B1Du);
    EXPECT_EQ(Rng{0}.draw(), 0xA8397B1Du);
}

TEST(Schedule, Seed15MeetsEveryKindOfStage) {
    std::vector<int> slots;
    for (int stage = 0; stage < 9; ++stage) slots.push_back(stage_level(15, stage));
    EXPECT_EQ(slots, (std::vector{2, 6, 9, 13, 11, 7, 1, 15, 3}));
    EXPECT_TRUE(is_boat_stage(15, 2));
    EXPECT_EQ(land_level(15, 3), 10);
}

TEST(Schedule, SpecialStagesKeepTheirDistance) {
    for (u32 seed = 0; seed < 200; ++seed) {
        EXPECT_EQ(stage_level(seed, 0), land_level(seed, 0));
        EXPECT_EQ(water_level(seed, 1), 0);
        int castles[3] = {};
        for (int stage = 1; stage < 36; ++stage) {
            EXPECT_FALSE(water_level(seed, stage) && water_level(seed, stage - 1));
            EXPECT_FALSE(is_vertical_stage(seed, stage) && is_vertical_stage(seed, stage - 1));
            // Each term counts as 0 or 1, so the sum says that a stage is of at most one special
            // kind.
            EXPECT_LE((water_level(seed, stage) != 0) + is_vertical_stage(seed, stage) + is_castle_stage(seed, stage) +
                          is_leftward_stage(seed, stage),
                      1);
            castles[stage / 12] += is_castle_stage(seed, stage);
        }
        for (const int count : castles) EXPECT_LE(count, 1);
    }
}

TEST(Schedule, EverySevenStagesMeetEachLandLevelAndDoNotRepeatAcrossTheSeam) {
    for (u32 seed = 0; seed < 200; ++seed) {
        std::set<int> block, seam;
        for (int stage = 7; stage < 14; ++stage) block.insert(land_level(seed, stage));
        // Stages 12 and 13 end one block of seven and 14 and 15 begin the next, so four different
        // levels mean no repeat across the seam.
        for (int stage = 12; stage < 16; ++stage) seam.insert(land_level(seed, stage));
        EXPECT_EQ(block, (std::set{2, 4, 6, 7, 8, 10, 15}));
        EXPECT_EQ(seam.size(), 4u);
    }
}

TEST(Schedule, NegativeStagesInTheTableAreReadThereAndOthersTakenAsTheFirst) {
    constexpr std::array kLand{2, 4, 6, 7, 8, 10, 15};
    constexpr std::array kArenaLand{2, 6, 7, 8, 10, 15};
    int differ = 0;
    for (u32 seed = 0; seed < 20; ++seed) {
        // -7 and -6 are the first item of block -1, as truncating division puts them.
        EXPECT_EQ(land_level(seed, -7), shuffle_levels(seed, -1, kLand)[0]);
        EXPECT_EQ(arena_land_level(seed, -6), shuffle_levels(seed, -1, kArenaLand)[0]);
        EXPECT_EQ(land_level(seed, -8), land_level(seed, 0));
        EXPECT_EQ(arena_land_level(seed, -1), arena_land_level(seed, 0));
        differ += land_level(seed, -7) != land_level(seed, 0);
    }
    // Without this, reading stage -7 as stage 0 could go unnoticed.
    EXPECT_GT(differ, 0);
}

TEST(Schedule, AShaftDoesNotWearTheLookOfItsNeighbourOrOfTheShaftBefore) {
    for (u32 seed = 0; seed < 200; ++seed) {
        int last_look = 0;
        for (int stage = 1; stage < 6; ++stage) {
            if (!is_vertical_stage(seed, stage)) continue;
            const int look = vertical_look(seed, stage);
            // A look of 1 is compared as 2, so it may not follow a stage in slot 2 either.
            EXPECT_NE(std::max(look, 2), stage_level(seed, stage - 1));
            EXPECT_NE(look, std::exchange(last_look, look));
        }
    }
}

TEST(Schedule, ArenaSeedsChooseByResidue) {
    EXPECT_EQ(arena_level(2), 11);
    EXPECT_EQ(arena_level(6), 16);
    EXPECT_EQ(arena_level(3), 3);
    EXPECT_EQ(arena_level(7), 5);
    EXPECT_EQ(arena_level(11), 9);
}

TEST(Schedule, SwitchesForceAKind) {
    const base::SwitchOverride no_boat{"VO_BOAT", "0"}, leftward{"VO_LEFTWARD"}, osvelt{"VO_OSVELT_FIRST"};
    EXPECT_FALSE(is_boat_stage(15, 2));
    EXPECT_EQ(stage_level(15, 0), 4);
    EXPECT_EQ(stage_level(15, 1), 13);
    // This slot and the next are the same as with no switch set.
    EXPECT_EQ(stage_level(15, 4), 11);
    EXPECT_EQ(stage_level(15, 5), 7);
}
