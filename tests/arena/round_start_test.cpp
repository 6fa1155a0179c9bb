#include <gtest/gtest.h>

#include "arena/start/phases.h"
#include "arena/start/round_start.h"
#include "core/ram_map.h"
#include "randomizer/schedule.h"
#include "text/lang.h"

namespace {

using namespace game;

TEST(ArenaRecord, ANewRecordWaitsForItsFirstRound) {
    const auto arena = std::make_unique<Arena>();
    EXPECT_FALSE(arena->running);
    EXPECT_EQ(arena->rng, 1u);
    EXPECT_EQ(arena->round_winner, kNobody);
    EXPECT_EQ(arena->match_winner, kNobody);
    EXPECT_FALSE(arena->has_trap());
    EXPECT_FALSE(arena->has_shower());
    EXPECT_EQ(arena->water_y, 160);
    for (int player = 0; player < kPlayers; ++player) EXPECT_EQ(arena->team_of(player), player);
}

TEST(ArenaRecord, ANewRecordHoldsTheDefaults) {
    const auto arena = std::make_unique<Arena>();
    EXPECT_EQ(arena->lives_setting, 5);
    EXPECT_TRUE(arena->shake);
    EXPECT_FALSE(arena->enemies_on);
    EXPECT_EQ(arena->best_to, 20);
    EXPECT_EQ(arena->cpu_level, CpuLevel::Normal);
    EXPECT_EQ(arena->time_limit, 0);
    EXPECT_EQ(arena->stage, 0);
    EXPECT_EQ(arena->teams, 0);
    EXPECT_FALSE(arena->narrow);

    // Nothing of a round is under way: the item timer has not been wound up.
    EXPECT_EQ(arena->frame, 0);
    EXPECT_EQ(arena->countdown, 0);
    EXPECT_EQ(arena->pause, 0);
    EXPECT_EQ(arena->item_timer, 0);
    EXPECT_EQ(arena->shake_step, -1);
    EXPECT_EQ(arena->last_out_frame, -1000);
    EXPECT_EQ(arena->high_frame, -1);
    EXPECT_EQ(arena->high_wait, 0);
    EXPECT_EQ(arena->ghost_ready, 0);
    EXPECT_EQ(arena->storm_x, -40);
    EXPECT_EQ(arena->storm_y, 12);
    EXPECT_EQ(arena->shower_col1, -1);
    EXPECT_EQ(arena->button_x, -1000);
    EXPECT_EQ(arena->button_y, -1000);
    EXPECT_EQ(arena->food_piece_x, (std::array<int, 3>{4, 2, 10}));
    EXPECT_EQ(arena->flash_index, (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(arena->darkest_colour, 1);
    EXPECT_EQ(arena->hero_colour, -1);
    EXPECT_EQ(arena->fist_colours, (std::array<int, 2>{3, 6}));
    EXPECT_TRUE(arena->nav_checks);
    EXPECT_EQ(arena->nav_start_frame, -1000);
    EXPECT_EQ(arena->nav_next, -1);
    EXPECT_EQ(arena->dig_check_frame, -1000);
    EXPECT_EQ(arena->dig_nav_serial, -1);

    // Every seat starts empty, with 3 lives, facing right.
    for (const Arena::Player& player : arena->players) {
        EXPECT_EQ(player.kind, PlayerKind::None);
        EXPECT_EQ(player.lives, 3);
        EXPECT_EQ(player.facing, 1);
        EXPECT_EQ(player.prev_facing, 1);
        EXPECT_EQ(player.flap, 20);
        EXPECT_EQ(player.last_toucher, -1);
        EXPECT_EQ(player.touch_frame, -1000);
        EXPECT_EQ(player.launcher, -1);
        EXPECT_EQ(player.turn_frames, 99);
        EXPECT_EQ(player.fire_at, -1);
        EXPECT_EQ(player.shot_target, -1);
        EXPECT_EQ(player.last_shot, -100000);
        EXPECT_EQ(player.target, -1);
        EXPECT_EQ(player.give_up_target, -1);
        EXPECT_EQ(player.closest, 1.0e9f);
        EXPECT_EQ(player.guard_swap_frame, -1000);
        EXPECT_EQ(player.nav_link, -1);
        EXPECT_EQ(player.nav_aim, -1);
        EXPECT_EQ(player.climb_goal, -1);
        EXPECT_EQ(player.nav_delay, -1);
        EXPECT_EQ(player.nav_serial_seen, -1);
        EXPECT_EQ(player.bad_links, (std::array<int, 4>{-1, -1, -1, -1}));
        EXPECT_EQ(player.item_goal_x, -1000);
        EXPECT_EQ(player.item_goal_y, 0);
    }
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
    EXPECT_TRUE(patch_loader(rom));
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
        EXPECT_FALSE(patch_loader(other)) << std::hex << offset;
        EXPECT_EQ(other, before);
    }
    Bytes short_rom = patch_fixture();
    short_rom.resize(0xB16E);  // the last byte of the signature is missing
    EXPECT_FALSE(patch_loader(short_rom));
    Bytes just_long_enough = patch_fixture(0xB16F);
    EXPECT_TRUE(patch_loader(just_long_enough));
}

/// A console that spins in place, whose game state a test script sets before each frame, and what loading did.
struct Loading {
    std::unique_ptr<Arena> arena = std::make_unique<Arena>();
    std::unique_ptr<tss::Machine> machine = std::make_unique<tss::Machine>();
    std::vector<u8> pads;     ///< pad 1, frame by frame
    std::vector<bool> quiet;  ///< likewise
    std::vector<u8> levels;   ///< the level byte after each frame
    bool loaded = false;
    std::string reason;

    /// The game's state for each frame from 0 on.
    explicit Loading(std::function<u8(int frame)> state) {
        arena->rom.assign(0x8000, 0);
        arena->rom[0] = 0x18;  // jr $: nothing of the game runs
        arena->rom[1] = 0xFE;
        arena->level = 9;
        machine->before_frame = [this, state](tss::Machine& m) {
            m.ram_at(ram::kGameState) = state(static_cast<int>(pads.size()));
            pads.push_back(m.pad1);
            quiet.push_back(m.quiet);
        };
        RoundSetup start{*machine, {}, &reason, {}};
        loaded = arena->load_level(start);
    }
};

TEST(ArenaRoundStart, LoadingPressesTheButtonsAndWaitsForFortyFramesOfTheLevel) {
    constexpr u8 kShown = 0x8A, kChoosing = 0x03, kTitle = 0x00;
    // Shown from frame 100: it is taken on the 40th such frame, with only that one heard and seen.
    Loading early([](int frame) { return frame >= 100 ? kShown : kTitle; });
    EXPECT_TRUE(early.loaded);
    ASSERT_EQ(early.pads.size(), 140u);
    EXPECT_FALSE(early.quiet.back());
    EXPECT_EQ(std::count(early.quiet.begin(), early.quiet.end(), true), 139);
    EXPECT_FALSE(early.machine->quiet);
    EXPECT_EQ(early.machine->rom, early.arena->rom);  // the console's image was empty: it takes the arena's whole

    // Shown late, and not in a row: the script has pressed its buttons by then, and the level was chosen for it.
    Loading late([](int frame) { return frame >= 700 && frame % 2 == 0 ? kShown : frame == 650 ? kChoosing : kTitle; });
    EXPECT_TRUE(late.loaded);
    ASSERT_EQ(late.pads.size(), 779u);
    for (int frame = 0; frame < 779; ++frame) {
        const u8 expected = frame >= 200 && frame <= 204   ? 0x10
                            : frame >= 400 && frame <= 404 ? 0x10
                            : frame >= 600 && frame <= 604 ? 0x20
                                                           : 0;
        EXPECT_EQ(late.pads[static_cast<std::size_t>(frame)], expected) << frame;
    }
    EXPECT_EQ(late.machine->ram_at(ram::kLevel), 9);

    // Never shown: 3000 frames, the last of them heard, and the reason.
    Loading never([](int) { return kTitle; });
    EXPECT_FALSE(never.loaded);
    EXPECT_EQ(never.pads.size(), 3000u);
    EXPECT_FALSE(never.quiet.back());
    EXPECT_EQ(never.reason, lang::tr(lang::Id::SAY_ARENA_FAILED));
    EXPECT_NE(never.machine->ram_at(ram::kLevel), 9);
}

}  // namespace
