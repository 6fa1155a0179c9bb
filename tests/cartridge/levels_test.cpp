// Whole levels played to their goals, with the picture held against a decoding of the level data.
#include <gtest/gtest.h>

#include "cartridge/stage.h"
#include "support/level_data.h"
#include "support/player.h"
#include "support/route.h"

namespace {

using namespace tss::pad;
using tss::Machine;

constexpr u16 kLateFrames = 0xD000;  ///< The game's count of interrupts that found it still at work.
constexpr int kCrusherLevel = 11;

/// Money and breakable blocks may have gone, and crushers move through the air.
bool may_have_changed(const Machine& machine, u16 stored, u16 shown) {
    const int kind = stored >> 13;
    if (kind == 2 || kind >= 6) return shown >> 13 < 2;
    return machine.ram_at(ram::kLevel) == kCrusherLevel && kind == 0 && shown >> 13 == 0;
}

/// Compares the view's 32 by 24 cells. It cannot while a dive shows two rows that do not line up.
testing::AssertionResult view_matches_level(const Machine& machine) {
    const u8 flags = machine.ram_at(ram::kScrollFlags);
    if ((flags & ram::scroll::kDive) && !(flags & ram::scroll::kRight)) return testing::AssertionSuccess();
    const bool by_column = flags & ram::scroll::kVertical;
    const int left = 32 * machine.ram_at(ram::kScreenColumn) + machine.ram_word(ram::kPlaceInScreenX) / 0x80;
    const int top = 24 * machine.ram_at(ram::kScreenRow) + machine.ram_word(ram::kPlaceInScreenY) / 0x80;
    const int first_column = (256 + 7 - machine.vdp.regs.scroll_x()) / 8, first_row = machine.vdp.regs.scroll_y() / 8;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            const unsigned at = (first_row + y) % 28 * 64 + (first_column + x) % 32 * 2;
            const u16 shown = tss::make_word(machine.vdp.vram[0x3801 + at], machine.vdp.vram[0x3800 + at]);
            const u16 stored = test::level_word(machine, left + x, top + y, by_column);
            if (shown != machine.ram_word(ram::kNameTableCopy + at) ||
                (shown != stored && !may_have_changed(machine, stored, shown)))
                return testing::AssertionFailure()
                       << "frame " << machine.frame << ", cell " << left + x << "," << top + y;
        }
    }
    return testing::AssertionSuccess();
}

void play_to_goal(Machine& machine) {
    constexpr int kCheckPeriod = 13;
    ASSERT_TRUE(view_matches_level(machine));
    const auto route = test::find_route(machine);
    ASSERT_TRUE(route);
    const u8 level = machine.ram_at(ram::kLevel);
    for (const u8 pads : *route) {
        test::hold(machine, pads);
        if (machine.frame % kCheckPeriod == 0 && machine.ram_at(ram::kGameState) == ram::running(ram::Mode::Play)) {
            ASSERT_TRUE(view_matches_level(machine));
        }
    }
    ASSERT_TRUE(test::hold_until(machine, 0, ram::entering(ram::Mode::LevelStart), 300));
    EXPECT_EQ(machine.ram_at(ram::kLevel), level + 1);
}

class EachLevel : public testing::TestWithParam<int> {};

TEST_P(EachLevel, IsWonFromAColdStartWithTheRightPictureAndNoLateFrame) {
    const auto machine = test::playing_level(GetParam());
    ASSERT_TRUE(machine);
    play_to_goal(*machine);
    EXPECT_EQ(machine->ram_at(kLateFrames), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, EachLevel, testing::Range(1, 18), testing::PrintToStringParamName());

TEST(Levels, ACrashedBoatDivesToWaterThatLeadsToTheGoal) {
    for (const int level : {5, 9}) {
        SCOPED_TRACE(level);
        const auto machine = test::playing_level(level);
        ASSERT_TRUE(machine);
        for (int frame = 0;
             frame < 3000 && test::hero_byte(*machine, ram::entity::kState) != test::hero_state::kSwimming; ++frame)
            test::hold(*machine, frame % 2 && ram::mode_of(machine->ram_at(ram::kGameState)) == ram::Mode::TextBox
                                     ? kButton2
                                     : kRight);
        ASSERT_EQ(machine->ram_at(ram::kScreenRow), 1);
        EXPECT_EQ(machine->ram_at(ram::kScrollFlags), ram::scroll::kRight);
        EXPECT_EQ(machine->ram_at(ram::kLastColumn), 3);
        play_to_goal(*machine);
    }
}

TEST(Levels, TheHoleInTheSeaBedLeadsToALowerRowWithAGoalOfItsOwn) {
    constexpr u8 kPowder = 2, kBeyondTheRocks = 200, kOverTheHole = 120;
    const auto machine = test::playing_level(3);
    ASSERT_TRUE(machine);
    machine->ram_at(ram::kItemInUse) = kPowder;
    machine->ram_at(ram::kHero + ram::entity::kX) = kBeyondTheRocks;
    for (int frame = 0; frame < 300 && machine->ram_at(ram::kScreenColumn) == 0; ++frame) test::hold(*machine, kRight);
    test::hold(*machine, 0, 40);
    machine->ram_at(ram::kHero + ram::entity::kX) = kOverTheHole + machine->vdp.regs.scroll_x();
    test::hold(*machine, kDown, 180);
    ASSERT_EQ(machine->ram_at(ram::kScreenRow), 1);
    EXPECT_EQ(machine->ram_at(ram::kScreenColumn), 0);
    EXPECT_EQ(machine->ram_at(ram::kObjectRequest) / 2, 3);  // list 6, and 7 once the view has moved
    play_to_goal(*machine);
}

TEST(Levels, AStageInBankEightWearsABorrowedLookAndPlaysEitherWay) {
    const Bytes goal{0x84, 0x44, 0x90, 0x78, 0, 0}, creatures{2, 0x54, 0x90, 0xC0, 0, 0x20, 0x30, 0x80, 0};
    test::Stage stage{
        .look = 7,
        .rows = {"           $$        x                $         ", "          ####       x      ##                  ",
                 "################  ##############   #############",
                 "################  ##############   #############"}};
    for (const bool leftward : {false, true}) {
        SCOPED_TRACE(leftward);
        stage.leftward = leftward;
        stage.slot = leftward ? 13 : 2;
        stage.start_x = leftward ? 208 : 32;
        stage.lists = {leftward ? goal : Bytes{}, creatures, leftward ? Bytes{} : goal};
        const auto machine = test::playing_level(stage.slot, test::install(stage));
        const auto lender = test::playing_level(stage.look);
        ASSERT_TRUE(machine && lender);
        EXPECT_EQ(machine->vdp.cram, lender->vdp.cram);
        EXPECT_TRUE(std::equal(&machine->vdp.vram[0], &machine->vdp.vram[0x2000], &lender->vdp.vram[0]));
        play_to_goal(*machine);
    }
}

}  // namespace
