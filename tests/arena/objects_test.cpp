/*
 * Checks the arena's rules by building small scenes and stepping them frame by frame: blocks and
 * boxes, thrown objects, hazards, traps, the storm, enemies, animated tiles and items. The tests
 * write arena fields directly, call the rule under test themselves and read back the arena state
 * and the name table in video memory, so arena.frame moves only where a test sets it. Positions
 * are in pixels, and a player's y is that of the feet. Grid cells are 8 px wide with column 32 at
 * x 0, so column 44 starts at x 96, while a block is 16 px and covers two by two cells. Random
 * results are pinned through the generator's state or checked as a range.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "arena/arena.h"
#include "arena/play_fixture.h"
#include "arena/rules/blocks.h"
#include "arena/rules/hits.h"
#include "arena/rules/items.h"
#include "arena/rules/objects.h"
#include "arena/rules/traps.h"
#include "base/switch.h"

namespace game {
namespace {

using Crusher = Arena::Crusher;
using DigPlan = Arena::DigPlan;
using Enemy = Arena::Enemy;
using Item = Arena::Item;
using ItemKind = Arena::ItemKind;
using Player = Arena::Player;
using Ride = Arena::Ride;

using testing::Play;

// The four words of a block run top left, top right, bottom left, bottom right. The two top bits
// (0xC000) mark a cell that is solid and can be broken, so kPlain, which has neither, serves as
// open background.
constexpr BlockWords kQuestionBox{0xC040, 0xC041, 0xC042, 0xC043};
constexpr BlockWords kSkullBox{0xC0F0, 0xC0F1, 0xC0F2, 0xC0F3};
constexpr BlockWords kPlain{0x0001, 0x0002, 0x0003, 0x0004};

/// A question box whose top left corner is at (64, 80), in the air.
struct BoxPlay : Play {
    // The box is set up in two places that must agree: its words are drawn from the corner (64,
    // 80), and its entry in boxes holds the centre, 8 px further each way, at (72, 88). The words
    // in box_words have to match those drawn for the block to count as a question box.
    BoxPlay() {
        arena.box_words[static_cast<int>(BoxKind::Question)] = kQuestionBox;
        arena.box_words[static_cast<int>(BoxKind::Skull)] = kSkullBox;
        test::put_backdrop(arena, kPlain);
        block(64, 80, kQuestionBox);
        arena.boxes = {{72, 88, BoxKind::Question}};
    }
};

// The block covers x 64 to 79 and y 80 to 95, so (79, 95) is its last pixel and still breaks the
// whole of it. Words, solid grid, list of boxes and the breaker's statistics must change together
// in the one call.
TEST(ArenaBoxes, AQuestionBoxBreaksIntoFourPiecesAndGivesItsItem) {
    BoxPlay play;
    EXPECT_FALSE(play.arena.break_block(play.machine, 100, 85, 0));  // no block there
    EXPECT_TRUE(play.arena.break_block(play.machine, 79, 95, 0));    // its bottom right cell
    EXPECT_EQ(play.word_at(64, 80), kPlain[0]);
    EXPECT_EQ(play.word_at(72, 88), kPlain[3]);
    EXPECT_FALSE(play.arena.solid_at(70, 85));
    EXPECT_EQ(play.count(ItemKind::Debris), 4);
    EXPECT_TRUE(play.arena.boxes.empty());
    EXPECT_EQ(play.arena.stats[0].boxes_broken, 1);
    // Two draws from 1: the ghost's test fails on 270369, and 67634689 mod 22 picks the bracelet.
    EXPECT_EQ(play.arena.rng, 67634689u);
    // The remainder of 67634689 by 22 is 1, which is the bracelet's place in the draw. The checks
    // below read items.back(), so they also need the box's item to be added after the four pieces
    // of debris.
    ASSERT_EQ(play.count(ItemKind::Bracelet), 1);
    EXPECT_EQ(play.arena.items.back().x, 72);
    EXPECT_EQ(play.arena.items.back().vy, -2.5f);
}

// Above water the hole takes the backdrop's words, under water those of plain_block. The two sets
// differ in all four words, so a mix of them or a wrong order would show.
TEST(ArenaBoxes, ABrokenBlockLeavesTheEmptyBlockAboveWaterAndTheStagesBackdropUnderWater) {
    constexpr BlockWords kEmpty{0x0200, 0x0400, 0x0600, 0x0800};
    for (const bool under_water : {false, true}) {
        Play play;
        play.arena.under_water = under_water;
        test::put_backdrop(play.arena, kEmpty);
        play.arena.plain_block = kPlain;
        play.block(64, 80, {0xC001, 0xC001, 0xC001, 0xC001});
        ASSERT_TRUE(play.arena.break_block(play.machine, 70, 85, -1));
        const BlockWords& left = under_water ? kPlain : kEmpty;
        const BlockWords shown{play.word_at(64, 80), play.word_at(72, 80), play.word_at(64, 88), play.word_at(72, 88)};
        EXPECT_EQ(shown, left) << under_water;
    }
}

TEST(ArenaBoxes, WhatABrokenBlockLeavesIsSolidByItsWordsButNeverBreakable) {
    // Words marked as a breakable cell: the name table shows them whole, the solid grid follows their bit 15, and
    // the breakable grid is cleared all the same.
    constexpr BlockWords kMarked{0xC001, 0x4002, 0xC003, 0x0004};
    Play play;
    test::put_backdrop(play.arena, kMarked);
    play.block(64, 80, {0xC001, 0xC001, 0xC001, 0xC001});
    ASSERT_TRUE(play.arena.break_block(play.machine, 70, 85, -1));
    const BlockWords shown{play.word_at(64, 80), play.word_at(72, 80), play.word_at(64, 88), play.word_at(72, 88)};
    EXPECT_EQ(shown, kMarked);
    // Of the four words, 0xC001 and 0xC003 have bit 15 and 0x4002 and 0x0004 do not, so the left
    // half of the hole is solid and the right half open. 0x4002 shows that bit 14 alone makes a
    // cell neither solid nor breakable here.
    EXPECT_TRUE(play.arena.solid_at(64, 80));
    EXPECT_FALSE(play.arena.solid_at(72, 80));
    EXPECT_TRUE(play.arena.solid_at(64, 88));
    EXPECT_FALSE(play.arena.solid_at(72, 88));
    for (const auto& [x, y] : {std::pair{64, 80}, {72, 80}, {64, 88}, {72, 88}})
        EXPECT_FALSE(play.arena.breakable_at(static_cast<float>(x), static_cast<float>(y))) << x << "," << y;
}

TEST(ArenaBoxes, DebrisKeepsThePictureOfTheBlocksKind) {
    struct Case {
        u16 first_word;  ///< its tile tells the block's kind
        int picture;
        u8 sound;
    };
    // The rows sit on both sides of two limits: the picture goes from 24 to 22 between tiles 0x0C
    // and 0x0D, and from 22 to 26 between 0x7B and 0x7C. The sound changes only at the first
    // limit.
    const Case cases[] = {{0xC00C, 24, 0xA3}, {0xC00D, 22, 0x8C}, {0xC07B, 22, 0x8C}, {0xC07C, 26, 0x8C}};
    for (const Case& c : cases) {
        Play play;
        test::put_backdrop(play.arena, kPlain);
        play.block(64, 80, {c.first_word, 0xC001, 0xC001, 0xC001});
        ASSERT_TRUE(play.arena.break_block(play.machine, 70, 85, 0));
        ASSERT_EQ(play.count(ItemKind::Debris), 4);
        // For debris the owner field carries the number of the picture, not a player's seat.
        for (const Item& item : play.arena.items) EXPECT_EQ(item.owner, c.picture) << std::hex << c.first_word;
        ASSERT_FALSE(play.arena.sounds.empty());
        EXPECT_EQ(play.arena.sounds.back(), c.sound) << std::hex << c.first_word;
    }
}

// From 4 the generator goes to 1081476, whose two lowest bits are clear, and that is the ghost's
// test. From the usual start of 1 it goes to 270369, which ends in binary 01 and fails. The ghost
// takes the place of the box's item, so no second draw follows.
TEST(ArenaBoxes, ALuckyQuestionBoxLetsTheGhostOutOnceInAWhile) {
    BoxPlay play;
    play.arena.rng = 4;  // whose next draw ends in two clear bits
    play.arena.frame = 100;
    play.arena.break_block(play.machine, 70, 85, 2);
    EXPECT_EQ(play.count(ItemKind::Ghost), 1);
    EXPECT_EQ(play.arena.items.back().owner, 2);
    // The next ghost has to wait 1800 frames from this one: 100 + 1800 = 1900.
    EXPECT_EQ(play.arena.ghost_ready, 1900);
    EXPECT_EQ(play.arena.rng, 1081476u);  // one draw only
}

TEST(ArenaBoxes, ABrokenBoxComesBackAfterItsTimeUnlessSomethingIsInItsPlace) {
    BoxPlay play;
    play.arena.break_block(play.machine, 70, 85, 0);
    // Takes away the debris and the box's item, so that the player seated next is the one thing
    // left that can hold the box back.
    play.arena.items.clear();
    // With the feet at y 110 the player's body reaches up into the box's place, y 80 to 95.
    Player& player = play.seat(1, 72, 110);
    play.arena.frame = kBoxReturnFrames - 1;
    play.arena.return_boxes(play.machine);
    EXPECT_EQ(play.arena.box_returns.size(), 1u);
    play.arena.frame = kBoxReturnFrames;
    play.arena.return_boxes(play.machine);
    EXPECT_EQ(play.arena.box_returns.size(), 1u) << "the player stands in its place";
    // Once the way is clear the overdue box returns at the next call, with the frame unchanged:
    // being blocked does not start the wait again.
    player.x = 100;
    play.arena.return_boxes(play.machine);
    EXPECT_TRUE(play.arena.box_returns.empty());
    EXPECT_EQ(play.word_at(64, 80), kQuestionBox[0]);
    EXPECT_TRUE(play.arena.solid_at(70, 85));
    EXPECT_TRUE(play.arena.breakable_at(70, 85));
    ASSERT_EQ(play.arena.boxes.size(), 1u);
    EXPECT_EQ(play.arena.boxes[0].x, 72);
}

// Columns 40 and 41 with rows 10 and 11 are exactly the four cells of the box's place. The box
// returns while water covers them, and the receding shower must not then put the backdrop over it.
// If it did, the cells would stay solid with nothing to see there.
TEST(ArenaBoxes, ABoxThatComesBackUnderTheShowerStaysWhenItRecedes) {
    BoxPlay play;
    play.arena.shower_col0 = 40;
    play.arena.shower_col1 = 41;
    play.arena.shower_row = 0;
    test::put_backdrop(play.arena, kPlain);
    play.arena.break_block(play.machine, 70, 85, 0);
    play.arena.items.clear();
    play.arena.cover_shower_row(play.machine, 10, 67);
    play.arena.cover_shower_row(play.machine, 11, 67);
    EXPECT_TRUE(play.arena.shower_at(70, 85));

    play.arena.frame = kBoxReturnFrames;
    play.arena.return_boxes(play.machine);
    play.arena.shower_state = ShowerState::Receding;
    play.arena.shower_clear = 9;
    // Receding clears one row in three frames, so nine steps take shower_clear from 9 to 12 and
    // pass both rows of the box.
    for (int frame = 0; frame < 9; ++frame) play.arena.step_shower(play.machine);
    EXPECT_EQ(play.arena.shower_clear, 12);
    EXPECT_EQ(play.word_at(64, 80), kQuestionBox[0]) << "a box that nobody could see or break";
    EXPECT_EQ(play.word_at(72, 88), kQuestionBox[3]);
    EXPECT_TRUE(play.arena.solid_at(70, 85));
}

TEST(ArenaBoxes, AStarBoxGivesABagAfterADrawThatPicksNothing) {
    BoxPlay play;
    constexpr BlockWords kStarBox{0xC005, 0xC006, 0xC007, 0xC008};
    // The test adds no entry to boxes for this block, so the words registered here are what tells
    // break_block that it is a star box, and what lets the kind go into box_returns.
    play.arena.box_words[static_cast<int>(BoxKind::Star)] = kStarBox;
    play.block(128, 80, kStarBox);
    EXPECT_TRUE(play.arena.break_block(play.machine, 130, 85, kNobody));
    EXPECT_EQ(play.count(ItemKind::Bag), 1);
    // The generator has moved once, from 1 to 270369. The bag is given without a second draw.
    EXPECT_EQ(play.arena.rng, 270369u);
    EXPECT_EQ(play.arena.box_returns.size(), 1u);
    EXPECT_EQ(play.arena.box_returns[0].box.kind, BoxKind::Star);
}

TEST(ArenaBoxes, ASkullBoxStunsOnlyItsBreaker) {
    BoxPlay play;
    play.block(128, 80, kSkullBox);
    // Both players stand on the same spot, so the stun can depend only on the number passed to
    // break_block, not on who is near.
    Player& breaker = play.seat(0, 150, 110);
    Player& bystander = play.seat(1, 150, 110);
    EXPECT_TRUE(play.arena.break_block(play.machine, 130, 85, 0));
    EXPECT_EQ(breaker.stun, 60);
    EXPECT_EQ(bystander.stun, 0);
    EXPECT_EQ(play.count(ItemKind::Debris), 4);
    EXPECT_EQ(play.arena.items.size(), 4u);  // and nothing in it
}

TEST(ArenaBoxes, BlocksBrokenNearADiggersBoxCountAndTheBoxItselfStartsItsDiggersAfresh) {
    BoxPlay play;
    constexpr BlockWords kRock{0xC010, 0xC011, 0xC012, 0xC013};
    play.block(96, 80, kRock);    // beside the box
    play.block(224, 80, kRock);   // 152 px away
    play.block(112, 112, kRock);  // broken by nobody
    play.block(64, 112, kRock);   // under the box, broken by the idle one
    play.seat(0, 40, 110, PlayerKind::Computer);
    play.seat(1, 200, 110, PlayerKind::Computer);
    DigPlan& digger = play.arena.dig_plans[0];
    DigPlan& idle = play.arena.dig_plans[1];
    for (DigPlan* plan : {&digger, &idle}) {
        plan->box_x = 72;
        plan->box_y = 88;
        plan->broken = 2;
    }
    digger.next_row = 5;  // the other one has no block to dig next

    // Both plans start at 2. The block at (100, 85) takes the digger to 3. The one at (230, 85) is
    // too far from the box, the second try at (100, 85) finds no block, and the one broken by
    // nobody belongs to no plan, so the digger stays at 3. The idle one's block under the box does
    // not count, as that plan has no next row.
    EXPECT_TRUE(play.arena.break_block(play.machine, 100, 85, 0));
    EXPECT_TRUE(play.arena.break_block(play.machine, 230, 85, 0));
    EXPECT_FALSE(play.arena.break_block(play.machine, 100, 85, 0));  // already broken
    EXPECT_TRUE(play.arena.break_block(play.machine, 70, 116, 1));
    EXPECT_TRUE(play.arena.break_block(play.machine, 116, 116, kNobody));
    EXPECT_EQ(digger.broken, 3);
    EXPECT_EQ(idle.broken, 2);

    // Player 1 breaks the box, yet player 0's count goes back to 0 too: the reset reaches both
    // plans aimed at this box, whoever broke it.
    EXPECT_TRUE(play.arena.break_block(play.machine, 70, 85, 1));
    EXPECT_EQ(digger.broken, 0);
    EXPECT_EQ(idle.broken, 0);
}

TEST(ArenaObjects, AThrownCapsuleBecomesATurretThatFiresEightShots) {
    Play play;
    play.floor(160);
    Player& thrower = play.seat(0, 100, 160);
    thrower.capsule = 1;
    // With a capsule in hand the punch button throws it.
    play.arena.act(0, pad::kPunch);
    ASSERT_EQ(play.count(ItemKind::ThrownCapsule), 1);
    int shots = 0, turret_frames = 0;
    for (int frame = 0; frame < 400; ++frame) {
        play.arena.update_objects(play.machine);
        turret_frames += play.count(ItemKind::Turret);
        // A shot stays in the list for many frames. Counting it only in the frame where its timer
        // reads 240 makes it count once.
        for (const Item& item : play.arena.items) shots += item.kind == ItemKind::TurretShot && item.timer == 240;
    }
    EXPECT_EQ(shots, 8);
    EXPECT_GT(turret_frames, 200);
    EXPECT_EQ(play.count(ItemKind::Turret), 0);
}

// With two teams, seats 0 and 2 play against 1 and 3. The opponents stand 1 px apart, so the shot
// must hurt both before it is removed; ending at the first hit would leave one of them with 3
// lives.
TEST(ArenaObjects, AShotHitsBothOpponentsItPassesAndGoesThroughATeammate) {
    Play play;
    play.arena.teams = 2;  // P1 with P3
    play.seat(0, 60, 160);
    play.seat(1, 100, 160);
    play.seat(3, 101, 160);
    Player& partner = play.seat(2, 80, 160);
    // At 4.5 px a frame the shot would get from 76 to 112 in the eight frames, past all three
    // players. Its timer of 50 is far longer than that, so its absence at the end comes from the
    // hits and not from running out.
    play.arena.items.push_back({.kind = ItemKind::Shot, .x = 76, .y = 137, .vx = 4.5f, .owner = 0, .timer = 50});
    for (int frame = 0; frame < 8; ++frame) play.arena.update_objects(play.machine);
    EXPECT_EQ(partner.lives, 3);
    EXPECT_EQ(play.arena.players[1].lives, 2);
    EXPECT_EQ(play.arena.players[3].lives, 2);
    EXPECT_EQ(play.count(ItemKind::Shot), 0);
}

TEST(ArenaObjects, TheGhostChasesTheUnprotectedAndCatchesEvenInThePause) {
    Play play;
    play.arena.pause = 100;
    Player& guarded = play.seat(0, 60, 100);
    guarded.powder = 500;
    Player& prey = play.seat(1, 100, 100);
    // The ghost starts 2 px beside the player with powder and about 40 px from the other, so
    // simply going for the nearest would catch the wrong one.
    play.arena.items.push_back(make_ghost(62, 88, kNobody, 0));
    for (int frame = 0; frame < 200 && play.count(ItemKind::Ghost); ++frame) play.arena.update_objects(play.machine);
    EXPECT_EQ(play.count(ItemKind::Ghost), 0);
    EXPECT_EQ(play.arena.stats[1].ghost_catches, 1);
    EXPECT_EQ(play.arena.stats[0].ghost_catches, 0);
    EXPECT_EQ(prey.lives, 3) << "no life is lost in the pause";
}

TEST(ArenaHazards, SpikesKnockOutAndAShieldLetsGhostsOutOfSkullBlocks) {
    Play play;
    play.floor(160);
    play.arena.hazard.set(19, 44);  // x 96 to 103, just above the floor
    Player& spiked = play.seat(0, 100, 160);
    Player& shielded = play.seat(1, 150, 160);
    shielded.shield = 100;
    // Column 50 spans x 144 to 151 and so holds the shielded player at 150. The skull block lies
    // right under those feet, with its top at y 160.
    play.arena.hazard.set(19, 50);
    play.arena.skull_blocks = {{144, 160, 0}};
    play.arena.hazards_step();
    EXPECT_EQ(spiked.out, 1);
    EXPECT_EQ(shielded.out, 0);
    ASSERT_EQ(play.count(ItemKind::Ghost), 1);
    // The ghost's tag names the player whose shield let it out. The block's timer goes from 0 to
    // 300 in the same step, which marks this block as just used.
    EXPECT_EQ(play.arena.items[0].tag, 1);
    EXPECT_EQ(play.arena.skull_blocks[0].timer, 300);
}

/// A trapdoor two blocks wide in the floor at x 64 to 95, with its button at (150, 144).
struct TrapPlay : Play {
    static constexpr int kWidth = 4;  // grid columns

    TrapPlay() {
        floor(160);
        // The trap's column and row count blocks, not cells: column 20 and row 10 are cell column
        // 40 and cell row 20, or x 64 and y 160.
        arena.trap_col = 20;
        arena.trap_width = 2;
        arena.trap_row = 10;
        arena.button_x = 150;
        arena.button_y = 144;
        for (int row = 20; row < kRows; ++row)
            for (int column = 40; column < 40 + kWidth; ++column) {
                // The word depends on the cell's place, so that a shift to the next column or row
                // shows up when the door shuts. Row 20, column 41 gives 0x8000 | 0x140 | 0x29 =
                // 0x8169, with bit 15 set because the shut door is solid.
                const u16 word = static_cast<u16>(0x8000 | (row << 4) | column);
                show_word(machine.vdp, {row, column}, word);
                // The two lists run in step, row by row from the left, with one entry for each
                // cell. They are the contents that shutting has to put back.
                arena.trap_words.push_back(word);
                arena.trap_solid.push_back(1);
            }
        test::put_backdrop(arena, kPlain);
    }

    // Compares the name table and the solid grid, as a door could look shut and still let players
    // fall through, or the reverse.
    bool shut_as_found() const {
        for (int row = 20; row < kRows; ++row)
            for (int column = 40; column < 40 + kWidth; ++column)
                if (shown_word(machine.vdp, {row, column}) != (0x8000 | (row << 4) | column) ||
                    !arena.solid.get(row, column))
                    return false;
        return true;
    }
};

TEST(ArenaTraps, TheTrapdoorOpensStaysOpenTwoHundredFortyFramesAndWaitsForAClearColumn) {
    TrapPlay play;
    // x 149 is 1 px left of the button's edge at 150 and must not press it. The accepted press is
    // what puts the trap in its opening state, so the loop below depends on it.
    EXPECT_FALSE(play.arena.press_button(149, 150));
    EXPECT_TRUE(play.arena.press_button(158, 150));
    int frames = 0;
    while (play.arena.trap_state == TrapState::Opening) {
        play.arena.apply_block_edits(play.machine);
        ++frames;
    }
    EXPECT_EQ(frames, 3 * TrapPlay::kWidth);
    EXPECT_FALSE(play.arena.solid_at(70, 170));
    EXPECT_EQ(play.word_at(64, 160), kPlain[0]);
    EXPECT_EQ(play.word_at(72, 168), kPlain[3]);

    frames = 0;
    while (play.arena.trap_state == TrapState::Open) {
        play.arena.apply_block_edits(play.machine);
        ++frames;
    }
    EXPECT_EQ(frames, kTrapOpenFrames);

    // This player is inside the hole, and cell (21, 41) of the hole is marked as under the shower.
    // Shutting must wait for the first and wipe the second.
    Player& waiting = play.seat(0, 66, 170);
    play.arena.shower.set(21, 41);
    for (int frame = 0; frame < 30; ++frame) play.arena.apply_block_edits(play.machine);
    EXPECT_EQ(play.arena.trap_timer[1], 0);
    waiting.x = 200;
    frames = 0;
    while (play.arena.trap_state == TrapState::Shutting) {
        play.arena.apply_block_edits(play.machine);
        ++frames;
    }
    // The full 12 frames, three for each of four columns, are counted from the moment the player
    // leaves, so the 30 frames of waiting moved nothing.
    EXPECT_EQ(frames, 3 * TrapPlay::kWidth);
    EXPECT_TRUE(play.shut_as_found());
    EXPECT_FALSE(play.arena.shower.get(21, 41));
}

TEST(ArenaTraps, ACrusherKeepsItsTimesAndLeavesTheNameTableAsItFoundIt) {
    Play play;
    test::put_backdrop(play.arena, kPlain);
    play.arena.crusher_shaft = {0x0110, 0x0111, 0x0112, 0x0113};
    play.arena.crusher_head = {0x0120, 0x0121, 0x0122, 0x0123};
    play.arena.crushers = {{.col = 20, .pos = 1}};
    play.arena.crusher_reach[20] = 5;
    Arena::put_block_tiles(play.machine, 1, 20, play.arena.crusher_head);
    for (int row = 2; row <= 5; ++row) Arena::put_block_tiles(play.machine, row, 20, kPlain);
    // Taken after the head and the cells below it are drawn, so the comparison at the end covers
    // all of video memory as the crusher found it.
    const tss::Vram before = play.machine.vdp.vram;
    Crusher& crusher = play.arena.crushers[0];

    Player& player = play.seat(0, 72, 32);
    play.arena.step_crushers(play.machine);
    EXPECT_EQ(crusher.state, Crusher::State::Waiting) << "nobody above row 4 sets it off";
    player.y = 100;

    // Records the run as pairs of a state and the frames spent in it. The crusher begins in
    // Waiting, so the loop may stop on that state only once something has been recorded; the last
    // pair is then the single frame of its return.
    std::vector<std::pair<Crusher::State, int>> states;
    for (int frame = 0; frame < 200 && (states.empty() || crusher.state != Crusher::State::Waiting); ++frame) {
        play.arena.step_crushers(play.machine);
        if (states.empty() || states.back().first != crusher.state) states.push_back({crusher.state, 0});
        ++states.back().second;
        if (crusher.state == Crusher::State::Down) {
            EXPECT_EQ(crusher.pos, 4);
        }
    }
    const std::vector<std::pair<Crusher::State, int>> expected{{Crusher::State::Falling, 16},
                                                               {Crusher::State::Down, 40},
                                                               {Crusher::State::Rising, 30},
                                                               {Crusher::State::Waiting, 1}};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(crusher.pos, 1);
    // The next wait is random, from 180 to 359 frames, so only its range can be checked.
    EXPECT_GE(crusher.timer, 180);
    EXPECT_LT(crusher.timer, 360);
    EXPECT_TRUE(play.machine.vdp.vram == before);
    EXPECT_FALSE(play.arena.solid_at(72, 40));
}

TEST(ArenaTraps, TheShowerKeepsItsTimesAndLeavesTheNameTableAsItFoundIt) {
    Play play;
    test::put_backdrop(play.arena, kPlain);
    play.arena.shower_col0 = 40;
    play.arena.shower_col1 = 43;
    play.arena.shower_row = 2;
    // One frame of waiting is left, so the first step already belongs to the warning and the
    // counts start with no leading Waiting entry.
    play.arena.shower_timer = 1;
    show_word(play.machine.vdp, {5, 41}, 0x0155);  // a pipe in the band, which the water runs behind
    const tss::Vram before = play.machine.vdp.vram;

    std::vector<std::pair<ShowerState, int>> states;
    for (int frame = 0; frame < 600; ++frame) {
        play.arena.step_shower(play.machine);
        if (states.empty() || states.back().first != play.arena.shower_state)
            states.push_back({play.arena.shower_state, 0});
        ++states.back().second;
        if (play.arena.shower_state == ShowerState::Holding) {
            EXPECT_TRUE(play.arena.shower_at(64, 100));
            // The pipe's cell is inside the band, in column 41, but does not count as shower,
            // while the open cell at (64, 100) does.
            EXPECT_FALSE(play.arena.shower.get(5, 41));
        }
        // Stops on the first frame of the fifth state, hence the 1 for Waiting. The four states
        // before it last 401 frames together, well within the limit of 600.
        if (states.size() == 5) break;
    }
    const std::vector<std::pair<ShowerState, int>> expected{{ShowerState::Warning, 75},
                                                            {ShowerState::Falling, 110},
                                                            {ShowerState::Holding, 150},
                                                            {ShowerState::Receding, 66},
                                                            {ShowerState::Waiting, 1}};
    EXPECT_EQ(states, expected);
    EXPECT_GE(play.arena.shower_timer, 600);
    EXPECT_LT(play.arena.shower_timer, 1200);
    EXPECT_TRUE(play.machine.vdp.vram == before);
    EXPECT_FALSE(play.arena.shower_sound);
    EXPECT_TRUE(play.arena.sounds.empty()) << "the shower's sound was stopped while it waited";
}

// Puts a cloud in the sky, moving right at 0.6 px a frame, with the given number of frames left
// before it may strike.
void drifting(Arena& arena, float x, int timer) {
    arena.storm = true;
    arena.storm_x = x;
    arena.storm_y = 12;
    arena.storm_vx = 0.6f;
    arena.storm_state = StormState::Drifting;
    arena.storm_timer = timer;
}

TEST(ArenaStorm, TheBoltStopsAtTheFloorAndStrikesOnceWhileThePlayerIsHurt) {
    Play play;
    play.floor(160);
    Arena& arena = play.arena;
    drifting(arena, 100, 1);
    // The cloud moves once before it strikes, from 100 to 100.6, and the bolt falls 12 px to the
    // right of that, at 112.6, exactly where the player stands.
    Player& player = play.seat(0, 112.6f, 160);
    for (int frame = 0; frame < 60 && arena.storm_state != StormState::Fading; ++frame) play.arena.step_storm();
    EXPECT_EQ(arena.bolt_depth, 16);  // (112.6, 160) is the first solid cell below the cloud
    EXPECT_EQ(arena.bolt, 16);
    // The loop runs on until the bolt fades, so the player is under it for several steps. Only one
    // life goes, since a hurt player is not struck again.
    EXPECT_EQ(player.lives, 2);
    EXPECT_GT(player.hurt, 0);

    Play late;
    Arena& leaving = late.arena;
    // The strike is due at once, but x 230 is already past the limit, so the cloud drifts on until
    // it is away and gets a new random wait of 420 to 899 frames.
    drifting(leaving, 230, 0);
    for (int frame = 0; frame < 100 && leaving.storm_state == StormState::Drifting; ++frame) leaving.step_storm();
    EXPECT_EQ(leaving.storm_state, StormState::Away) << "no strike beyond x 224";
    EXPECT_GE(leaving.storm_timer, 420);
    EXPECT_LT(leaving.storm_timer, 900);
}

TEST(ArenaEnemies, ABikeRunsDownAllButTheSpikyOnes) {
    struct Case {
        const char* what;
        Ride ride;
        Enemy::Kind kind;
        bool defeated;
        const char* old_rule = nullptr;
    };
    const Case cases[] = {
        {"a bike runs a walker down", Ride::Bike, Enemy::Kind::Walker, true},
        {"a spiky one hurts the biker", Ride::Bike, Enemy::Kind::Spiky, false},
        {"a boat is no weapon", Ride::Boat, Enemy::Kind::Walker, false},
        {"under the earlier rule a walker hurts the biker", Ride::Bike, Enemy::Kind::Walker, false,
         "VO_ARENA_BIKE_OLD"},
    };
    for (const Case& c : cases) {
        // Filled before Play is built, so the switch holds for the whole case, and dropped at the
        // end of the pass, so it does not reach into another case.
        std::optional<base::SwitchOverride> old_rule;
        if (c.old_rule) old_rule.emplace(c.old_rule);
        Play play;
        play.floor(160);
        play.arena.enemies = {{.kind = c.kind, .x = 100, .y = 160, .vx = 0.5f}};
        Player& player = play.seat(0, 104, 160);
        player.ride = c.ride;
        play.arena.step_enemies();
        EXPECT_EQ(play.arena.enemies[0].dead, c.defeated ? kEnemyAway : 0) << c.what;
        EXPECT_EQ(player.lives, c.defeated ? 3 : 2) << c.what;
    }

    Play edge;
    // The walker at 96 has only 7 px of floor ahead. Turning round uses up its step: the speed
    // changes sign and x stays at 96.
    edge.floor(160, 0, 44);  // up to x 103
    edge.arena.enemies = {{.kind = Enemy::Kind::Walker, .x = 96, .y = 160, .vx = 0.5f}};
    edge.arena.step_enemies();
    EXPECT_EQ(edge.arena.enemies[0].vx, -0.5f);
    EXPECT_EQ(edge.arena.enemies[0].x, 96);
}

// The expected top is the feet minus the bottom of the lowest piece, with pieces 8 px high.
// Offsets 0 and 8 give 101 - (8 + 8) = 85, offsets -24 and -16 give 101 - (-16 + 8) = 109, and
// without pieces the top is the feet at 101.
TEST(ArenaEnemies, TheDefeatPictureStandsOnTheFeetOfTheEnemysFrame) {
    struct Case {
        const char* what;
        int frames;             ///< in the walker's table
        std::vector<int> rows;  ///< y offsets of the frame's pieces
        int top;                ///< of the picture, for feet at 101
    };
    const Case cases[] = {
        {"two pieces, the frame of the animation", 2, {0, 8}, 85},
        {"a count of 0 counts as one frame", 0, {0, 8}, 85},
        {"every piece above the feet", 2, {-24, -16}, 109},
        {"no pieces", 2, {}, 101},
    };
    for (const Case& c : cases) {
        Play play;
        play.arena.rom = Bytes(0x10000);
        Bytes& rom = play.arena.rom;
        constexpr u32 kTable = 0x8286, kFirst = 0x9000, kSecond = 0x9100;  // a walker moving right
        // The table is a count followed by addresses with the low byte first.
        rom[kTable] = static_cast<u8>(c.frames);
        rom[kTable + 1] = kFirst & 0xFF, rom[kTable + 2] = kFirst >> 8;
        rom[kTable + 3] = kSecond & 0xFF, rom[kTable + 4] = kSecond >> 8;
        // The walker's anim_frame of 3 is taken modulo the count: with two frames 3 mod 2 = 1
        // picks the second layout, and a count of 0, treated as 1, picks the first. Only the
        // layout expected to be read is filled in.
        const u32 layout = c.frames == 0 ? kFirst : kSecond;
        rom[layout] = static_cast<u8>(c.rows.size());
        // The offsets start at the layout's third byte, after the count and one byte left at 0.
        // Negative ones are stored as bytes, -24 as 0xE8, and must be read back with their sign.
        for (std::size_t i = 0; i < c.rows.size(); ++i) rom[layout + 2 + i] = static_cast<u8>(c.rows[i]);
        play.arena.frame = 300;
        Enemy walker{.kind = Enemy::Kind::Walker, .x = 60.5f, .y = 100.5f, .vx = 0.5f, .anim_frame = 3};
        play.arena.enemy_defeated(walker);
        EXPECT_EQ(walker.dead, kEnemyAway) << c.what;
        EXPECT_EQ(walker.defeat_frame, 300) << c.what;
        // x 60.5 rounds to 61, and the picture starts 8 px to the left of that.
        EXPECT_EQ(walker.defeat_x, 53) << c.what;  // halves round away from 0
        EXPECT_EQ(walker.defeat_y, c.top) << c.what;
    }
}

TEST(ArenaTiles, TheLevelsAnimationIsCopiedEveryEighteenFrames) {
    Play play;
    Bytes& rom = play.arena.rom;
    rom.assign(0x15000, 0);
    rom[0x156D] = 0xEC;  // level 1 animates four frames of three tiles
    rom[0x156E] = 0x15;
    for (int frame = 0; frame < 4; ++frame) {
        rom[0x1638 + 2 * frame] = 0;
        rom[0x1639 + 2 * frame] = static_cast<u8>(0x80 + frame);  // bank 5 seen at 0x8000 + 0x100 x frame
        // Bank 5 starts at 5 x 0x4000 = 0x14000 in the ROM. Three tiles of 32 bytes make the 96
        // bytes, filled with 1 to 4 so that a byte in video memory tells which frame was copied.
        std::fill_n(rom.begin() + 0x14000 + 0x100 * frame, 96, static_cast<u8>(frame + 1));
    }
    play.arena.level = 1;
    // Reads the last of the 96 bytes, so a copy that stops short is noticed; the byte after it is
    // checked below to catch one that runs over.
    const auto shown = [&] { return play.machine.vdp.vram[0x09E0 + 95]; };
    for (int call = 0; call < 17; ++call) play.arena.animate_tiles(play.machine);
    EXPECT_EQ(shown(), 0);
    play.arena.animate_tiles(play.machine);
    // The first copy brings the second frame, not the first. Three more periods go through 3 and 4
    // and back to 1.
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(play.machine.vdp.vram[0x09E0 + 96], 0);
    for (int call = 0; call < 3 * 18; ++call) play.arena.animate_tiles(play.machine);
    EXPECT_EQ(shown(), 1);

    // Level 18 has no animation here: after a full period the old picture is still shown, where
    // level 1 would have moved on to 2.
    play.arena.level = 18;
    for (int call = 0; call < 18; ++call) play.arena.animate_tiles(play.machine);
    EXPECT_EQ(shown(), 1);
}

TEST(ArenaItems, TheHighItemLiesOnALedgeAndComesBackAfterItsWait) {
    base::SwitchOverride high{"VO_HIGH_ITEM", "0"};
    Play play;
    play.arena.frame = 60;
    // Three spots are at the usual height of 160 and one is 60 px above them, so that is the
    // ledge.
    play.arena.spots = {{0, 160}, {50, 160}, {120, 100}, {100, 160}};
    play.arena.place_high_item();
    ASSERT_EQ(play.arena.items.size(), 1u);
    const Item& item = play.arena.items[0];
    EXPECT_EQ(item.kind, ItemKind::BigFist);
    EXPECT_EQ(item.x, 120);
    EXPECT_EQ(item.y, 100);
    EXPECT_EQ(item.tag, kHighItemTag);

    // While the old item is still listed with its time run out, the call only sets a wait of one
    // frame. With the item gone, the next call uses up that wait and places a new one.
    play.arena.items[0].timer = 0;
    play.arena.place_high_item();
    EXPECT_EQ(play.arena.high_wait, 1);
    play.arena.items.clear();
    play.arena.place_high_item();
    EXPECT_EQ(play.arena.items.size(), 1u);

    Play flat;
    flat.arena.frame = 60;
    // A spot just 10 px above the other is no ledge. Nothing is placed, and the wait of 30 puts
    // off the next search.
    flat.arena.spots = {{0, 160}, {50, 150}};
    flat.arena.place_high_item();
    EXPECT_TRUE(flat.arena.items.empty());
    EXPECT_EQ(flat.arena.high_wait, 30);
}

}  // namespace
}  // namespace game
