#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/castle/parts.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/kinds.h"
#include "randomizer/schedule.h"
#include "randomizer/walk/reach_map.h"

namespace stagegen {
namespace {

const base::Switch kCastleTraps{"VO_CASTLE_TRAPS", base::Switch::each_time};
const base::Switch kTrapsStill{"VO_TRAPS_STILL", base::Switch::each_time};

constexpr int kLayoutTries = 4;
constexpr int kFinalePit[] = {block::kFinalePoolTop, block::kShowerWater, block::kFinalePoolBottom};
constexpr int kDoorColumns[] = {1, 2, 13, 14};

/// A room's layout in the making, with the blocks it may use.
struct Layout {
    Castle& castle;
    Cell at;
    CastleRoom& room;
    BlockGrid saved;
    int feature = kNoBlock;

    BlockGrid& cells() { return room.cells; }
    const CastleBlocks& blocks() const { return castle.blocks(); }
    const BlockTable& table() const { return castle.table(); }
    Rng& rng() { return castle.rng; }
    bool coin() { return rng().coin(); }
    int below(int n) { return rng().below(n); }

    void set(int row, int column, int block) { room.cells.set(row, column, block); }
    void set_row(int row, int first, int last, int block) { room.cells.fill(spanning(row, row, first, last), block); }
    void set_if_background(int row, int column, int block) {
        if (room.cells.get(row, column) == blocks().background) room.cells.set(row, column, block);
    }
    void row_if_background(int row, int first, int last, int block) {
        for (int column = first; column <= last; ++column) set_if_background(row, column, block);
    }
    void restore() { room.cells = saved; }

    /// The room check of a layout, a hazard or a box.
    bool crossable() const {
        return room_crossable(room.cells, table()) &&
               (castle.switches.design_old || trap_walk_passes(castle, at, room.cells));
    }
    bool trap_room_holds() const {
        return room_crossable(room.cells, table()) && trap_walk_passes(castle, at, room.cells);
    }
    void clear_doors(int top) {
        for (const int column : kDoorColumns) room.cells.fill(spanning(top, 10, column, column), blocks().background);
    }
};

/// The settings that the walk test uses while one of the game's trap rooms is tried.
class StrictWalk {
public:
    explicit StrictWalk(Castle& castle) : castle_(castle) {
        castle_.all_solid = true;
        castle_.jump_height = 2;
    }
    ~StrictWalk() {
        castle_.all_solid = false;
        castle_.jump_height = 3;
    }
    StrictWalk(const StrictWalk&) = delete;
    StrictWalk& operator=(const StrictWalk&) = delete;

private:
    Castle& castle_;
};

bool try_trap_room(Layout& layout, int game_room) {
    Castle& castle = layout.castle;
    const GameRoom& source = castle.source.rooms[game_room];
    const bool present_design = castle.switches.present_design();
    const bool traces = kCastleTraps.present();
    paste_room_inside(layout.cells(), source.cells);
    bool doors_cleared = false;
    {
        std::optional<StrictWalk> strict;
        if (present_design) {
            for_each_cell(spanning(8, 10, 0, kScreenColumns - 1), [&](int row, int column) {
                if (std::ranges::count(kDoorColumns, column) &&
                    layout.table().breakable(layout.cells().get(row, column))) {
                    layout.set(row, column, layout.blocks().background);
                }
            });
            strict.emplace(castle);
        }
        if (!layout.trap_room_holds()) {
            layout.clear_doors(7);
            doors_cleared = true;
        }
        if (doors_cleared && !layout.trap_room_holds()) {
            strict.reset();
            if (traces) {
                base::trace("castle room %d,%d: the game's trap room %d not crossable\n", layout.at.row,
                            layout.at.column, game_room);
            }
            layout.restore();
            return false;
        }
    }
    const bool traps_still = kTrapsStill.present();
    castle.current.trap_used[game_room] = 1;
    layout.room.trap_room = game_room;
    Entries entries = screen_entries(layout.room.list);
    for (const ObjectEntry& entry : screen_entries(source.list)) {
        if (entry.kind == kind::kCaptive) continue;
        const bool guard = entry.kind == 0x16 || entry.kind == 0x17;
        if (doors_cleared && guard && (entry.x < 64 || entry.x >= 192)) continue;
        if (traps_still && (base::within(entry.kind, 0x11, 0x14) || guard)) continue;
        entries.push_back(entry);
    }
    set_screen_entries(layout.room.list, entries);
    if (traces) base::trace("castle room %d,%d: the game's trap room %d\n", layout.at.row, layout.at.column, game_room);
    layout.room.kind = kTrapRoomKind;
    return true;
}

/// Whether the room tries the game's trap rooms, and which.
std::vector<int> trap_candidates(Layout& layout, std::vector<int> shuffled) {
    const CastleTry& grid = layout.castle.current;
    if (!layout.castle.switches.present_design()) {
        if (shuffled.empty() || layout.below(100) >= 80) return {};
        return shuffled;
    }
    std::erase_if(shuffled, [&](int room) { return grid.trap_used[room] != 0; });
    if (layout.room.side_depth != 0) return {};
    const bool before_last = layout.room.path_index == grid.path_length() - 2 && layout.room.path_index != 0;
    if (before_last) return shuffled;
    return layout.below(100) <= 14 + static_cast<int>(50 * layout.room.progress) ? shuffled : std::vector<int>{};
}

bool treasure_room_fits(Layout& layout, int door) {
    const BlockTable& table = layout.table();
    const int exempt = layout.castle.exempt();
    const int start = kBottomRow * kScreenColumns + door;
    const std::vector<int> reach = room_reach_cells(layout.cells(), table, exempt, start);
    if (reach.empty()) return false;
    return std::ranges::all_of(reach, [&](int cell) {
        return std::ranges::count(room_reach_cells(layout.cells(), table, exempt, cell), start) != 0;
    });
}

void build_treasure_room(Layout& layout, bool left_door, int door) {
    const CastleBlocks& blocks = layout.blocks();
    const int wall = blocks.second_wall != kNoBlock ? blocks.second_wall : blocks.wall;
    const int treasure = blocks.treasure != kNoBlock ? blocks.treasure : blocks.background;
    BlockGrid& cells = layout.cells();
    cells.fill(spanning(1, 10, 1, 14), blocks.background);
    cells.fill(left_door ? spanning(6, 10, 10, 13) : spanning(6, 10, 2, 5), wall);
    cells.fill(left_door ? spanning(8, 10, 11, 12) : spanning(8, 10, 3, 4), treasure);
    layout.set(5, left_door ? 11 : 4, block::kStarBox);
    layout.set(5, left_door ? 12 : 3, block::kQuestionBox);
    if (layout.coin()) {
        layout.set(10, left_door ? 7 : 8, blocks.wall);
        layout.set(10, left_door ? 8 : 7, blocks.wall);
        layout.set(9, left_door ? 8 : 7, blocks.wall);
    }
    if (blocks.floor_hazard == kNoBlock || layout.room.progress <= 0.4) return;
    const Cell spike{10, left_door ? 5 : 10};
    if (layout.coin()) cells.set(spike, blocks.floor_hazard);
    if (!room_round_trip(cells, layout.table(), layout.castle.exempt(), door)) cells.set(spike, blocks.background);
}

void lay_treasure_side_room(Layout& layout) {
    Castle& castle = layout.castle;
    const bool left_door = castle.current.exits_of(layout.at).left;
    const int door = left_door ? 1 : 14;
    std::vector<int> candidates;
    for (int i = 0; i < std::ssize(castle.source.treasure_rooms); ++i) {
        if (!castle.current.treasure_used[i]) candidates.push_back(i);
    }
    castle.rng.shuffle(candidates);
    if (candidates.size() > 3) candidates.resize(3);
    bool accepted = false;
    if (layout.below(3) != 0) {
        for (const int candidate : candidates) {
            for (const bool mirrored : {false, true}) {
                paste_room_inside(layout.cells(), castle.source.treasure_rooms[candidate], mirrored);
                layout.cells().fill(spanning(7, 10, door, door), layout.blocks().background);
                const int inner = left_door ? 2 : 13;
                layout.cells().fill(spanning(7, 10, inner, inner), layout.blocks().background);
                if (treasure_room_fits(layout, door)) {
                    castle.current.treasure_used[candidate] = 1;
                    accepted = true;
                    break;
                }
                layout.restore();
            }
            if (accepted) break;
        }
    }
    if (!accepted) build_treasure_room(layout, left_door, door);
    layout.room.kind = kTreasureRoomKind;
}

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
        if (!castle.switches.present_design() || !castle.current.own_used[i]) choices.push_back(i);
    }
    if (choices.empty()) return false;
    const int chosen = choices[layout.below(static_cast<int>(choices.size()))];
    if (castle.switches.present_design()) castle.current.own_used[chosen] = 1;
    paste_room_inside(layout.cells(), own[chosen], layout.coin());
    layout.clear_doors(7);
    return true;
}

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
        if (height > tallest) tallest = height, tallest_column = column;
        column += 2 + (layout.coin() ? 1 : 0);
    }
    layout.set_if_background(7 - tallest, tallest_column, block::kQuestionBox);
    return true;
}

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
    layout.cells().fill(spanning(1, 10, column, column), blocks.second_wall);
    layout.row_if_background(6, 2, 4, blocks.wall);
    layout.row_if_background(6, 11, 13, blocks.wall);
    layout.set(5, 3, block::kStarBox);
    layout.set(5, 12, block::kQuestionBox);
    return true;
}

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
    const auto column = [&](int c) { return keep ? c : 15 - c; };
    const int wall = layout.blocks().wall;
    for (int c = 1; c <= 6; ++c) layout.set(5, column(c), wall);
    constexpr int kBoxes[] = {block::kStarBox, block::kStarBox, block::kQuestionBox, block::kStarBox};
    for (int i = 0; i < 4; ++i) layout.set(4, column(2 + i), kBoxes[i]);
    layout.row_if_background(8, keep ? 9 : 5, keep ? 10 : 6, wall);
    return true;
}

bool lay_spike_steps(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    if (layout.castle.level != kCastleSlot || blocks.floor_hazard == kNoBlock) return false;
    layout.set_row(10, 4, 11, blocks.floor_hazard);
    for (const int first : {3, 6, 9, 12}) layout.row_if_background(8, first, first + 1, blocks.wall);
    return true;
}

bool lay_block_of_boxes(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    if (blocks.second_wall == kNoBlock) return false;
    const int r = layout.below(3);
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
    for (const int column : {5, 6, 9, 10}) layout.cells().fill(spanning(9, 10, column, column), blocks.wall);
    layout.set(6, 8, block::kQuestionBox);
    return true;
}

bool lay_bridge(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    const bool odd = layout.coin();
    for (int i = 0; i < 9; ++i) {
        const int column = odd ? 3 + i : 12 - i;
        layout.set(6, column, i == 4 && blocks.second_wall != kNoBlock ? blocks.second_wall : blocks.wall);
    }
    if (odd) {
        layout.set(5, 4, block::kStarBox);
        layout.set(5, 10, block::kStarBox);
        layout.set(5, 7, block::kQuestionBox);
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
    if (blocks.floor_hazard == kNoBlock && !finale_pits) return false;
    layout.cells().fill(spanning(9, 10, 3, 12), blocks.wall);
    int x = 4 + (layout.coin() ? 1 : 0);
    for (int pit = 0; pit < 3 && x < 11; ++pit) {
        int width = 2;
        if (12 - x >= 3 && layout.coin()) width = 3;
        for (int column = x; column < x + width; ++column) {
            if (finale_pits) {
                layout.set(9, column, kFinalePit[0]);
                layout.set(10, column, kFinalePit[1]);
                layout.set(11, column, kFinalePit[2]);
            } else {
                layout.set(9, column, blocks.background);
                layout.set(10, column, blocks.floor_hazard);
            }
        }
        if (blocks.treasure != kNoBlock && layout.below(3) == 0) layout.set(6, x + 1, blocks.treasure);
        x += width + 1 + (layout.coin() ? 1 : 0);
    }
    return true;
}

bool lay_rough_floor(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    int height = 0;
    for (int column = 3; column <= 12; ++column) {
        height = std::clamp(height - 1 + layout.below(3), 0, 2);
        if (height >= 1) layout.set(10, column, blocks.wall);
        if (height >= 2) layout.set(9, column, blocks.wall);
    }
    for (int column = 2; column <= 13; ++column) {
        if (layout.below(5) < 2) continue;
        const int reach = layout.below(3);
        layout.cells().fill(spanning(1, 1 + reach, column, column), blocks.wall);
    }
    const bool two = layout.coin();
    if (blocks.treasure == kNoBlock) return true;
    int wanted = two ? 2 : 1;
    for (int attempt = 0; attempt < 10 && wanted > 0; ++attempt) {
        const int column = 4 + layout.below(8);
        const int row = layout.coin() ? 6 : 5;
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
    int tallest_top = kRows, tallest_column = x;
    do {
        const int top = layout.coin() ? 9 : 8;
        layout.cells().fill(spanning(top, 10, x, x + 1), blocks.wall);
        if (top < tallest_top) tallest_top = top, tallest_column = x;
        x += 3 + (layout.coin() ? 1 : 0);
    } while (x < 12);
    if (blocks.treasure != kNoBlock) layout.set(tallest_top - 4, tallest_column, blocks.treasure);
    return true;
}

bool lay_ceiling_spikes(Layout& layout) {
    const CastleBlocks& blocks = layout.blocks();
    if (blocks.ceiling_hazard == kNoBlock) return false;
    for (int column = 2; column <= 13; ++column) {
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

bool lay_kind(Layout& layout, int kind) {
    switch (kind) {
        case 4:
        case 5:
        case 6:
        case 7: return lay_own_layout(layout);
        case 8: return lay_pillars(layout);
        case 9: return lay_spiked_floor(layout);
        case 10: return lay_split_room(layout);
        case 11: return lay_mound(layout);
        case 13: return lay_spike_steps(layout);
        case 14: return lay_block_of_boxes(layout);
        case 15: return lay_spike_bed(layout);
        case 16: return lay_bridge(layout);
        case 17: return lay_pit_row(layout);
        case 18: return lay_rough_floor(layout);
        case 19: return lay_ladder_ledge(layout);
        case 20: return lay_spiked_pillars(layout);
        case 21: return lay_ceiling_spikes(layout);
        default: return lay_shelf(layout);
    }
}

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

int next_kind(Layout& layout) {
    Castle& castle = layout.castle;
    if (!castle.switches.present_design()) return castle.rng.below(15) + 2;
    const CastleTry& grid = castle.current;
    return pick_room_kind(
        {layout.room.progress, grid.last_kind, grid.kind_counts, grid.own_used, castle.level, castle.rng.state});
}

void lay_by_kind(Layout& layout, int kind) {
    Castle& castle = layout.castle;
    const bool present_design = castle.switches.present_design();
    for (int attempt = 0;;) {
        layout.room.kind = kind;
        bool laid = false;
        if (kind >= 4 && lay_kind(layout, kind)) {
            std::optional<StrictWalk> strict;
            if (present_design && kind == kTrapRoomKind) strict.emplace(castle);
            laid = layout.crossable();
        }
        if (laid) {
            if (present_design) {
                castle.current.last_kind = kind;
                ++castle.current.kind_counts[kind];
                if (kCastleTraps.present()) {
                    base::trace("castle room %d,%d: layout %d\n", layout.at.row, layout.at.column, kind);
                }
            }
            return;
        }
        layout.restore();
        if (!present_design || ++attempt >= kLayoutTries) break;
        kind = next_kind(layout);
    }
    // The fallback is no layout of a kind, so its room is not taken for one, such as a room with a hazard floor.
    if (kind >= 4) layout.room.kind = kNoKind;
    lay_fallback(layout);
}

}  // namespace

int pick_room_kind(const KindChoice& choice) {
    struct Offer {
        int kind;
        int early;
        int late;
    };
    const bool finale = choice.level == kFinaleSlot;
    const Offer offers[] = {
        {4, 4, 4},  {8, 3, 1},  {11, 2, 1}, {16, 2, 1}, {12, 2, 1}, {18, finale ? 3 : 2, finale ? 3 : 2},
        {19, 2, 2}, {21, 1, 2}, {9, 1, 2},  {15, 0, 3}, {20, 1, 3}, {17, 1, 3},
        {13, 0, 3}, {10, 1, 1}};
    const bool late = choice.progress >= 0.4;
    const bool own_left = std::ranges::count(choice.own_used, u8{0}) != 0;
    std::vector<std::pair<int, int>> list;
    for (const Offer& offer : offers) {
        const int count = choice.kind_counts[offer.kind];
        if (offer.kind == choice.previous_kind) continue;
        if (offer.kind == 4 ? (!own_left || count >= 3) : count >= 2) continue;
        if ((offer.kind == 15 || offer.kind == 13) && !late) continue;
        if (offer.kind == 13 && finale) continue;
        list.emplace_back(offer.kind, late ? offer.late : offer.early);
    }
    const u32 r = static_cast<u32>(rng_next(choice.state));
    if (list.empty()) return 8 + static_cast<int>(r % 9);
    int total = 0;
    for (const auto& [kind, weight] : list) total += weight;
    int t = static_cast<int>(r % static_cast<u32>(total));
    for (const auto& [kind, weight] : list) {
        t -= weight;
        if (t < 0) return kind;
    }
    return list.back().first;
}

void lay_room_inside(Castle& castle, Cell at) {
    CastleRoom& room = castle.current.room(at);
    Layout layout{castle, at, room};
    const CastleBlocks& blocks = castle.blocks();
    layout.feature = blocks.wall;
    if (blocks.second_wall != kNoBlock && castle.rng.coin()) layout.feature = blocks.second_wall;
    layout.saved = room.cells;
    const int first_kind = next_kind(layout);

    std::vector<int> shuffled = castle.source.trap_rooms;
    castle.rng.shuffle(shuffled);
    if (castle.switches.present_design() && room.side_depth == 1) {
        lay_treasure_side_room(layout);
        return;
    }
    for (const int game_room : trap_candidates(layout, std::move(shuffled))) {
        if (try_trap_room(layout, game_room)) return;
    }
    lay_by_kind(layout, first_kind);
}

}  // namespace stagegen
