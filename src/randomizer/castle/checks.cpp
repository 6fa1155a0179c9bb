/*
 * Judges a finished castle try. `check_castle` first counts creatures, hazards and empty rooms;
 * those counts never reject a try here. It then joins the rooms into one grid and asks two
 * questions of it: whether a reach map from the door touches the end room, and whether simulated
 * movement from the hero's start gets there, also out of the side rooms. The walk runs only when
 * the reach map succeeds, and failing either rejects the try.
 */
#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/castle/parts.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/kinds.h"
#include "randomizer/level/unpack.h"
#include "randomizer/schedule.h"
#include "randomizer/walk/checks.h"
#include "randomizer/walk/reach_map.h"
#include "randomizer/walk/simulate.h"

namespace stagegen {
namespace {

// Reports and traces, asked each time a try is checked.
const base::Switch kCheckWalkrun{"VO_CHECK_WALKRUN", base::Switch::each_time};
const base::Switch kCheckWeed{"VO_CHECK_WEED", base::Switch::each_time};
const base::Switch kCheckEmpty{"VO_CHECK_EMPTY", base::Switch::each_time};

const base::Switch kCastlePools{"VO_CASTLE_POOLS", base::Switch::each_time};
const base::Switch kCastleDebug{"VO_CASTLE_DEBUG", base::Switch::each_time};
const base::Switch kCastleMap{"VO_CASTLE_MAP", base::Switch::each_time};

// `has_creature` is only ever set to true here, so the caller must hand it in as false. Fixtures
// and bosses leave it alone, so a room with nothing else still counts as having no creature.
void count_entries(Castle& castle, Cell at, bool& has_creature) {
    CastleTry& grid = castle.current;
    CastleFacts& counts = grid.counts;
    const CastleRoom& room = grid.room(at);
    const BlockTable& table = castle.table();
    for (const ObjectEntry& entry : screen_entries(room.list)) {
        const int kind = entry.kind;
        if (is_trap_kind(kind)) {
            has_creature = true;
        } else if (is_fixture_kind(kind)) {
            if (kind == kind::kTreasure && at.column != 0 && at != grid.end_room &&
                !grid.above_end(at, castle.finale())) {
                ++counts.fixtures;
            }
        } else if (is_boss_kind(kind)) {
        } else if (is_hopper_kind(kind)) {
            has_creature = true;
            if (at.column != 0) ++counts.tall_creatures;
        } else {
            has_creature = true;
            if (kind == kind::kPatroller && at.column != 0 && !room.fliers_only) {
                const int gap = castle.source.patroller_gap;
                const int foot_y = entry.y + gap;
                const Cell foot{foot_y / 16, (entry.x + 8) / 16};
                const int block = room.cells.get(foot);
                const char* on = nullptr;
                // A foot at y 192 is past the twelve rows of 16 pixels, and from x 248 on its
                // column would be 16, past the last one, 15. Within those bounds a solid block
                // with another flag than `kFlagSolid` is reported as a box, which takes precedence
                // over a short run.
                if (foot_y < 192 && entry.x < 248 && table.solid(block) && table.flag(block) != kFlagSolid) {
                    ++counts.walkers_on_boxes;
                    on = "a box";
                } else if (flag4_surface_width(room.cells, table, foot.row, foot.column) < 3) {
                    ++counts.short_run_walkers;
                    on = "a short run";
                }
                if (on && kCheckWalkrun.present()) {
                    base::trace("walker on %s: seed %u stage %d room %d,%d x %d y %d\n", on, castle.seed,
                                castle.stage + 1, at.row, at.column, entry.x, entry.y);
                }
            }
            if (castle.finale() && kind == kind::kLeaper) {
                const int gap = std::max(castle.source.gap_of(kind::kLeaper), 8);
                const int foot_y = entry.y + gap;
                const int column = entry.x / 16;
                // The leaper must be over solid ground with water from its own row down to it.
                // With y 120 and a gap of 24 the foot is at 144: row 9 must be solid, and rows 7
                // and 8 must be open water other than the exempt block. A range without a single
                // row counts as dry.
                bool wet = base::within(foot_y, 16, 191) && table.solid(room.cells.get(foot_y / 16, column));
                const int first = entry.y < 16 ? 0 : entry.y / 16;
                wet = wet && first <= foot_y / 16 - 1;
                for (int row = first; row <= foot_y / 16 - 1 && wet; ++row) {
                    const int block = room.cells.get(row, column);
                    wet = !table.solid(block) && table.flag(block) == kFlagWater && block != castle.exempt();
                }
                if (!wet) {
                    ++counts.dry_weeds;
                    if (kCheckWeed.present()) {
                        base::trace("weed out of water: seed %u stage %d room %d,%d x %d y %d\n", castle.seed,
                                    castle.stage + 1, at.row, at.column, entry.x, entry.y);
                    }
                }
            }
        }
    }
}

void count_floor_hazards(Castle& castle, Cell at) {
    CastleTry& grid = castle.current;
    const CastleRoom& room = grid.room(at);
    const int hazard = castle.blocks().floor_hazard;
    int cells = 0;
    for_each_cell(spanning(1, kBottomRow, 0, kScreenColumns - 1), [&](int row, int column) {
        if (room.cells.get(row, column) != hazard) return;
        // A run of adjacent hazard cells counts once, by its leftmost cell: three in a row add 1.
        // That cell alone decides whether the run lies on a floor, since the others are skipped
        // here.
        if (column > 0 && room.cells.get(row, column - 1) == hazard) return;
        if (row == kBottomRow || castle.table().solid(room.cells.get(row + 1, column))) ++cells;
    });
    grid.counts.floor_hazard_cells += cells;
    ++grid.counts.rooms_looked_at;
    if (cells != 0) ++grid.counts.hazard_rooms;
}

void run_room_checks(Castle& castle) {
    CastleTry& grid = castle.current;
    grid.counts = {};
    const bool finale = castle.finale();
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.stride(); ++column) {
            const Cell at{row, column};
            const CastleRoom& room = grid.room(at);
            bool has_creature = false;
            // Column 0 is included, as `count_entries` sorts out by itself what to leave out for
            // it; the hazard and empty-room counts below are for columns 1 and up.
            count_entries(castle, at, has_creature);
            if (column == 0) continue;
            if (room.path_index >= 0 && !grid.is_entrance(at) && castle.blocks().floor_hazard != kNoBlock) {
                count_floor_hazards(castle, at);
            }
            const bool on_way = room.path_index >= 0 || room.side_depth > 0;
            // The exceptions follow those of `may_fill`, so a room that the filling steps pass
            // over is not held against the try. Rooms with `fliers_only` are the difference: they
            // are still expected to have a creature.
            if (on_way && !grid.is_entrance(at) && !has_creature && at != grid.end_room && !room.shower &&
                !grid.above_end(at, finale)) {
                ++grid.counts.empty_rooms;
                if (kCheckEmpty.present()) {
                    base::trace("room with no creature: seed %u stage %d room %d,%d (%s)\n", castle.seed,
                                castle.stage + 1, row, column, room.side_depth > 0 ? "side" : "way");
                }
            }
        }
    }
    if (!finale || !kCastlePools.present()) return;
    for (int i = 0; i < std::ssize(grid.rooms); ++i) {
        const BlockGrid& cells = grid.rooms[i].cells;
        for_each_cell(spanning(1, kBottomRow, 0, kScreenColumns - 1), [&](int row, int column) {
            const int above = cells.get(row - 1, column);
            if (cells.get(row, column) != block::kFinalePoolBottom || above == block::kShowerWater ||
                above == block::kFinalePoolBottom)
                return;
            base::trace("pool: seed %u stage %d room %d,%d y %d x %d alone\n", castle.seed, castle.stage + 1,
                        i / grid.stride(), i % grid.stride(), row, column);
        });
    }
}

/// The whole castle's blocks as one grid.
BlockGrid castle_cells(const CastleTry& grid) {
    std::vector<BlockGrid> rooms;
    for (const CastleRoom& room : grid.rooms) rooms.push_back(room.cells);
    return assemble_rooms(rooms, grid.stride());
}

bool reach_check(Castle& castle, const BlockGrid& cells) {
    const CastleTry& grid = castle.current;
    const BlockTable& table = castle.table();
    const Mask solid = mask_of(cells, [&](int block) { return table.blocking(block); });
    const Mask hazard = mask_of(cells, [&](int block) { return table.flag(block) == kFlagHazard; });
    int start = -1;
    // The bottom row of the second row of rooms, since the start room lies in row 1. The start is
    // the first column of the room beside it, from 2 on, with a solid floor and two open cells
    // above.
    constexpr int kDoorRow = 2 * kRows - 1;
    for (int c = 2; c <= 15 && start < 0; ++c) {
        const int column = kScreenColumns + c;
        if (solid.get(kDoorRow, column) && !solid.get(kDoorRow - 1, column) && !solid.get(kDoorRow - 2, column)) {
            start = solid.index(kDoorRow, column);
        }
    }
    // Without a floor at the door, nobody gets in: the map must not pick a start of its own.
    Mask reached(solid.rows, solid.columns);
    if (start >= 0) reached = reached_cells(reach_map(solid, hazard, start), solid);
    // Used by the trace alone; the end room decides the result.
    int rooms_reached = 0;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 1; column <= grid.columns; ++column) rooms_reached += enters(reached, {row, column});
    }
    const bool end_reached = enters(reached, grid.end_room);
    if (kCastleDebug.present()) {
        const RoomExits& door = grid.exits_of({1, 1});
        base::trace(
            "castle try %d: %dx%d, Grumok at %d,%d: %d of %d rooms got to; the door's room: right %d up %d "
            "down %d\n",
            grid.number, grid.columns, grid.rows, grid.end_room.row, grid.end_room.column, rooms_reached,
            grid.columns * grid.rows, door.right, door.up, door.down);
    }
    if (kCastleMap.present() && kCastleMap.number(-1) == grid.number) {
        for (int row = 0; row < cells.rows; ++row) {
            std::string line;
            for (int column = 0; column < cells.columns; ++column) {
                const int at = solid.index(row, column);
                // Earlier letters win over later ones, so a hazard cell that was reached shows as
                // `o`.
                line += at == start         ? 'S'
                        : reached.cells[at] ? 'o'
                        : hazard.cells[at]  ? '^'
                        : solid.cells[at]   ? '#'
                                            : '.';
            }
            base::trace("%s\n", line.c_str());
        }
    }
    return end_reached;
}

bool walk_checks(Castle& castle, const BlockGrid& cells) {
    const CastleTry& grid = castle.current;
    const MoveMap map{.cells = cells, .table = castle.table(), .enclosed = true, .exempt_block = castle.exempt()};
    const Terrain terrain{map};
    const auto walk_from = [&](Cell start) { return simulate_moves(map, terrain, start, {}).reached; };
    // The start position is a cell of the start room, and that room is in row 1, column 0 of the
    // castle; so only the row is shifted, by one room's height.
    const Cell hero = start_cell(level_start(castle.rom, castle.level));
    const Mask reached = walk_from({kRows + hero.row, hero.column});
    const bool through = enters(reached, grid.end_room);
    const bool debug = kCastleDebug.present();
    if (debug) base::trace("castle try %d: %s on foot\n", grid.number, through ? "got through" : "not got through");
    if (!through) return false;
    // A side room the hero can get into must also let him out. The second walk starts from the
    // reached cell farthest from the room's opening: with the left side open and cells reached in
    // columns 3 to 12, it starts in column 12; otherwise the smallest column is taken.
    for (const Cell side : grid.side_rooms) {
        const Area area = room_area(side);
        std::optional<Cell> from;
        const bool left_open = grid.exits_of(side).left;
        for_each_cell(spanning(0, kBottomRow, 1, 14), [&](int row, int column) {
            if (!reached.get(area.top + row, area.left + column)) return;
            if (!from || (left_open ? column > from->column : column < from->column)) from = Cell{row, column};
        });
        // No cell in columns 1 to 14 was reached, so there is nowhere to be stuck.
        if (!from) continue;
        if (enters(walk_from({area.top + from->row, area.left + from->column}), grid.end_room)) continue;
        if (debug) {
            base::trace("castle try %d: stuck in side room %d,%d from %d,%d\n", grid.number, side.column, side.row,
                        from->row, from->column);
        }
        return false;
    }
    return true;
}

}  // namespace

// The room checks come first and unconditionally, so `counts` is filled afresh for a rejected try
// as well.
bool check_castle(Castle& castle) {
    run_room_checks(castle);
    const BlockGrid cells = castle_cells(castle.current);
    return reach_check(castle, cells) && walk_checks(castle, cells);
}

}  // namespace stagegen
