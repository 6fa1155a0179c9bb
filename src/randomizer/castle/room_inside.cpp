// The inside of a castle room that has neither a way up nor a way down: one of the game's own trap rooms, a treasure
// side room, or a layout of the catalogue.
#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/castle/room_layout.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/kinds.h"

namespace stagegen {
namespace {

const base::Switch kCastleTraps{"VO_CASTLE_TRAPS", base::Switch::each_time};
const base::Switch kTrapsStill{"VO_TRAPS_STILL", base::Switch::each_time};

// Pastes one of the game's rooms, tests it and, if need be, clears the doorways and tests again.
// On failure the saved cells are back, so the caller can try the next; on success the room is
// marked as used and takes over the source's objects.
bool try_trap_room(Layout& layout, int game_room) {
    Castle& castle = layout.castle;
    const GameRoom& source = castle.source.rooms[game_room];
    const bool present_design = castle.switches.present_design();
    const bool traces = kCastleTraps.present();
    paste_room_inside(layout.cells(), source.cells);
    bool doors_cleared = false;
    {
        // Lives only in this block, so the castle's usual walk settings are back before anything
        // else is laid. In the old design it stays empty and the test runs with those usual
        // settings.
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
        // The doorways are opened, from row 7 down, only if the room fails as pasted; the objects
        // below depend on whether that happened.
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
    // Starts from the objects the room already has, so the source's are added and replace none.
    Entries entries = screen_entries(layout.room.list);
    for (const ObjectEntry& entry : screen_entries(source.list)) {
        if (entry.kind == kind::kCaptive) continue;
        const bool guard = entry.kind == 0x16 || entry.kind == 0x17;
        // With cleared doorways these objects stay away from the sides: x 63 and 192 are dropped,
        // 64 and 191 kept.
        if (doors_cleared && guard && (entry.x < 64 || entry.x >= 192)) continue;
        if (traps_still && (base::within(entry.kind, 0x11, 0x14) || guard)) continue;
        entries.push_back(entry);
    }
    set_screen_entries(layout.room.list, entries);
    if (traces) base::trace("castle room %d,%d: the game's trap room %d\n", layout.at.row, layout.at.column, game_room);
    layout.room.kind = RoomKind::kGameTrapRoom;
    return true;
}

/// Whether the room tries the game's trap rooms, and which.
std::vector<int> trap_candidates(Layout& layout, std::vector<int> shuffled) {
    const CastleTry& grid = layout.castle.current;
    if (!layout.castle.switches.present_design()) {
        // The old design tries the rooms 80 times in 100 and does not look at trap_used. An empty
        // list draws nothing.
        if (shuffled.empty() || layout.below(100) >= 80) return {};
        return shuffled;
    }
    std::erase_if(shuffled, [&](int room) { return grid.trap_used[room] != 0; });
    if (layout.room.side_depth != 0) return {};
    // The path room before the last tries whatever unused rooms are left, without a draw.
    const bool before_last = layout.room.path_index == grid.path_length() - 2 && layout.room.path_index != 0;
    if (before_last) return shuffled;
    // The chance grows with progress: at 0 the draws 0 to 14 pass, 15 in 100; at 0.5 the limit is
    // 39, which makes 40 in 100.
    return layout.below(100) <= 14 + static_cast<int>(50 * layout.room.progress) ? shuffled : std::vector<int>{};
}

// Each cell that can be reached from the door must also lead back to it, so that no spot in the
// room is a dead end. This takes one more search per reachable cell. An empty reach means that the
// walker cannot even stand at the door.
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

// The room for a right door mirrors the one for a left door, column c becoming 15 - c: the wall
// mass in columns 10 to 13 moves to 2 to 5. The treasure fills its core, below two rows of wall,
// and the boxes sit on top.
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
    // Half the time, adds two steps that rise toward the wall mass.
    if (layout.coin()) {
        layout.set(10, left_door ? 7 : 8, blocks.wall);
        layout.set(10, left_door ? 8 : 7, blocks.wall);
        layout.set(9, left_door ? 8 : 7, blocks.wall);
    }
    if (blocks.floor_hazard == kNoBlock || layout.room.progress <= 0.4) return;
    const Cell spike{10, left_door ? 5 : 10};
    if (layout.coin()) cells.set(spike, blocks.floor_hazard);
    // The hazard stays only if the walker can still return from wherever it gets. The fill above
    // left background in this cell, so writing that again undoes the hazard exactly.
    if (!room_round_trip(cells, layout.table(), layout.castle.exempt(), door)) cells.set(spike, blocks.background);
}

// Two times in three, tries up to 3 unused treasure rooms, each as it is and then mirrored.
// Otherwise, or if none fits, a room is built from the castle's own blocks.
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
                // The pasted room may have blocks where this one has its door, so the two columns
                // there are opened before the fit is tested.
                layout.cells().fill(spanning(7, 10, door, door), layout.blocks().background);
                const int inner = left_door ? 2 : 13;
                layout.cells().fill(spanning(7, 10, inner, inner), layout.blocks().background);
                if (treasure_room_fits(layout, door)) {
                    castle.current.treasure_used[candidate] = 1;
                    accepted = true;
                    break;
                }
                // Without this the next attempt would start from the failed room's cells.
                layout.restore();
            }
            if (accepted) break;
        }
    }
    if (!accepted) build_treasure_room(layout, left_door, door);
    layout.room.kind = RoomKind::kTreasureSideRoom;
}

}  // namespace

void lay_room_inside(Castle& castle, Cell at) {
    CastleRoom& room = castle.current.room(at);
    Layout layout{{castle, at, room}};
    const CastleBlocks& blocks = castle.blocks();
    layout.feature = blocks.wall;
    if (blocks.second_wall != kNoBlock && castle.rng.coin()) layout.feature = blocks.second_wall;
    // Must be taken before the first edit, as each failed attempt returns to this copy.
    layout.saved = room.cells;
    const RoomKind first_kind = next_kind(layout);

    std::vector<int> shuffled = castle.source.trap_rooms;
    // Shuffled before the branches, so these draws are spent even when a treasure room makes the
    // list needless.
    castle.rng.shuffle(shuffled);
    // Depth 1 is the dead end of a side branch. A side room of depth 2 falls through to
    // lay_by_kind, since trap_candidates gives it no rooms in this design.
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
