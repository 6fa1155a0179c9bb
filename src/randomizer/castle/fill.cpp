/*
 * Adds one creature to castle rooms that hold none, provided the castle can still be walked as
 * before. Each eligible room gets its own random generator, seeded from the castle and the room,
 * so castle.rng is left untouched. A flier is tried first; if none fits, floor spots are tried,
 * each checked by a walk over the whole castle. Lists are read from neighbouring rooms and blocks
 * from all rooms, so both have to be settled before this runs, and a room filled early counts
 * against its neighbours.
 */
#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/castle/parts.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/kinds.h"
#include "randomizer/level/probes.h"
#include "randomizer/level/unpack.h"
#include "randomizer/schedule.h"
#include "randomizer/walk/checks.h"

namespace stagegen {
namespace {

const base::Switch kCastleFill2{"VO_CASTLE_FILL2", base::Switch::each_time};
const base::Switch kCastleSides{"VO_CASTLE_SIDES", base::Switch::each_time};

// Each try may cost a walk over the whole castle, which is why the number is small.
constexpr int kMostWalkerTries = 6;

struct Doors {
    int top = -1;  ///< -1 when the wall has no door.
    int bottom = -1;
};

// Keeps just the first and last open rows, so separate openings read as one door: open rows 2, 7
// and 8 give top 2 and bottom 8.
Doors doors_of(const BlockGrid& cells, const BlockTable& table, int column) {
    Doors doors;
    for (int row = 1; row <= 10; ++row) {
        if (table.solid(cells.get(row, column))) continue;
        if (doors.top < 0) doors.top = row;
        doors.bottom = row;
    }
    return doors;
}

// Marks the cells near openings in the top and bottom rows, where a flier's path must not run.
// Openings are handled as runs from a to b, widened by one column on each side.
Mask keep_out_cells(const BlockGrid& cells, const BlockTable& table) {
    Mask keep_out(kRows, kScreenColumns);
    for (const int edge : {0, kBottomRow}) {
        for (int a = 1; a <= 14; ++a) {
            if (table.solid(cells.get(edge, a))) continue;
            int b = a;
            while (b + 1 <= 14 && !table.solid(cells.get(edge, b + 1))) ++b;
            for (int x = std::max(0, a - 1); x <= b + 1; ++x) {
                // A narrow opening closes its columns over the full height: one at columns 6 and 7
                // blocks columns 5 to 8 in all rows. A wider one blocks just the rows near it and,
                // for the ceiling, the three rows above the floor underneath.
                if (b - a + 1 <= 3) {
                    keep_out.fill({0, x, kRows, 1}, 1);
                } else if (edge == kBottomRow) {
                    keep_out.fill(spanning(8, 11, x, x), 1);
                } else {
                    keep_out.fill(spanning(0, 3, x, x), 1);
                    // A margin column lies beside the opening, so it borrows the floor height of
                    // the nearest column within it. A floor at row 9 closes rows 6 to 8.
                    const int probe = std::min(std::max(x, a), b);
                    int floor = -1;
                    for (int row = 1; row <= kBottomRow && floor < 0; ++row) {
                        if (table.solid(cells.get(row, probe))) floor = row;
                    }
                    keep_out.fill(floor < 0 ? spanning(9, 11, x, x) : spanning(floor - 3, floor - 1, x, x), 1);
                }
            }
            // Continues after this run, so its columns are not treated as the start of another.
            a = b;
        }
    }
    return keep_out;
}

// The doors and the mask are worked out once from the room's blocks and would be out of date if
// those changed.
struct Filler : RoomAt {
    Rng rng;
    Doors left;
    Doors right;
    Mask keep_out;
};

// Gathers all fitting spots and then makes a single draw among them; nothing is drawn when there
// are none. A spot needs a free stretch from a to b at its height, closed by solid blocks at both
// ends.
std::optional<Pixel> flier_spot(Filler& f) {
    const BlockGrid& cells = f.cells();
    const Entries entries = screen_entries(f.room.list);
    std::vector<Pixel> spots;
    const auto pair_free = [&](int r, int c) { return column_pair_free(cells, f.table(), r, c); };
    for_each_cell(spanning(1, 9, 2, 13), [&](int r, int c) {
        if (!pair_free(r, c)) return;
        int a = c, b = c;
        while (a - 1 >= 0 && pair_free(r, a - 1)) --a;
        while (b + 1 < kScreenColumns && pair_free(r, b + 1)) ++b;
        // Demands at least four columns with the spot strictly inside. It also keeps a - 1 and b +
        // 1 within the grid for the wall test that follows.
        if (a < 1 || b >= 15 || b - a < 3 || c <= a || c >= b) return;
        if (!f.table().solid(cells.get(r, a - 1)) || !f.table().solid(cells.get(r, b + 1))) return;
        // A stretch that starts near a door must pass well above or below it. With the door at
        // rows 7 to 10, r may be at most 3, since r + 1 has to be less than 5; a stretch starting
        // at column 4 or later is exempt.
        const bool left_ok = f.left.top < 0 || r + 1 < f.left.top - 2 || f.left.bottom < r || a >= 4;
        const bool right_ok = f.right.top < 0 || r + 1 < f.right.top - 2 || f.right.bottom < r || b < 12;
        if (!left_ok || !right_ok) return;
        // The whole stretch is tested, not just the spot, because the flier is expected to use all
        // of it.
        if (any_cell(spanning(r, r + 1, a, b), [&](int y, int x) { return f.keep_out.get(y, x) != 0; })) return;
        // Pixel takes x first, while make_entry and far_from_objects take y first.
        const Pixel spot{16 * c, 16 * r + 8};
        if (!far_from_objects(entries, spot.y, spot.x)) return;
        spots.push_back(spot);
    });
    if (spots.empty()) return std::nullopt;
    return spots[f.rng.below(static_cast<int>(spots.size()))];
}

// The returned cells are floor cells, so the walker itself stands in the rows above them.
std::vector<Cell> walker_candidates(Filler& f, int gap) {
    const BlockGrid& cells = f.cells();
    const BlockTable& table = f.table();
    const int background = f.castle.blocks().background;
    const Entries entries = screen_entries(f.room.list);
    std::vector<Cell> candidates;
    for_each_cell(spanning(2, 11, 1, 14), [&](int r, int c) {
        if (!walker_has_room(cells, table, background, gap, r, c)) return;
        if (flag4_surface_width(cells, table, r, c) < 2) return;
        const int y = 16 * r - gap;
        // Tells whether a walker on floor r would reach into a doorway, allowing 36 pixels above
        // its y. For r = 8 and gap 24, y is 104 and the reach ends in row 4, so a door blocks if
        // its bottom is row 4 or lower down and its top is at most row 10.
        const auto door_blocks = [&](const Doors& door) {
            if (door.top < 0 || r < door.top - 2) return false;
            return y < 52 || door.bottom >= (y - 36) / 16;
        };
        if ((c < 4 && door_blocks(f.left)) || (c >= 12 && door_blocks(f.right))) return;
        // Keeps walkers two columns away from open hazard blocks, looking from the row above the
        // floor to the row below it.
        if (any_cell(spanning(r - 1, std::min(r + 1, kBottomRow), c - 2, c + 2), [&](int y0, int x) {
                const int near = cells.get(y0, x);
                return table.flag(near) == kFlagHazard && !table.solid(near) && near != f.castle.exempt();
            })) {
            return;
        }
        if (!far_from_objects(entries, y, 16 * c)) return;
        candidates.push_back({r, c});
    });
    return candidates;
}

// Shared by all rooms of one fill pass. It stays valid because filling changes object lists and
// never blocks.
struct WalkBase {
    std::vector<BlockGrid> rooms;
    std::optional<Mask> reached_before;
};

// Walks the castle with the walker's cells handed over as occupied and refuses the spot if the
// walk fails or loses any cell reached before. The occupied cells are those just above the floor
// in up to three columns, and the walker's own column up to its highest reach.
bool walker_keeps_the_way(Filler& f, WalkBase& base, Cell floor, int gap) {
    Castle& castle = f.castle;
    const CastleTry& grid = castle.current;
    const BlockTable& table = castle.table();
    const BlockGrid& cells = f.cells();
    const int y = 16 * floor.row - gap;
    // The walk covers all rooms at once, so cells in this room are shifted by its position in the
    // castle.
    const Cell corner{f.at.row * kRows, f.at.column * kScreenColumns};
    std::vector<Cell> taken;
    for (int x = std::max(0, floor.column - 1); x <= std::min(15, floor.column + 1); ++x) {
        if (table.solid(cells.get(floor.row, x)) && !table.solid(cells.get(floor.row - 1, x))) {
            taken.push_back({corner.row + floor.row - 1, corner.column + x});
        }
    }
    // Row that lies 36 pixels above the walker's y. Floor row 11 with gap 24 gives 11 - 1 - 59 /
    // 16 = 7, so rows 7 to 9 are added to row 10 from the loop above.
    const int t = y < 52 ? 0 : floor.row - 1 - (gap + 35) / 16;
    for (int row = t; row <= floor.row - 2; ++row) taken.push_back({corner.row + row, corner.column + floor.column});

    const CastleWalk walk{.rooms = base.rooms,
                          .exits = grid.exits,
                          .across = grid.stride(),
                          .table = table,
                          .exempt_block = castle.exempt(),
                          .start = level_start(castle.rom, castle.level),
                          .end_room = grid.end_room,
                          .rooms_to_check = grid.side_rooms};
    // The walk without any walker is done once, on first need, and reused for later rooms. Its
    // verdict is not used, just the cells it reached.
    if (!base.reached_before) {
        Mask reached;
        castle_walk_check(walk, {}, kNoBlock, reached);
        base.reached_before = std::move(reached);
    }
    Mask reached;
    if (!castle_walk_check(walk, taken, castle.blocks().floor_hazard, reached)) return false;
    // A walk that passes may still have lost a side area, so the cells are compared one by one.
    for (std::size_t i = 0; i < reached.cells.size(); ++i) {
        if (base.reached_before->cells[i] && !reached.cells[i]) return false;
    }
    return true;
}

// The switch alone names the room; with the value 2 it also draws the blocks, where # is plain
// solid, B other solid, ^ hazard, . background and a comma the rest.
void trace_unfilled(const Filler& f) {
    if (!kCastleFill2.present()) return;
    base::trace("fill2: seed %u stage %d room %d,%d: none\n", f.castle.seed, f.castle.stage + 1, f.at.row, f.at.column);
    if (kCastleFill2.text() != "2") return;
    const BlockTable& table = f.table();
    for (int row = 0; row < kRows; ++row) {
        std::string line;
        for (int column = 0; column < kScreenColumns; ++column) {
            const int block = f.cells().get(row, column);
            char mark = ',';
            if (table.solid(block)) {
                mark = table.flag(block) == kFlagSolid ? '#' : 'B';
            } else if (table.flag(block) == kFlagHazard) {
                mark = '^';
            } else if (block == f.castle.blocks().background) {
                mark = '.';
            }
            line += mark;
        }
        base::trace("%s\n", line.c_str());
    }
}

bool wants_fill(const Castle& castle, Cell at) {
    const CastleTry& grid = castle.current;
    const CastleRoom& room = grid.room(at);
    if ((room.path_index < 0 && room.side_depth == 0) || grid.is_entrance(at)) return false;
    if (at == grid.end_room || room.fliers_only || room.shower || grid.above_end(at, castle.finale())) return false;
    const Entries entries = screen_entries(room.list);
    const int count_pos = list_count_pos(room.list);
    // One more entry may bring the list to six at most. The position is checked first, since a
    // list may end before its count.
    if (count_pos >= std::ssize(room.list) || room.list[count_pos] >= 6) return false;
    // Here the traps count as creatures, and the shower is one of them.
    const bool busy = std::ranges::any_of(
        entries, [](const ObjectEntry& e) { return !is_fixture_kind(e.kind) && !is_boss_kind(e.kind); });
    if (busy) return false;
    const int count = static_cast<int>(entries.size());
    const auto beside = [&](int side) {
        const Cell cell{at.row, at.column + side};
        return cell.column >= 0 && cell.column < grid.stride() ? entry_count(grid.room(cell).list) : 0;
    };
    // With the new creature, this room and either neighbour together hold at most ten entries.
    // Columns outside the grid count as zero.
    return count + beside(-1) < 10 && count + beside(1) < 10;
}

}  // namespace

void fill_empty_rooms(Castle& castle) {
    CastleTry& grid = castle.current;
    if (castle.switches.present_design() && !castle.switches.fill2_old) {
        const auto& pool = castle.source.pool;
        const auto flier = std::ranges::find_if(pool, [](const PoolEntry& e) { return e.kind == kind::kBird; });
        const auto walker =
            std::ranges::find_if(pool, [](const PoolEntry& e) { return e.kind == kind::kFrog && e.usual_gap >= 1; });
        const bool traces = kCastleFill2.present();
        WalkBase base;
        for (int row = 0; row < grid.rows; ++row) {
            for (int column = 1; column <= grid.columns; ++column) {
                const Cell at{row, column};
                if (!wants_fill(castle, at)) continue;
                CastleRoom& room = grid.room(at);
                // Stage, room, castle seed and try number start at different bits so that
                // neighbouring rooms get different streams. Changing the formula changes the fills
                // of existing seeds.
                const u64 seed = widened(castle.stage) * 256 ^ static_cast<u64>(16 * row + column) ^
                                 u64 { castle.seed } << 24 ^ widened(grid.number) << 44 ^ 0xF11E2;
                Filler f{{castle, at, room}, Rng{seed}};
                f.left = doors_of(room.cells, castle.table(), 0);
                f.right = doors_of(room.cells, castle.table(), 15);
                f.keep_out = keep_out_cells(room.cells, castle.table());
                std::optional<ObjectEntry> added;
                if (flier != pool.end()) {
                    if (const auto spot = flier_spot(f)) {
                        added = make_entry(flier->kind, spot->y, spot->x, flier->parameter);
                    }
                }
                // The walk stands the walker in as a floor hazard, so a castle without that block
                // gets no walkers.
                if (!added && walker != pool.end() && castle.blocks().floor_hazard != kNoBlock) {
                    std::vector<Cell> candidates = walker_candidates(f, walker->usual_gap);
                    if (base.rooms.empty()) {
                        for (const CastleRoom& each : grid.rooms) base.rooms.push_back(each.cells);
                    }
                    for (int n = 0; n < kMostWalkerTries && !candidates.empty(); ++n) {
                        const int pick = f.rng.below(static_cast<int>(candidates.size()));
                        const Cell floor = candidates[pick];
                        // Removed before the check, so a refused spot is not drawn again.
                        candidates.erase(candidates.begin() + pick);
                        if (!walker_keeps_the_way(f, base, floor, walker->usual_gap)) continue;
                        added = make_entry(walker->kind, 16 * floor.row - walker->usual_gap, 16 * floor.column,
                                           walker->parameter);
                        break;
                    }
                }
                if (!added) {
                    trace_unfilled(f);
                    continue;
                }
                Entries entries = screen_entries(room.list);
                entries.push_back(*added);
                set_screen_entries(room.list, entries);
                if (traces) {
                    base::trace("fill2: seed %u stage %d room %d,%d: %02x x %d y %d\n", castle.seed, castle.stage + 1,
                                row, column, added->kind, added->x, added->y);
                }
                // Keeps the counts of the try in step with the list just changed.
                --grid.counts.empty_rooms;
                if (is_hopper_kind(added->kind)) ++grid.counts.tall_creatures;
            }
        }
    }
    if (!kCastleSides.present()) return;
    base::trace("castle sides L%d seed %u: %zu\n", castle.level, castle.seed, grid.side_rooms.size());
    for (const Cell side : grid.side_rooms) {
        base::trace("castle side %d %d%s\n", side.column, side.row, grid.room(side).side_depth == 1 ? " end" : "");
    }
}

}  // namespace stagegen
