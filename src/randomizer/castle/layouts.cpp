// The catalogue of castle room layouts, one for each room kind, the fallback for a room that none of them suits,
// and the weighted choice of a room's kind.
#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/castle/room_layout.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/kinds.h"
#include "randomizer/schedule.h"

namespace stagegen {
namespace {

// Builds the inside of a castle room from a kind number, and falls back to one of four plain
// designs when no kind works out. A kind is drawn by next_kind, which in the present design passes
// the try's counts to pick_room_kind; lay_by_kind then hands it to lay_kind, which calls the one
// function that sets the blocks. A layout stands only if the room can then be crossed, otherwise
// the room is restored and another kind may be drawn. The try's record in castle.current carries
// the last kind, the counts and the used layouts from room to room, so the order in which rooms
// are laid affects later choices.
const base::Switch kCastleTraps{"VO_CASTLE_TRAPS", base::Switch::each_time};

constexpr int kLayoutTries = 4;
constexpr int kFinalePit[] = {block::kFinalePoolTop, block::kShowerWater, block::kFinalePoolBottom};

// The three blocks stand for rows 9, 10 and 11 of a pit in lay_pit_row. All must be hazards in
// this level's table, and the top one must not be solid, or the pits are made of the ordinary
// floor hazard instead.
bool finale_pit_blocks(const Castle& castle) {
    const BlockTable& table = castle.table();
    return castle.level == kFinaleSlot && !table.solid(kFinalePit[0]) &&
           std::ranges::all_of(kFinalePit, [&](int block) { return table.flag(block) == kFlagHazard; });
}

// The layouts by kind. Each returns false when the castle lacks a block that it needs.

bool lay_own_layout(Layout& layout) {
    Castle& castle = layout.castle;
    const auto& own = castle.source.own_layouts;
    std::vector<int> choices;
    for (int i = 0; i < std::ssize(own); ++i) {
        // The design is tested first, so own_used is read only in the present design, where it
        // needs one entry for each own layout. The earlier design may repeat a layout.
        if (!castle.switches.present_design() || !castle.current.own_used[i]) choices.push_back(i);
    }
    if (choices.empty()) return false;
    const int chosen = choices[layout.below(static_cast<int>(choices.size()))];
    // Marked before lay_by_kind has tested the room, so a later pick in this try passes over the
    // layout even if the test then fails.
    if (castle.switches.present_design()) castle.current.own_used[chosen] = 1;
    paste_room_inside(layout.cells(), own[chosen], layout.coin());
    layout.clear_doors(7);
    return true;
}

// Pillars one column wide start at column 4 and follow each other by two or three columns, which
// gives three or four of them, such as 4, 7, 10 or 4, 6, 9, 11.
bool lay_pillars(Layout& layout) {
    const int wall = layout.blocks().wall;
    int tallest = 0, tallest_column = 4;
    for (int column = 4; column < 12;) {
        layout.set(10, column, wall);
        int height = 1;
        if (layout.coin()) {
            layout.set(9, column, wall);
            height = 2;
        }
        // Strictly greater, so the leftmost of equally tall pillars keeps the box. The first
        // pillar always replaces the starting values.
        if (height > tallest) tallest = height, tallest_column = column;
        column += 2 + (layout.coin() ? 1 : 0);
    }
    // Leaves three rows between pillar and box: a pillar of height 2 has its top in row 9 and the
    // box in row 5, one of height 1 has them in rows 10 and 6.
    layout.set_if_background(7 - tallest, tallest_column, block::kQuestionBox);
    return true;
}

// Raises the floor by two rows and sinks a pit into it, with the hazard in row 10 and open space
// in row 9. The first coin moves the pit one column to the right, the second widens it by one.
bool lay_spiked_floor(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    if (blocks.floor_hazard == kNoBlock) return false;
    const int a = layout.coin() ? 1 : 0;
    const int b = layout.coin() ? 1 : 0;
    for (int column = 4; column <= 11; ++column) {
        const bool pit = base::within(column, 6 + a, 7 + a + b);
        layout.set(10, column, pit ? blocks.floor_hazard : blocks.wall);
        layout.set(9, column, pit ? blocks.background : blocks.wall);
    }
    layout.set(5, 5 + layout.below(6), block::kQuestionBox);
    return true;
}

bool lay_split_room(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    if (blocks.second_wall == kNoBlock) return false;
    const int column = 6 + layout.below(3);
    // The dividing column runs through all inside rows. At columns 6 to 8 it never touches the
    // ledges, which end at column 4 and begin again at column 11.
    layout.cells().fill(spanning(1, 10, column, column), blocks.second_wall);
    layout.row_if_background(6, 2, 4, blocks.wall);
    layout.row_if_background(6, 11, 13, blocks.wall);
    layout.set(5, 3, block::kStarBox);
    layout.set(5, 12, block::kQuestionBox);
    return true;
}

// Each row is one column shorter at both ends than the one below it, so the sides climb in single
// steps. The box hangs over the middle with rows 5 and 6 between it and the top.
bool lay_mound(Layout& layout) {
    layout.row_if_background(10, 3, 12, layout.blocks().wall);
    layout.row_if_background(9, 4, 11, layout.feature);
    layout.row_if_background(8, 5, 10, layout.feature);
    layout.row_if_background(7, 6, 9, layout.feature);
    layout.set(4, 7 + (layout.coin() ? 1 : 0), block::kQuestionBox);
    return true;
}

bool lay_shelf(Layout& layout) {
    const bool keep = layout.coin();
    // Mirrors a column within the 16 of a screen: 1 becomes 14 and 6 becomes 9, so one set of
    // numbers serves a shelf on either side.
    const auto column = [&](int c) { return keep ? c : 15 - c; };
    const int wall = layout.blocks().wall;
    for (int c = 1; c <= 6; ++c) layout.set(5, column(c), wall);
    constexpr int kBoxes[] = {block::kStarBox, block::kStarBox, block::kQuestionBox, block::kStarBox};
    for (int i = 0; i < 4; ++i) layout.set(4, column(2 + i), kBoxes[i]);
    // Columns 9 and 10 mirror to 6 and 5, so the mirrored pair is written out to keep the lower
    // column first.
    layout.row_if_background(8, keep ? 9 : 5, keep ? 10 : 6, wall);
    return true;
}

bool lay_spike_steps(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    // Only the castle level has this layout. The present design does not offer it in the finale,
    // but the earlier design can draw it in any level, and the refusal then leads to the fallback.
    if (layout.castle.level != kCastleSlot || blocks.floor_hazard == kNoBlock) return false;
    layout.set_row(10, 4, 11, blocks.floor_hazard);
    // Four ledges two columns wide, two rows above the hazard, with single open columns at 5, 8
    // and 11.
    for (const int first : {3, 6, 9, 12}) layout.row_if_background(8, first, first + 1, blocks.wall);
    return true;
}

bool lay_block_of_boxes(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    if (blocks.second_wall == kNoBlock) return false;
    const int r = layout.below(3);
    // The solid block has to come before the boxes, which replace its middle four cells. That
    // leaves two rows of it above them, one row below and one column on either side. With r = 2
    // the block covers columns 7 to 10 and the boxes columns 8 and 9.
    layout.cells().fill(spanning(6, 10, 5 + r, 8 + r), blocks.second_wall);
    layout.set(8, 6 + r, block::kQuestionBox);
    layout.set(9, 7 + r, block::kQuestionBox);
    layout.set(8, 7 + r, block::kStarBox);
    layout.set(9, 6 + r, block::kStarBox);
    layout.row_if_background(5, 5 + r, 8 + r, blocks.wall);
    return true;
}

bool lay_spike_bed(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    if (blocks.floor_hazard == kNoBlock) return false;
    layout.set_row(10, 3, 12, blocks.floor_hazard);
    // The pillars overwrite the hazard row laid just before, which leaves hazards at columns 3 and
    // 4, 7 and 8, and 11 and 12.
    for (const int column : {5, 6, 9, 10}) layout.cells().fill(spanning(9, 10, column, column), blocks.wall);
    layout.set(6, 8, block::kQuestionBox);
    return true;
}

bool lay_bridge(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    const bool odd = layout.coin();
    for (int i = 0; i < 9; ++i) {
        const int column = odd ? 3 + i : 12 - i;
        // The middle block, column 7 or 8 by direction, is of the second wall when the castle has
        // one. The question box is set right above it.
        layout.set(6, column, i == 4 && blocks.second_wall != kNoBlock ? blocks.second_wall : blocks.wall);
    }
    if (odd) {
        layout.set(5, 4, block::kStarBox);
        layout.set(5, 10, block::kStarBox);
        layout.set(5, 7, block::kQuestionBox);
        // A step just past the open end of the bridge, which stops at column 11 here and at column
        // 4 in the mirrored form.
        layout.row_if_background(8, 12, 13, blocks.wall);
    } else {
        layout.set(5, 11, block::kStarBox);
        layout.set(5, 5, block::kStarBox);
        layout.set(5, 8, block::kQuestionBox);
        layout.row_if_background(8, 2, 3, blocks.wall);
    }
    return true;
}

bool lay_pit_row(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    const bool finale_pits = finale_pit_blocks(layout.castle);
    // The finale's pits need no floor hazard, so a castle without one is turned away only when
    // those blocks are unfit too.
    if (blocks.floor_hazard == kNoBlock && !finale_pits) return false;
    layout.cells().fill(spanning(9, 10, 3, 12), blocks.wall);
    int x = 4 + (layout.coin() ? 1 : 0);
    for (int pit = 0; pit < 3 && x < 11; ++pit) {
        int width = 2;
        // A third column is considered only up to x = 9, so no pit passes column 11 and column 12
        // stays wall. At x = 10 the pit is columns 10 and 11.
        if (12 - x >= 3 && layout.coin()) width = 3;
        for (int column = x; column < x + width; ++column) {
            if (finale_pits) {
                layout.set(9, column, kFinalePit[0]);
                layout.set(10, column, kFinalePit[1]);
                // These pits go one row deeper than the ordinary ones, below the inside rows 1 to
                // 10.
                layout.set(11, column, kFinalePit[2]);
            } else {
                layout.set(9, column, blocks.background);
                layout.set(10, column, blocks.floor_hazard);
            }
        }
        if (blocks.treasure != kNoBlock && layout.below(3) == 0) layout.set(6, x + 1, blocks.treasure);
        // Leaves one or two columns of wall between pits. Starting at 4, widths of 2 with the
        // narrow gap give pits at 4, 7 and 10; widths of 3 give only 4 and 8, since the next would
        // start at 12.
        x += width + 1 + (layout.coin() ? 1 : 0);
    }
    return true;
}

bool lay_rough_floor(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    int height = 0;
    for (int column = 3; column <= 12; ++column) {
        // The height changes by at most one from column to column and stays between 0 and 2, so
        // the floor never rises by more than a single block at a time.
        height = std::clamp(height - 1 + layout.below(3), 0, 2);
        if (height >= 1) layout.set(10, column, blocks.wall);
        if (height >= 2) layout.set(9, column, blocks.wall);
    }
    for (int column = 2; column <= 13; ++column) {
        // Two columns in five get nothing from the ceiling. The others get one to three blocks,
        // down to row 3 at the lowest.
        if (layout.below(5) < 2) continue;
        const int reach = layout.below(3);
        layout.cells().fill(spanning(1, 1 + reach, column, column), blocks.wall);
    }
    const bool two = layout.coin();
    if (blocks.treasure == kNoBlock) return true;
    int wanted = two ? 2 : 1;
    // The ten attempts bound the search, so a crowded room can end with fewer treasures than
    // wanted, or none.
    for (int attempt = 0; attempt < 10 && wanted > 0; ++attempt) {
        const int column = 4 + layout.below(8);
        const int row = layout.coin() ? 6 : 5;
        // Both the cell and the one above it must be free, so a treasure neither replaces a block
        // nor lies directly under one, an earlier treasure included.
        if (layout.cells().get(row, column) != blocks.background ||
            layout.cells().get(row - 1, column) != blocks.background) {
            continue;
        }
        layout.set(row, column, blocks.treasure);
        --wanted;
    }
    return true;
}

bool lay_ladder_ledge(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    const bool odd = layout.coin();
    layout.set_row(6, odd ? 1 : 10, odd ? 5 : 14, blocks.wall);
    const int ladder = odd ? 6 : 9;
    // The castle level has a block of its own for the ladder's top, level with the ledge;
    // elsewhere the same block runs from row 6 to row 10. The ladder adjoins the ledge's inner end
    // in both cases.
    if (layout.castle.level == kCastleSlot) {
        layout.set(6, ladder, block::kCastleLadderTop);
        layout.cells().fill(spanning(7, 10, ladder, ladder), blocks.exempt);
    } else {
        layout.cells().fill(spanning(6, 10, ladder, ladder), blocks.exempt);
    }
    if (blocks.treasure != kNoBlock) {
        layout.set(5, odd ? 2 : 13, blocks.treasure);
        layout.set(5, odd ? 4 : 11, blocks.treasure);
    }
    layout.set(5, odd ? 3 : 12, block::kStarBox);
    return true;
}

bool lay_spiked_pillars(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    if (blocks.floor_hazard == kNoBlock) return false;
    layout.set_row(10, 3, 12, blocks.floor_hazard);
    int x = 4 + (layout.coin() ? 1 : 0);
    // A smaller row is higher up. Starting from kRows makes the first pillar count whatever its
    // height.
    int tallest_top = kRows, tallest_column = x;
    do {
        const int top = layout.coin() ? 9 : 8;
        layout.cells().fill(spanning(top, 10, x, x + 1), blocks.wall);
        if (top < tallest_top) tallest_top = top, tallest_column = x;
        // One or two columns of hazard stay between pillars. The last can start at column 11 at
        // most, so its second column is 12, where the hazard row ends.
        x += 3 + (layout.coin() ? 1 : 0);
    } while (x < 12);
    // Three rows lie between pillar and treasure: a top in row 8 puts the treasure in row 4.
    if (blocks.treasure != kNoBlock) layout.set(tallest_top - 4, tallest_column, blocks.treasure);
    return true;
}

bool lay_ceiling_spikes(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    if (blocks.ceiling_hazard == kNoBlock) return false;
    for (int column = 2; column <= 13; ++column) {
        // Spikes hang only under solid ceiling, so an opening in row 0 keeps the cell below it
        // clear.
        if (layout.table().solid(layout.cells().get(0, column))) layout.set(1, column, blocks.ceiling_hazard);
    }
    const int r = layout.below(3);
    layout.set_row(8, 5 + r, 8 + r, blocks.second_wall != kNoBlock ? blocks.second_wall : blocks.wall);
    layout.set(7, 6 + r + (layout.coin() ? 1 : 0), block::kQuestionBox);
    if (blocks.treasure != kNoBlock) {
        layout.set(10, 6 + r, blocks.treasure);
        layout.set(10, 7 + r, blocks.treasure);
    }
    return true;
}

bool lay_kind(Layout& layout, RoomKind kind) {
    // A range test, because kinds 5 and 6 have no enumerator and would otherwise reach the default
    // and become a shelf.
    if (kind >= RoomKind::kOwnLayout && kind <= RoomKind::kLastOwnLayout) return lay_own_layout(layout);
    switch (kind) {
        case RoomKind::kPillars: return lay_pillars(layout);
        case RoomKind::kSpikedFloor: return lay_spiked_floor(layout);
        case RoomKind::kSplitRoom: return lay_split_room(layout);
        case RoomKind::kMound: return lay_mound(layout);
        case RoomKind::kSpikeSteps: return lay_spike_steps(layout);
        case RoomKind::kBlockOfBoxes: return lay_block_of_boxes(layout);
        case RoomKind::kSpikeBed: return lay_spike_bed(layout);
        case RoomKind::kBridge: return lay_bridge(layout);
        case RoomKind::kPitRow: return lay_pit_row(layout);
        case RoomKind::kRoughFloor: return lay_rough_floor(layout);
        case RoomKind::kLadderLedge: return lay_ladder_ledge(layout);
        case RoomKind::kSpikedPillars: return lay_spiked_pillars(layout);
        case RoomKind::kCeilingSpikes: return lay_ceiling_spikes(layout);
        default: return lay_shelf(layout);
    }
}

// Uses only the wall, the room's feature block and fixed boxes, so it has no case to refuse. Its
// result is not put through the crossing test, so a change to these shapes must keep the room
// passable by itself.
void lay_fallback(Layout& layout) {
    const int wall = layout.blocks().wall;
    const int feature = layout.feature;
    switch (layout.below(4)) {
        case 0:
            layout.row_if_background(8, 3, 5, feature);
            layout.row_if_background(8, 10, 12, feature);
            layout.row_if_background(5, 6, 9, feature);
            layout.set(4, 6 + layout.below(4), block::kQuestionBox);
            break;
        case 1:
            layout.row_if_background(10, 5, 10, wall);
            layout.row_if_background(9, 6, 9, feature);
            layout.row_if_background(8, 7, 8, feature);
            layout.set(7, 7 + (layout.coin() ? 1 : 0), block::kQuestionBox);
            break;
        case 2:
            for (const int column : {4, 11}) {
                layout.set_if_background(9, column, wall);
                layout.set_if_background(10, column, wall);
            }
            layout.row_if_background(6, 6, 9, feature);
            layout.set(5, 6 + layout.below(4), block::kQuestionBox);
            break;
        default:
            layout.row_if_background(8, 2, 4, feature);
            layout.row_if_background(8, 11, 13, feature);
            layout.row_if_background(6, 6, 9, feature);
            layout.set(5, 7, block::kQuestionBox);
            layout.set(7, 3, block::kStarBox);
            layout.set(7, 12, block::kStarBox);
            break;
    }
}

}  // namespace

RoomKind next_kind(Layout& layout) {
    Castle& castle = layout.castle;
    // The earlier design draws kinds 2 to 16 evenly, without regard to what the try has already
    // used.
    if (!castle.switches.present_design()) return static_cast<RoomKind>(castle.rng.below(15) + 2);
    const CastleTry& grid = castle.current;
    // The generator's state goes in by reference, so each pick advances the castle's own
    // generator.
    return pick_room_kind(
        {layout.room.progress, grid.last_kind, grid.kind_counts, grid.own_used, castle.level, castle.rng.state});
}

// The present design tries the given kind and then up to three more from next_kind; the earlier
// design tries only the given one. Kinds below kOwnLayout lay nothing and go on to the fallback.
void lay_by_kind(Layout& layout, RoomKind kind) {
    Castle& castle = layout.castle;
    const bool present_design = castle.switches.present_design();
    for (int attempt = 0;;) {
        layout.room.kind = kind;
        bool laid = false;
        if (kind >= RoomKind::kOwnLayout && lay_kind(layout, kind)) {
            std::optional<StrictWalk> strict;
            // Held in an optional so that it exists only for a copied layout, and lasts until the
            // crossing test below has answered.
            if (present_design && kind == RoomKind::kOwnLayout) strict.emplace(castle);
            laid = layout.crossable();
        }
        if (laid) {
            if (present_design) {
                // Recorded only for a layout that stood. A kind that failed uses up none of its
                // allowance and may be drawn again at once.
                castle.current.last_kind = kind;
                ++count_of(castle.current.kind_counts, kind);
                if (kCastleTraps.present()) {
                    base::trace("castle room %d,%d: layout %d\n", layout.at.row, layout.at.column,
                                static_cast<int>(kind));
                }
            }
            return;
        }
        // Removes what the failed layout set before the next kind or the fallback builds on the
        // room.
        layout.restore();
        if (!present_design || ++attempt >= kLayoutTries) break;
        kind = next_kind(layout);
    }
    // The fallback is no layout of a kind, so its room is not taken for one, such as a room with a hazard floor.
    if (kind >= RoomKind::kOwnLayout) layout.room.kind = RoomKind::kNone;
    lay_fallback(layout);
}

RoomKind pick_room_kind(const KindChoice& choice) {
    struct Offer {
        RoomKind kind;
        int early;
        int late;
    };
    using enum RoomKind;
    const bool finale = choice.level == kFinaleSlot;
    // Each kind has a weight for early rooms and one for late rooms. With nothing used yet outside
    // the finale, the weights add up to 22 early and 29 late, and the four kinds with a hazard
    // floor rise from 2 of 22 to 12 of 29.
    const Offer offers[] = {{kOwnLayout, 4, 4},   {kPillars, 3, 1},       {kMound, 2, 1},
                            {kBridge, 2, 1},      {kShelf, 2, 1},         {kRoughFloor, finale ? 3 : 2, finale ? 3 : 2},
                            {kLadderLedge, 2, 2}, {kCeilingSpikes, 1, 2}, {kSpikedFloor, 1, 2},
                            {kSpikeBed, 0, 3},    {kSpikedPillars, 1, 3}, {kPitRow, 1, 3},
                            {kSpikeSteps, 0, 3},  {kSplitRoom, 1, 1}};
    const bool late = choice.progress >= 0.4;
    const bool own_left = std::ranges::count(choice.own_used, u8{0}) != 0;
    std::vector<std::pair<RoomKind, int>> list;
    for (const Offer& offer : offers) {
        const int count = count_of(choice.kind_counts, offer.kind);
        if (offer.kind == choice.previous_kind) continue;
        // An own layout may appear three times in a try, while one is still unused; the other
        // kinds twice.
        if (offer.kind == kOwnLayout ? (!own_left || count >= 3) : count >= 2) continue;
        // Their early weight is 0, so they could not be picked anyway, but if left alone in the
        // list they would make the total 0 and the remainder below a division by zero.
        if ((offer.kind == kSpikeBed || offer.kind == kSpikeSteps) && !late) continue;
        if (offer.kind == kSpikeSteps && finale) continue;
        list.emplace_back(offer.kind, late ? offer.late : offer.early);
    }
    // Drawn before the list is looked at, so a call always takes exactly one number from the
    // generator.
    const u32 r = static_cast<u32>(rng_next(choice.state));
    // Every kind used up: kinds 8 to 16, the block of boxes among them although it is never offered.
    if (list.empty()) return static_cast<RoomKind>(static_cast<int>(kPillars) + static_cast<int>(r % 9));
    int total = 0;
    for (const auto& [kind, weight] : list) total += weight;
    int t = static_cast<int>(r % static_cast<u32>(total));
    for (const auto& [kind, weight] : list) {
        // Each kind owns as many values of t as its weight. With pillars at 3 and a mound at 2, t
        // = 0 to 2 gives pillars and t = 3 or 4 the mound. As t starts below the total, the loop
        // always returns.
        t -= weight;
        if (t < 0) return kind;
    }
    return list.back().first;
}

}  // namespace stagegen
