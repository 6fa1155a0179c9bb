/*
 * Breaks blocks and boxes in the name table and later puts the boxes back. break_block reads the
 * block's words before overwriting them, because they tell both the debris picture and whether it
 * was a box. A box leaves `boxes` for the `box_returns` queue and its contents are released at
 * once. return_boxes restores it when its time has come and nothing stands in its place.
 */
#include "arena/rules/blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "arena/name_table.h"
#include "arena/rom_layout.h"
#include "arena/rules/hits.h"
#include "arena/rules/items.h"
#include "arena/rules/objects.h"
#include "base/numbers.h"

namespace game {
namespace {

using Item = Arena::Item;
using ItemKind = Arena::ItemKind;

// Counted from the ghost's appearance; until it has passed, question boxes give only items.
constexpr int kGhostWait = 1800;  ///< frames between two ghosts from question boxes
constexpr int kPoisonFrames = 60;
constexpr float kSameBox = 4;

/// What a question box holds, drawn evenly.
constexpr std::array kQuestionItems{
    ItemKind::Bracelet, ItemKind::Bracelet, ItemKind::Bracelet,   ItemKind::RiceBall,   ItemKind::RiceBall,
    ItemKind::RiceBall, ItemKind::OneUp,    ItemKind::Powder,     ItemKind::Powder,     ItemKind::CapsuleA,
    ItemKind::CapsuleA, ItemKind::CapsuleB, ItemKind::CapsuleB,   ItemKind::Cane,       ItemKind::Cane,
    ItemKind::Bike,     ItemKind::Bike,     ItemKind::Whirlskiff, ItemKind::Whirlskiff, ItemKind::RiceBall,
    ItemKind::BigFist,  ItemKind::BigFist,
};

// Starting speeds in the order of the pieces: upper left, upper right, lower left, lower right.
// The upper pair flies higher.
struct DebrisPiece {
    float vx, vy;
};
constexpr std::array<DebrisPiece, 4> kDebris{{{-1.2f, -3.2f}, {1.2f, -3.2f}, {-0.9f, -2.0f}, {0.9f, -2.0f}}};

/// By the first tile of the block: rock up to 12, brick from 124, else a box's picture.
Rubble rubble_of(u16 word) {
    // Only the low byte of the word is looked at, so 0x207C gives tile 124, which is brick.
    const int tile = word & 0xFF;
    return tile <= 12 ? Rubble::Rock : tile >= 124 ? Rubble::Brick : Rubble::Box;
}

void throw_debris(Arena& arena, Point middle, Rubble rubble) {
    for (int i = 0; i < 4; ++i) {
        Item piece;
        piece.kind = ItemKind::Debris;
        // Places the pieces 4 to each side of the middle: `i` of 3 lands right of it and below.
        piece.x = middle.x - 4 + static_cast<float>(8 * (i % 2));
        // NOLINTNEXTLINE(bugprone-integer-division): two pieces a row
        piece.y = middle.y - 4 + static_cast<float>(8 * (i / 2));
        piece.vx = kDebris[i].vx;
        piece.vy = kDebris[i].vy;
        piece.timer = 40;
        // For debris, `owner` carries the picture to draw and not a player's index.
        piece.owner = debris_picture(rubble);
        arena.items.push_back(piece);
    }
}

std::optional<BoxKind> box_kind(const Arena& arena, u16 top_left, u16 top_right) {
    std::optional<BoxKind> kind;
    for (int k = 0; k < 3; ++k)
        if (arena.box_words[k][0] == top_left && arena.box_words[k][1] == top_right) kind = static_cast<BoxKind>(k);
    return kind;
}

void add_box_item(Arena& arena, Point middle, ItemKind kind) {
    Item item;
    item.kind = kind;
    item.x = middle.x;
    // Starts a little above the middle and moves upwards, so the item pops out of the box.
    item.y = middle.y - 4;
    item.vy = -2.5f;
    item.timer = kBoxItemFrames;
    arena.items.push_back(item);
}

bool ghost_about(const Arena& arena) {
    // A ghost whose timer has run out no longer counts, even if it is still in the list.
    return std::any_of(arena.items.begin(), arena.items.end(),
                       [](const Item& item) { return item.kind == ItemKind::Ghost && item.timer > 0; });
}

void open_question_box(Arena& arena, Point middle, int breaker) {
    if (arena.frame >= arena.ghost_ready) {
        // One chance in four. A failed draw leaves ghost_ready as it was, so the next question box
        // may try again, and this one draws a second number for its item.
        if ((arena.next_random() & 3) == 0 && !ghost_about(arena)) {
            arena.ghost_ready = arena.frame + kGhostWait;
            arena.items.push_back(make_ghost(middle.x, middle.y, breaker, kNobody));
            return;
        }
    }
    // Chances come from repetition in the table of 22: the one-up stands there once, the rice ball
    // four times.
    add_box_item(arena, middle, kQuestionItems[arena.next_random() % kQuestionItems.size()]);
}

void open_box(Arena& arena, Point middle, BoxKind kind, int breaker) {
    switch (kind) {
        case BoxKind::Star:
            // The result is dropped, but the draw still moves the random sequence on; without it
            // later draws would come out differently.
            arena.next_random();
            add_box_item(arena, middle, ItemKind::Bag);
            break;
        case BoxKind::Question: open_question_box(arena, middle, breaker); break;
        case BoxKind::Skull:
            // Poison needs a breaker who is a player and near the box, so breaking one from more
            // than 40 away has no ill effect.
            if (breaker >= 0) {
                Arena::Player& player = arena.players[breaker];
                if (std::abs(player.x - middle.x) <= 40 && std::abs(player.y - 8 - middle.y) <= 40)
                    player.stun = kPoisonFrames;
            }
            break;
    }
}

/// Above water a broken block shows the game's empty block; under water, the stage's backdrop block.
BlockWords left_behind(const Arena& arena) {
    return arena.under_water ? arena.plain_block : arena.rom_block(rom_layout::kPlainBackdrop);
}

/// The block left behind is never breakable, whatever marks its words carry; only the name table keeps them.
void forget_breakable(Arena& arena, const tss::Vdp& vdp, Cell corner) {
    for (int quarter = 0; quarter < 4; ++quarter) {
        // A block is two by two cells, and each quarter is converted to its place on screen
        // because the grid is indexed by that.
        const Point place = screen_place(vdp, quarter_of(corner, quarter));
        arena.breakable.set(row_of(place.y), column_of(place.x), false);
    }
}

// Bodies count from 26 above the feet down to the feet. A box at height 100 is blocked by a player
// whose feet are between 92 and 134. Pickups block it too, so none is buried.
bool in_the_way(const Arena& arena, const Arena::Box& box) {
    for (const Arena::Player& player : arena.players)
        if (is_target(player) && std::abs(player.x - box.x) < 15 && player.y - 26 < box.y + 8 && player.y > box.y - 8)
            return true;
    for (const Item& item : arena.items)
        if (is_pickup(item.kind) && std::abs(item.x - box.x) < 16 && std::abs((item.y - 8) - box.y) < 16) return true;
    return false;
}

}  // namespace

// Takes a point on screen and returns true only if a block was broken there. Callers use the
// answer to stop trying further points.
bool Arena::break_block(tss::Machine& machine, float x, float y, int breaker) {
    const tss::Vdp& vdp = machine.vdp;
    const auto cell = table_cell(vdp, {row_of(y), column_of(x)});
    if (!cell || !is_breakable_word(name_word(vdp, *cell))) return false;
    // Any of the four cells leads to the upper left one by clearing the lowest bit: row 7, column
    // 5 gives row 6, column 4. The column is first wrapped into the table.
    const Cell corner{cell->row & ~1, base::floor_mod(cell->column, tss::kNameTableColumns) & ~1};
    const u16 top_left = name_word(vdp, corner), top_right = name_word(vdp, quarter_of(corner, 1));
    const Point place = screen_place(vdp, corner);
    const Point middle{place.x + 8, place.y + 8};

    replace_block(machine.vdp, corner, left_behind(*this));
    forget_breakable(*this, machine.vdp, corner);
    const Rubble rubble = rubble_of(top_left);
    queue_sound(rubble == Rubble::Rock ? sound::kBoxBreaks : sound::kBlockBreaks);
    throw_debris(*this, middle, rubble);

    const std::optional<BoxKind> kind = box_kind(*this, top_left, top_right);
    if (kind && breaker >= 0 && breaker < kPlayers) ++stats[breaker].boxes_broken;
    note_broken_block(middle, kind, breaker);
    // An ordinary block is gone for good; only boxes are queued to return.
    if (!kind) return true;
    const Box box{middle.x, middle.y, *kind};
    box_returns.push_back({box, frame + kBoxReturnFrames, corner.row, corner.column});
    // Compares within a tolerance, since the stored middle and the one worked out from the screen
    // place need not agree exactly.
    std::erase_if(boxes, [&](const Box& other) {
        return std::abs(other.x - middle.x) <= kSameBox && std::abs(other.y - middle.y) <= kSameBox;
    });
    open_box(*this, middle, *kind, breaker);
    return true;
}

void Arena::return_boxes(tss::Machine& machine) {
    for (std::size_t i = 0; i < box_returns.size();) {
        // A copy, because the entry is erased below while its box is still needed.
        const BoxReturn entry = box_returns[i];
        // A blocked box stays in the queue and is tried again each frame. `i` moves on only here,
        // as erasing shifts the next entry into the present place.
        if (frame < entry.frame || in_the_way(*this, entry.box)) {
            ++i;
            continue;
        }
        replace_block(machine.vdp, {entry.name_row, entry.name_column}, box_words[static_cast<int>(entry.box.kind)]);
        boxes.push_back(entry.box);
        box_returns.erase(box_returns.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace game
