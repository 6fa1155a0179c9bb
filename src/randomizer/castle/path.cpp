/*
 * Chooses the size of a castle's grid and the route through it, links the rooms along that route
 * and hangs side rooms beside its stairs. lay_castle_path runs the steps in order on
 * castle.current: size, empty exits and rooms, path, links, side rooms, climbs. The path comes out
 * of thousands of random walks, in the present design preferably as a prefix of one. Walks, picks
 * and side rooms all draw from castle.rng, so an added, dropped or moved draw changes what a seed
 * yields.
 */
#include <algorithm>
#include <cstdlib>
#include <set>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/castle/parts.h"
#include "randomizer/schedule.h"

namespace stagegen {
namespace {

const base::Switch kCastlePath{"VO_CASTLE_PATH", base::Switch::each_time};
const base::Switch kFinaleShort{"VO_FINALE_SHORT", base::Switch::each_time};

constexpr int kWalks = 3000;
// Once this many prefixes are held, further walks count only toward the longest paths.
constexpr std::size_t kMostPrefixes = 6000;
constexpr int kShortestPath = 4;
constexpr Cell kEntrance{1, 1};
constexpr Cell kFirstRoom{1, 2};

using Walk = std::vector<Cell>;

struct GridSize {
    int columns = 0;
    int rows = 0;
    int shortest = 0;  ///< Of the prefixes kept as paths.
    int longest = 0;
};

// An ordinary castle has 4 rows: 4 columns make 16 rooms and prefixes of 8 to 10 cells, 5 columns
// make 20 rooms and 10 to 13. The finale's size is fixed and draws nothing.
GridSize grid_size(Castle& castle) {
    if (castle.finale()) return {6, 5, 13, 18};
    const int columns = castle.rng.coin() ? 5 : 4;
    const int rooms = columns * 4;
    return {columns, 4, rooms < 14 ? 6 : rooms / 2, 2 * rooms / 3};
}

bool horizontal_step(Cell from, Cell to) { return from.row == to.row; }
bool step_right(Cell from, Cell to) { return from.row == to.row && to.column == from.column + 1; }

/// Whether a walk may end at its cell `last`: after a step across, and in the finale after a step right in row 1,
/// below a cell of row 0 that `walk` never entered.
bool ends_well(const Castle& castle, const Walk& walk, std::size_t last, const Walk& looked_at) {
    if (last == 0) return false;
    if (!castle.finale()) return horizontal_step(walk[last - 1], walk[last]);
    const Cell end = walk[last];
    // `looked_at` may run on past `last`: when choose_path trims a walk it passes the whole of it,
    // so a row 0 cell entered after the trimmed end still rules that end out.
    return step_right(walk[last - 1], end) && end.row == 1 && std::ranges::none_of(looked_at, [&](Cell cell) {
               return cell == Cell{0, end.column};
           });
}

struct Walker {
    Castle& castle;
    GridSize size;
    Mask visited;

    // Columns count from 1; columns 0 and size.columns + 1 are a margin of the mask that no walk
    // enters.
    bool inside(Cell cell) const {
        return base::within(cell.row, 0, size.rows - 1) && base::within(cell.column, 1, size.columns);
    }
    bool free(Cell cell) const { return inside(cell) && !visited.get(cell); }

    Walk walk() {
        Rng& rng = castle.rng;
        visited = Mask(size.rows, size.columns + 2);
        visited.set(kEntrance, 1);
        visited.set(kFirstRoom, 1);
        // Blocks one cell of row 0, in columns 3 to 6 of the finale's 6, so that each walk leaves
        // at least one cell there unentered for ends_well.
        if (castle.finale()) visited.set(0, 3 + rng.below(size.columns - 2), 1);
        Walk walk{kFirstRoom};
        for (;;) {
            const Cell last = walk.back();
            // Two steps up in a row are barred, so a room reached from below can only be left
            // sideways. note_climbs relies on that.
            const bool went_up = walk.size() >= 2 && last.row == walk[walk.size() - 2].row - 1;
            const Cell steps[] = {{last.row, last.column + 1},
                                  {last.row, last.column - 1},
                                  {last.row + 1, last.column},
                                  {last.row - 1, last.column}};
            int free_counts[4] = {};
            bool qualifies[4] = {};
            int fewest = 9;
            for (int i = 0; i < 4; ++i) {
                const Cell next = steps[i];
                qualifies[i] = free(next) && !(i == 3 && went_up);
                if (!qualifies[i]) continue;
                for (const Cell around : {Cell{next.row, next.column + 1}, Cell{next.row, next.column - 1},
                                          Cell{next.row + 1, next.column}, Cell{next.row - 1, next.column}}) {
                    free_counts[i] += free(around);
                }
                fewest = std::min(fewest, free_counts[i]);
            }
            std::vector<Cell> candidates;
            for (int i = 0; i < 4; ++i) {
                if (!qualifies[i]) continue;
                // Steps with the fewest free cells around them stay for certain, the others on a
                // coin, which leads the walk into tight spots before they are cut off. With 2 free
                // cells to the right and 1 above, up stays and right survives half the time.
                if (free_counts[i] > fewest && rng.coin()) continue;
                // Steps across go in twice: if right and up both remain, right is taken 2 times in
                // 3.
                const int entries = i < 2 ? 2 : 1;
                for (int n = 0; n < entries; ++n) candidates.push_back(steps[i]);
            }
            if (candidates.empty()) return walk;
            const Cell next = candidates[rng.below(static_cast<int>(candidates.size()))];
            visited.set(next, 1);
            walk.push_back(next);
        }
    }
};

int vertical_steps(const Walk& walk) {
    int steps = 0;
    for (std::size_t i = 1; i < walk.size(); ++i) steps += walk[i].row != walk[i - 1].row;
    return steps;
}

/// The prefix with about 40 % of its steps up or down and the most room beside its stairs.
std::optional<Walk> choose_prefix(Castle& castle, const std::vector<Walk>& prefixes, int columns) {
    // Widens the allowed distance until some prefix is within it, so nearness to the target
    // outranks side room spots. A prefix of 10 cells has 9 steps: 9 * 0.4 + 0.5 = 4.1, so its
    // target is 4.
    for (int tolerance = 0; tolerance <= 7; ++tolerance) {
        std::vector<const Walk*> near;
        for (const Walk& prefix : prefixes) {
            // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative; the castles of a seed rest on it
            const int target = static_cast<int>((static_cast<double>(prefix.size()) - 1) * 0.4 + 0.5);
            if (std::abs(vertical_steps(prefix) - target) <= tolerance) near.push_back(&prefix);
        }
        if (near.empty()) continue;
        int most = -1;
        std::vector<const Walk*> best;
        for (const Walk* prefix : near) {
            const int spots = side_room_spots(castle.level, columns, *prefix);
            if (spots > most) best.clear(), most = spots;
            if (spots == most) best.push_back(prefix);
        }
        return *best[castle.rng.below(static_cast<int>(best.size()))];
    }
    // No prefix was given or none came within 7 steps of its target; choose_path then keeps its
    // own pick.
    return std::nullopt;
}

Walk choose_path(Castle& castle, const GridSize& size) {
    const bool present_design = castle.switches.present_design();
    Walker walker{castle, size};
    std::vector<Walk> prefixes;
    std::vector<Walk> near;
    std::set<std::vector<int>> near_keys;
    Walk longest;
    const auto key_of = [&](const Walk& walk) {
        std::vector<int> key;
        // Rows lie columns + 2 apart, so no two cells share a number: in the finale, row 1, column
        // 2 gives 1 * 8 + 2 = 10.
        for (const Cell cell : walk) key.push_back(cell.row * (size.columns + 2) + cell.column);
        return key;
    };
    for (int n = 0; n < kWalks; ++n) {
        const Walk walk = walker.walk();
        if (present_design) {
            // One walk can yield several prefixes: with 4 columns, a walk of 12 cells is tested at
            // lengths 8, 9 and 10.
            for (int length = size.shortest;
                 length <= size.longest && length <= std::ssize(walk) && prefixes.size() < kMostPrefixes; ++length) {
                const Walk prefix(walk.begin(), walk.begin() + length);
                if (ends_well(castle, prefix, length - 1, prefix)) prefixes.push_back(prefix);
            }
        }
        // Cut back to its last good end, or to the first room alone, so it is never empty.
        Walk trimmed = walk;
        while (trimmed.size() > 1 && !ends_well(castle, trimmed, trimmed.size() - 1, walk)) trimmed.pop_back();
        // Adding 2 on the left, not subtracting it on the right, keeps the unsigned sizes from
        // wrapping while `longest` is empty. A path found twice is kept once.
        if (trimmed.size() + 2 >= longest.size() && near_keys.insert(key_of(trimmed)).second) near.push_back(trimmed);
        if (trimmed.size() > longest.size()) longest = trimmed;
    }
    // `longest` may have grown since a walk was kept: if it ends at 15 cells, those of 12 or fewer
    // go.
    std::erase_if(near, [&](const Walk& walk) { return walk.size() + 2 < longest.size(); });
    if (kCastlePath.present()) {
        base::trace("castle walks: %zu near the longest (%zu)\n", near.size(), longest.size());
    }
    // Drawn even if a prefix then replaces the result; skipping it would shift the later draws.
    Walk path = near.empty() ? longest : near[castle.rng.below(static_cast<int>(near.size()))];
    if (present_design && !prefixes.empty()) {
        if (auto prefix = choose_prefix(castle, prefixes, size.columns)) path = std::move(*prefix);
    }
    if (castle.finale() && kFinaleShort.present()) path = {kFirstRoom};
    return path;
}

// Needs a path of at least one cell. The path begins at kFirstRoom, so the entrance is linked to
// it separately.
void join_path(CastleTry& grid, u32 seed) {
    link_castle_rooms(grid.exits, grid.stride(), kEntrance, kFirstRoom);
    for (std::size_t i = 1; i < grid.path.size(); ++i) {
        link_castle_rooms(grid.exits, grid.stride(), grid.path[i - 1], grid.path[i]);
    }
    grid.end_room = grid.path.back();
    if (!kCastlePath.present()) return;
    std::string line = base::format("castle path seed %u:", seed);
    for (const Cell cell : grid.path) line += base::format(" %d,%d", cell.row, cell.column);
    base::trace("%s\n", line.c_str());
}

void hang_side_rooms(Castle& castle) {
    CastleTry& grid = castle.current;
    const int stride = grid.stride();
    Mask occupied(grid.rows, stride);
    for (int i = 0; i < grid.path_length(); ++i) {
        grid.room(grid.path[i]).path_index = i;
        occupied.set(grid.path[i], 1);
    }
    occupied.set(kEntrance, 1);
    // Keeps side rooms out of the cell above the finale's end room, which ends_well required to be
    // unentered.
    if (castle.finale() && grid.end_room.row != 0) occupied.set(grid.end_room.row - 1, grid.end_room.column, 1);

    struct Spot {
        int stair = 0;
        int side = 0;
    };
    std::vector<Spot> spots;
    for (int i = 1; i + 1 < grid.path_length(); ++i) {
        const Cell stair = grid.path[i];
        const RoomExits& exits = grid.exits_of(stair);
        // A stair has just one of up and down, and a way down counts only if the path leaves by
        // it. On 1,2 - 1,3 - 0,3 - 0,4 (row, column), room 1,3 qualifies by its way up; 0,3 does
        // not, as the path came in by its way down.
        const bool is_stair = exits.up != exits.down && (!exits.down || grid.path[i + 1].row == stair.row + 1);
        if (!is_stair) continue;
        for (const int side : {-1, 1}) {
            const bool open = side < 0 ? exits.left : exits.right;
            if (base::within(stair.column + side, 1, grid.columns) && !open) spots.push_back({i, side});
        }
    }
    castle.rng.shuffle(spots);

    const std::size_t most = castle.finale() ? 4 : 3;
    for (const Spot& spot : spots) {
        // Tested before a spot that may add two rooms, so 2 side rooms can become 4 where `most`
        // is 3.
        if (grid.side_rooms.size() >= most) break;
        const Cell stair = grid.path[spot.stair];
        const Cell side{stair.row, stair.column + spot.side};
        if (occupied.get(side)) continue;
        link_castle_rooms(grid.exits, stride, stair, side);
        if (grid.exits_of(stair).down) grid.room(stair).side_mark = true;
        occupied.set(side, 1);
        // Depth counts from the dead end: a lone side room has 1; if another follows, that one has
        // 1 and this one becomes 2.
        grid.room(side).side_depth = 1;
        grid.room(side).hang_index = spot.stair;
        grid.side_rooms.push_back(side);
        const Cell beyond{side.row, side.column + spot.side};
        if (!base::within(beyond.column, 1, grid.columns) || occupied.get(beyond)) continue;
        if (castle.rng.below(3) != 0) continue;
        link_castle_rooms(grid.exits, stride, side, beyond);
        occupied.set(beyond, 1);
        grid.room(side).side_depth = 2;
        grid.room(beyond).side_depth = 1;
        grid.room(beyond).hang_index = spot.stair;
        grid.side_rooms.push_back(beyond);
    }
}

// Notes in the room below a climb which way the path turns at the top: on 2,3 - 1,3 - 1,4, room
// 2,3 gets 1, for right. The last room has no turn, so the loop stops before it.
void note_climbs(CastleTry& grid) {
    for (int i = 1; i + 1 < grid.path_length(); ++i) {
        const Cell cell = grid.path[i];
        if (cell.row != grid.path[i - 1].row - 1) continue;
        grid.room(grid.path[i - 1]).climb = grid.path[i + 1].column > cell.column ? 1 : 0;
    }
}

}  // namespace

// On false the grid is sized and its path set, but no rooms are linked.
bool lay_castle_path(Castle& castle) {
    CastleTry& grid = castle.current;
    const GridSize size = grid_size(castle);
    grid.columns = size.columns;
    grid.rows = size.rows;
    grid.exits.assign(grid.rows * grid.stride(), {});
    grid.rooms.assign(grid.rows * grid.stride(), {});
    grid.path = choose_path(castle, size);
    const bool short_finale = castle.finale() && kFinaleShort.present();
    if (grid.path_length() < kShortestPath && !short_finale) return false;
    join_path(grid, castle.seed);
    if (castle.switches.present_design()) hang_side_rooms(castle);
    note_climbs(grid);
    return true;
}

}  // namespace stagegen
