// Whole levels played to their goals, with the picture held against a decoding of the level data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "cartridge/stage.h"
#include "core/rom_map.h"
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

/// The level's tables in RAM are those of its header, so that the decoding starts from the ROM alone.
testing::AssertionResult tables_match_header(const Machine& machine) {
    const unsigned header = test::word_at(machine.rom, rom::kLevelHeaders + 2 * machine.ram_at(ram::kLevel));
    const auto word = [&](int at) { return test::word_at(machine.rom, header + at); };
    if (machine.ram_at(ram::kLayoutBank) != machine.rom[header] || machine.ram_word(ram::kRowTable) != word(1) ||
        machine.ram_word(ram::kColumnTable) != word(3) || machine.ram_word(ram::kBlockTable) != word(10))
        return testing::AssertionFailure() << "header at " << header;
    return testing::AssertionSuccess();
}

/// Frames of play whose interrupt came while the game was still at work, or did not come at all; and the stack.
struct Interrupts {
    int frames = 0, late = 0, missing = 0;
    int taken = 0;  ///< in the frame that runs
    bool playing = false;
    u16 lowest_stack = 0xFFFF;
};

bool playing(const Machine& machine) { return machine.ram_at(ram::kGameState) == ram::running(ram::Mode::Play); }

/// Runs the machine on the interpreter, looking at each interrupt as it is taken. The game calls no restart 0x38.
void watch_interrupts(Machine& machine, Interrupts& seen) {
    constexpr u16 kWaiting = 0xC008;  ///< Non-zero while the main loop waits for the interrupt.
    machine.before_frame = [&seen](Machine& m) {
        if (seen.playing && playing(m)) {
            ++seen.frames;
            seen.missing += seen.taken == 0;
        }
        seen.playing = playing(m);
        seen.taken = 0;
    };
    machine.set_run_callback([&seen](Machine& m, u64 target) {
        return tss::run_until(m, target, [&] {
            if (m.cpu.pc == tss::kIrqVector) {
                ++seen.taken;
                seen.late += seen.playing && m.ram_at(kWaiting) == 0;
            }
            m.cpu.step();
            seen.lowest_stack = std::min(seen.lowest_stack, m.cpu.sp);
        });
    });
}

void play_to_goal(Machine& machine, Interrupts* interrupts = nullptr) {
    constexpr int kCheckPeriod = 13;
    ASSERT_TRUE(tables_match_header(machine));
    ASSERT_TRUE(view_matches_level(machine));
    const auto route = test::find_route(machine);
    ASSERT_TRUE(route);
    if (interrupts) watch_interrupts(machine, *interrupts);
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
    Interrupts interrupts;
    play_to_goal(*machine, &interrupts);
    EXPECT_EQ(machine->ram_at(kLateFrames), 0);
    EXPECT_GT(interrupts.frames, 300);
    EXPECT_EQ(interrupts.late, 0);
    EXPECT_EQ(interrupts.missing, 0);
    constexpr u16 kAboveTheRoomLists = 0xDF00;  // the castles' lists of removed blocks end below it
    EXPECT_GE(interrupts.lowest_stack, kAboveTheRoomLists);
}

INSTANTIATE_TEST_SUITE_P(Levels, EachLevel, testing::Range(1, 18), testing::PrintToStringParamName());

TEST(Levels, TheShaftTurnsRightAlongItsBottomRow) {
    constexpr u8 kLastColumnOfTheBottom = 2;
    const auto machine = test::playing_level(1);
    ASSERT_TRUE(machine);
    const auto route = test::find_route(*machine);
    ASSERT_TRUE(route);
    int turned_at = -1;
    for (std::size_t frame = 0; frame < route->size() && turned_at < 0; ++frame) {
        test::hold(*machine, (*route)[frame]);
        if (machine->ram_at(ram::kScrollFlags) == ram::scroll::kRight) turned_at = static_cast<int>(frame);
    }
    ASSERT_GE(turned_at, 0);
    // The bottom run is row 0 of the table by rows, and the view is at its first screen.
    EXPECT_EQ(machine->ram_at(ram::kScreenRow), 0);
    EXPECT_EQ(machine->ram_at(ram::kScreenColumn), 0);
    EXPECT_EQ(machine->ram_at(ram::kLastColumn), kLastColumnOfTheBottom);
    play_to_goal(*machine);
}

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

using ram::Mode;

bool in_mode(const Machine& machine, Mode mode) { return machine.ram_at(ram::kGameState) == ram::running(mode); }

/// Runs right with a jump now and then, answering a text box with button 2, until the game is in `mode`.
bool run_until(Machine& machine, Mode mode, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (in_mode(machine, mode)) return true;
        const bool answer = frame % 2 && in_mode(machine, Mode::TextBox);
        test::hold(machine, answer ? kButton2 : frame % 32 < 16 ? kRight | kButton1 : kRight);
    }
    return false;
}

/// A route from where the level stands to its goal, replayed. `watch` sees every frame.
void win_level(
    Machine& machine, int level, const std::function<void(Machine&)>& watch = [](Machine&) {}) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(test::hold_until(machine, 0, ram::running(Mode::Play)));
    ASSERT_EQ(machine.ram_at(ram::kLevel), level);
    const auto route = test::find_route(machine);
    ASSERT_TRUE(route);
    for (const u8 pads : *route) {
        test::hold(machine, pads);
        watch(machine);
    }
    ASSERT_TRUE(test::hold_until(machine, 0, ram::entering(Mode::LevelStart), 300));
}

TEST(Journey, InputAloneLeadsFromPowerOnThroughEveryScreenOfAGame) {
    constexpr int kSignLevel = 2, kShopLevel = 6, kLivesOfANewGo = 3;
    const auto machine = test::power_on();
    ASSERT_TRUE(test::hold_until(*machine, 0, ram::running(Mode::Boot), 400));
    ASSERT_TRUE(test::hold_until(*machine, kButton1, ram::entering(Mode::LevelStart), 10));
    win_level(*machine, 1);

    ASSERT_TRUE(test::hold_until(*machine, 0, ram::running(Mode::Play)));
    test::hold(*machine, 0, 60);
    test::tap_pause(*machine);
    ASSERT_TRUE(test::hold_until(*machine, 0, ram::running(Mode::Paused), 60));
    test::hold(*machine, 0, 60);
    test::tap_pause(*machine);
    ASSERT_TRUE(test::hold_until(*machine, 0, ram::running(Mode::Play), 120));

    // Running on without care costs every life, and then the game offers to go on.
    const int lives = machine->ram_at(ram::kLives);
    ASSERT_LT(lives, 10);
    for (int life = lives; life > 0; --life) {
        SCOPED_TRACE(life);
        ASSERT_EQ(machine->ram_at(ram::kLives), life);
        ASSERT_TRUE(run_until(*machine, Mode::LifeLost, 1500));
        ASSERT_TRUE(test::hold_until(*machine, 0, ram::running(life > 1 ? Mode::Play : Mode::LifeLost), 300));
    }
    test::hold(*machine, 0, 150);
    EXPECT_TRUE(in_mode(*machine, Mode::LifeLost));
    ASSERT_TRUE(test::hold_until(*machine, kButton1, ram::running(Mode::Play), 100));
    EXPECT_EQ(machine->ram_at(ram::kLives), kLivesOfANewGo);

    // On the way, the sign on the second screen speaks of its level.
    int read = 0;
    win_level(*machine, kSignLevel,
              [&](Machine& m) { read += in_mode(m, Mode::TextBox) && m.ram_at(ram::kMessageNumber) == kSignLevel; });
    EXPECT_GT(read, 0);
    for (int level = kSignLevel + 1; level < kShopLevel; ++level) win_level(*machine, level);

    // Somewhere on the way to the goal, up leads through the shop's door.
    ASSERT_TRUE(test::hold_until(*machine, 0, ram::running(Mode::Play)));
    const auto route = test::find_route(*machine);
    ASSERT_TRUE(route);
    const auto shop = std::make_unique<Machine>(*machine);
    bool entered = false;
    for (std::size_t frame = 0; frame < route->size() && !entered; ++frame) {
        test::hold(*machine, (*route)[frame]);
        if (frame % 4 == 0 && test::hero_byte(*machine, ram::entity::kState) < test::hero_state::kDying) {
            *shop = *machine;
            entered = test::hold_until(*shop, kUp, ram::running(Mode::Shop), 30);
        }
    }
    ASSERT_TRUE(entered);
    EXPECT_EQ(shop->ram_at(ram::kLevel), kShopLevel);
    EXPECT_TRUE(test::hold_until(*shop, kLeft, ram::running(Mode::Play), 300));
}

}  // namespace
