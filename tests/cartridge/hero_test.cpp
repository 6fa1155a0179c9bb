// The hero against the moves that the stage generators count on.
#include <gtest/gtest.h>

#include "cartridge/stage.h"
#include "support/player.h"
#include "support/route.h"

namespace {

using namespace tss::pad;

const Bytes kGoalList{0x84, 0x44, 0x90, 0xE0, 0, 0};

/// Two screens: the rows given, which are one screen wide, and then a flat floor with the goal.
test::Stage obstacle(std::vector<std::string> rows) {
    // Each row gains 16 columns for the second screen: blank, except for the last two rows, which
    // carry the floor on.
    for (std::size_t row = 0; row < rows.size(); ++row) rows[row] += std::string(16, row + 2 < rows.size() ? ' ' : '#');
    return {.rows = rows, .lists = {{}, kGoalList}};
}

TEST(Hero, PassesWhatTheGeneratorsBuildAndNoHigherWall) {
    // Only "five rows up" may have no route. It differs from the first case by a single row of
    // wall, which puts the hero's limit at four.
    const struct {
        const char* name;
        bool passable;
        std::vector<std::string> rows;
    } cases[] = {
        {"four rows up",
         true,
         {"        #       ", "        #       ", "        #       ", "        #       ", "################",
          "################"}},
        {"five rows up",
         false,
         {"        #       ", "        #       ", "        #       ", "        #       ", "        #       ",
          "################", "################"}},
        {"seven across and two up",
         true,
         {"           #    ", "           #    ", "#####      #####", "#####      #####"}},
        {"five across and three up",
         true,
         {"         #      ", "         #      ", "         #      ", "#####    #######", "#####    #######"}},
        {"a wall to break",
         true,
         {"        #       ", "        #       ", "        #       ", "        x       ", "        x       ",
          "################", "################"}},
    };
    for (const auto& each : cases) {
        const auto machine = test::playing_level(2, test::install(obstacle(each.rows)));
        ASSERT_TRUE(machine) << each.name;
        // That no route was found holds only for the limit of the search, so the blocked case gets
        // a smaller one, and the others enough to find theirs.
        EXPECT_EQ(test::find_route(*machine, each.passable ? 60'000 : 3'000).has_value(), each.passable) << each.name;
    }
}

TEST(Hero, ATakenBagIsAnnouncedForAFrameAndThenGone) {
    const auto machine =
        test::playing_level(2, test::install(obstacle({"     $          ", "################", "################"})));
    ASSERT_TRUE(machine);
    // A row of the name table is 32 cells of two bytes, and a block is two cells wide. Three rows
    // of blocks at the bottom of a screen of twelve begin at cell row (12 - 3) * 2 = 18, and the
    // bag is in block column 5.
    constexpr u16 kCell = ram::kNameTableCopy + 18 * 64 + 5 * 4;
    // The top three bits of a cell give its kind: 2 for the bag, and 0 once it is taken.
    ASSERT_EQ(machine->ram_word(kCell) >> 13, 2);
    // The loop must stop on the very frame of the request, because the request does not outlast
    // it.
    for (int frame = 0; frame < 60 && machine->ram_at(ram::kBlockChangeRequest) == 0; ++frame)
        test::hold(*machine, kRight);
    EXPECT_EQ(machine->ram_at(ram::kBlockChangeRequest), 0x80);
    EXPECT_EQ(machine->ram_word(ram::kBlockChangePlace), kCell);
    test::hold(*machine, 0, 8);
    EXPECT_EQ(machine->ram_word(kCell) >> 13, 0);
    EXPECT_EQ(machine->ram_word(ram::kMoney), 0x10);
}

TEST(Hero, APunchDefeatsAWalkerThatWouldHaveCostALife) {
    test::Stage stage = obstacle({"################", "################"});
    // This takes the place of the goal's list, so the second screen holds the walker instead.
    stage.lists[1] = {1, 0x54, 0x90, 0x30, 0};
    // The run without punches is the control: it must cost a life, or the other run would prove
    // nothing.
    for (const bool punching : {false, true}) {
        const auto machine = test::playing_level(2, test::install(stage));
        ASSERT_TRUE(machine);
        test::hold(*machine, kRight, 100);
        // Each round presses for one frame and lets go for seven, so that every punch is a new
        // press. Both runs last 60 * 8 = 480 frames.
        for (int round = 0; round < 60; ++round) {
            test::hold(*machine, punching ? kButton2 : 0);
            test::hold(*machine, 0, 7);
        }
        EXPECT_EQ(machine->ram_at(ram::kLives), punching ? 3 : 2);
        EXPECT_EQ(machine->ram_word(ram::kScore) != 0, punching);
    }
}

}  // namespace
