// The tracker's rules for dives, pots and merged readings, each against its earlier form, in the play that meets it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/switch.h"
#include "game_view.h"
#include "level_image.h"
#include "render/tile_word.h"
#include "render/track/tracker.h"
#include "support/player.h"

namespace test {
namespace {

using namespace render;
using namespace tss::pad;

constexpr int kBoatLevel = 5, kPotLevel = 3;
/// Level 5's surface: eight screens, the map of the level as it is decoded.
constexpr int kSurfaceWidth = 8 * kScreenColumns;
/// Columns of open water that a dive is given beyond its end.
constexpr int kEndColumns = 2 * kScreenColumns;

/// A dive's own map: the columns of screens up to its last one, and one more.
constexpr int dive_width(int across) { return (across + 1) * kScreenColumns; }

/// What a scene leaves behind, for the rules to be judged by.
struct Outcome {
    bool following = false;
    int camera_x = 0, camera_col = 0;
    int width = 0;       ///< of the followed map
    int game_x = 0;      ///< where the game says that the view is
    int lay_column = 0;  ///< the game's view column as a dive began
    bool known = false;  ///< whatever the scene asks of the map
};

Outcome outcome_of(const WideTracker& tracker) {
    return {tracker.following, tracker.camera_x, tracker.camera_col, tracker.map ? tracker.map->width : 0};
}

/// A level played picture by picture, with the tracker beside it.
struct Play {
    std::unique_ptr<tss::Machine> machine;
    WideTracker tracker;
    Place truth{};  ///< of the last picture

    explicit Play(int level, int dive_across = 3) : machine(playing_level(level)) { tracker.dive_across = dive_across; }
    u8 ram(u16 address) const { return machine->ram_at(address); }
    void step(u8 pads) {
        truth = true_camera(*machine);
        hold(*machine, pads);
        tracker.update(*machine);
    }
    /// As after a state loaded now: the tracker has seen nothing before this picture.
    Outcome load_state() const {
        WideTracker fresh;
        fresh.dive_across = tracker.dive_across;
        fresh.update(*machine);
        Outcome outcome = outcome_of(fresh);
        outcome.game_x = truth.x;
        return outcome;
    }
};

/// Sails on to the right, answering a text box, and jumps over the first sea stack when asked to.
u8 helm(const Play& play, int frame, bool jump) {
    constexpr int kJumpAt = 60;
    if (ram::mode_of(play.ram(ram::kGameState)) == ram::Mode::TextBox) return frame % 2 ? kButton2 : 0;
    const bool jumping = jump && frame >= kJumpAt && frame < kJumpAt + 6 && frame % 2 == 0;
    return jumping ? kRight | kButton1 : kRight;
}

/// Sails level 5 to the right until the boat is wrecked and the hero swims: on the sea stack in the first screen, or,
/// jumping over it, on the one in the third. Gives the view's column as the dive began.
int sail(Play& play, bool jump) {
    int lay_column = -1;
    for (int frame = 0; frame < 3000 && hero_byte(*play.machine, ram::entity::kState) != hero_state::kSwimming;
         ++frame) {
        play.step(helm(play, frame, jump));
        // From the frame that opens the way down, the game counts the dive's own screens.
        if (lay_column < 0 && (play.ram(ram::kScrollFlags) & ram::scroll::kDown)) lay_column = (play.truth.x + 7) / 8;
    }
    EXPECT_EQ(hero_byte(*play.machine, ram::entity::kState), hero_state::kSwimming);
    return lay_column;
}

Outcome wreck(bool jump, int dive_across = 3) {
    Play play{kBoatLevel, dive_across};
    const int lay_column = sail(play, jump);
    Outcome outcome = outcome_of(play.tracker);
    outcome.lay_column = lay_column;
    return outcome;
}

/// A state loaded just after the dive, where the lower row begins.
Outcome load_below_the_boat() {
    Play play{kBoatLevel};
    sail(play, false);
    // Until the way right is open again, and a picture more, for the game's own count of the view to hold.
    for (int frame = 0; frame < 100 && play.ram(ram::kScrollFlags) != ram::scroll::kRight; ++frame) play.step(kRight);
    play.step(kRight);
    EXPECT_EQ(play.ram(ram::kScreenRow), 1);
    return play.load_state();
}

/// A state loaded on the way down the pot, once all but the top row or two of the screen show the row below.
Outcome load_in_the_pot() {
    constexpr u8 kPowder = 2, kBeyondTheRocks = 200, kOverTheHole = 120;
    constexpr int kLowerTopRow = 21;
    Play play{kPotLevel};
    play.machine->ram_at(ram::kItemInUse) = kPowder;
    play.machine->ram_at(ram::kHero + ram::entity::kX) = kBeyondTheRocks;
    for (int frame = 0; frame < 300 && play.ram(ram::kScreenColumn) == 0; ++frame) play.step(kRight);
    for (int frame = 0; frame < 40; ++frame) play.step(0);
    play.machine->ram_at(ram::kHero + ram::entity::kX) = kOverTheHole + play.machine->vdp.regs.scroll_x();
    // Once on the way down, the game counts the lower row's screens.
    std::optional<Place> above;
    u8 hscroll = 0;
    for (int frame = 0; frame < 180 && play.machine->vdp.regs.scroll_y() / 8 < kLowerTopRow; ++frame) {
        play.step(kDown);
        if (play.ram(ram::kScreenColumn) == 0) continue;
        above = true_camera(*play.machine);
        hscroll = play.machine->vdp.regs.scroll_x();
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(play.ram(ram::kScrollFlags) & ram::scroll::kVertical);
    EXPECT_EQ(play.machine->vdp.regs.scroll_x(), hscroll) << "the pot goes straight down";
    Outcome outcome = play.load_state();
    outcome.game_x = above.value_or(Place{}).x;
    return outcome;
}

/// A state loaded while the game has already counted the next screen, which the view has not reached.
Outcome load_as_the_game_counts_ahead() {
    Play play{kBoatLevel};
    const auto counted_ahead = [&] {
        const int left = static_cast<u8>(-play.machine->vdp.regs.scroll_x()) >> 3;
        return play.ram(ram::kScreenColumn) > 0 && left > 23 && play.ram(ram::kNameTableColumn) < 16;
    };
    for (int frame = 0; frame < 200 && !counted_ahead(); ++frame) {
        play.step(helm(play, frame, true));
    }
    EXPECT_TRUE(counted_ahead());
    return play.load_state();
}

/// One screen, every cell of its own, with a bag at its right edge that the game takes, drawing the block there. Then
/// the level's block table moves, so the map followed so far is kept only provisionally, and is merged with a new
/// reading that has the bag.
Outcome merge_after_a_taken_bag() {
    // At block row 2, column 15: beyond the columns whose changes the map takes from the screen.
    constexpr int kBag = 47, kBagColumn = 30, kBagRow = 4;
    constexpr u16 kTakenWords = 0xD000;
    constexpr u16 kMovedTable = 0xA000;
    constexpr u16 kBagKind = 2 << 13;
    Image image;
    for (int corner = 0; corner < 4; ++corner) {
        image.put_word(banked_offset(kBlockBank, kBlockWords + 8 * kBag + 2 * corner), kBagKind | (4 * kBag + corner));
    }
    for (int block = 0; block < 256; ++block) {
        image.put_word(banked_offset(kBlockBank, kMovedTable + 2 * block), kBlockWords + 8 * block);
    }
    Bytes blocks{0xFF};  // a literal of 127 blocks, then one of 65
    for (int block = 0; block < kScreenBlocks; ++block) {
        if (block == 127) blocks.push_back(0xC1);
        blocks.push_back(static_cast<u8>(block));
    }
    blocks.push_back(0);
    const u16 screen = image.add(blocks);
    image.put_list(kFirst, {image.add_list({screen})});
    image.put_list(kSecond, {image.add_list({screen})});

    tss::Machine machine;
    machine.rom = std::move(image.rom);
    machine.ram_at(ram::kGameState) = ram::running(ram::Mode::Play);
    machine.ram_at(ram::kLevel) = 2;
    machine.ram_at(ram::kLastColumn) = 1;
    machine.ram_at(ram::kLayoutBank) = kLevelBank;
    machine.set_ram_word(ram::kRowTable, kFirst);
    machine.set_ram_word(ram::kColumnTable, kSecond);
    machine.set_ram_word(ram::kBlockTable, kBlockTable);
    tss::LineRecord& line = machine.vdp.lines[tss::kScreenHeight / 2];
    line.regs[1] = 0x40;
    line.regs[2] = 0x0E;
    const auto show = [&](int column, int row, u16 word) {
        const unsigned at = 0x3800 + 2 * (row * tss::kNameTableColumns + column);
        machine.vdp.frame_vram[at] = static_cast<u8>(word);
        machine.vdp.frame_vram[at + 1] = static_cast<u8>(word >> 8);
    };
    const auto show_block = [&](int column, int row, int block, u16 kind = 0) {
        for (int corner = 0; corner < 4; ++corner)
            show(column + corner % 2, row + corner / 2, kind | (4 * block + corner));
    };
    for (int block = 0; block < kScreenBlocks; ++block) {
        show_block(2 * (block % 16), 2 * (block / 16), block, block == kBag ? kBagKind : 0);
    }
    WideTracker tracker;
    const auto picture = [&] {
        tracker.update(machine);
        ++machine.vdp.frame_number;
    };
    picture();
    // Taken: the game draws the level's first block in its place.
    for (int corner = 0; corner < 4; ++corner) machine.set_ram_word(kTakenWords + 2 * corner, corner);
    machine.ram_at(ram::kBlockChangeRequest) = 0x80;
    machine.set_ram_word(ram::kBlockChangePlace, ram::kNameTableCopy + 2 * (kBagRow * 32 + kBagColumn));
    machine.set_ram_word(ram::kBlockChangeWords, kTakenWords);
    show_block(kBagColumn, kBagRow, 0);
    picture();
    machine.ram_at(ram::kBlockChangeRequest) = 0;
    EXPECT_FALSE(is_bag(tracker.map->cell(kBagColumn, kBagRow)));
    machine.set_ram_word(ram::kBlockTable, kMovedTable);
    picture();
    EXPECT_NE(tracker.candidate, 0) << "the provisional map gave way";

    Outcome outcome = outcome_of(tracker);
    outcome.known = tracker.map && is_bag(tracker.map->cell(kBagColumn, kBagRow));
    return outcome;
}

TEST(DiveRules, EachDiffersFromItsEarlierFormInThePlayThatMeetsIt) {
    using Check = std::function<void(const Outcome& now, const Outcome& old)>;
    const struct {
        const char* name;
        std::function<Outcome()> scene;
        Check check;
    } rules[]{
        {"VO_DIVE_LEFT_OLD", [] { return wreck(false); },
         [](const Outcome& now, const Outcome& old) {
             // A river that begins at column A < 32 gets 32 - A columns on its left; the old rule gives none.
             ASSERT_LT(now.lay_column, kScreenColumns);
             EXPECT_EQ(old.width, kSurfaceWidth);
             EXPECT_EQ(now.width, old.width + kScreenColumns - now.lay_column);
             EXPECT_EQ(now.camera_col, old.camera_col + kScreenColumns - now.lay_column);
         }},
        {"VO_RIVER_END_OLD", [] { return wreck(true); },
         [](const Outcome& now, const Outcome& old) {
             // Open water beyond the river's end; the old rule leaves the map as wide as the level.
             ASSERT_GE(now.lay_column, kScreenColumns);
             EXPECT_EQ(now.width, now.lay_column + dive_width(3) + kEndColumns);
             EXPECT_EQ(old.width, kSurfaceWidth);
         }},
        {"VO_BOAT_END_OLD", [] { return wreck(true, 4); },
         [](const Outcome& now, const Outcome& old) {
             // A boat's stretch of four screens: the old rule grows the map only to the dive's end, which the level
             // already reaches.
             ASSERT_LE(now.lay_column + dive_width(4), kSurfaceWidth);
             EXPECT_EQ(now.width, now.lay_column + dive_width(4) + kEndColumns);
             EXPECT_EQ(old.width, kSurfaceWidth);
         }},
        {"VO_DIVE_LOAD_OLD", load_below_the_boat,
         [](const Outcome& now, const Outcome& old) {
             // Found afresh in the lower row at a column below 32: open water is laid on the left up to 32.
             EXPECT_EQ(old.camera_x, old.game_x);
             ASSERT_LT(old.camera_col, kScreenColumns);
             EXPECT_EQ(now.camera_col, kScreenColumns);
             EXPECT_EQ(now.width, old.width + kScreenColumns - old.camera_col);
         }},
        {"VO_POT_AFRESH_OLD", load_in_the_pot,
         [](const Outcome& now, const Outcome& old) {
             // The row below is drawn from its start, wherever the pot is; only the pot's own scan finds the view.
             EXPECT_TRUE(now.following);
             EXPECT_EQ(now.camera_x, now.game_x);
             EXPECT_FALSE(old.following && old.camera_x == old.game_x) << old.camera_x;
         }},
        {"VO_GAME_COL_OLD", load_as_the_game_counts_ahead,
         [](const Outcome& now, const Outcome& old) {
             // Over open sea the search settles by the game's column, which the old rule takes a screen too far.
             EXPECT_TRUE(now.following);
             EXPECT_EQ(now.camera_x, now.game_x);
             EXPECT_NE(old.camera_x, old.game_x);
         }},
        {"VO_RETAIN_EDITS_OLD", merge_after_a_taken_bag,
         [](const Outcome& now, const Outcome& old) {
             // The bag that the game took stays taken in the merged map; with the old rule it comes back.
             EXPECT_FALSE(now.known);
             EXPECT_TRUE(old.known);
         }},
    };
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.name);
        const Outcome now = rule.scene();
        const base::SwitchOverride old_rule{rule.name};
        rule.check(now, rule.scene());
    }
}

}  // namespace
}  // namespace test
