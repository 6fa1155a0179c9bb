// The dig map: the grid of walls, open and breakable cells, the places to stand, the moves between them with the
// blocks that each needs broken, the places to punch each block from, and the searches from a box's sides.
#include <algorithm>
#include <cmath>

#include "arena/cpu/inner.h"

namespace game {

/// The cells that a move passes through.
struct DigCells {
    // The add method has no bounds check, so a new kind of move must stay within 64 cells. The
    // longest list here is a jump up 5 rows and across 6 columns: 6 cells over the start column
    // and 6 times 4 on the way, 30 in all.
    std::array<int, 64> rows{}, columns{};
    int count = 0;

    void add(int row, int column) {
        rows[static_cast<std::size_t>(count)] = row;
        columns[static_cast<std::size_t>(count)] = column;
        ++count;
    }
    void add_rows(int column, int top, int bottom) {
        for (int row = top; row <= bottom; ++row) add(row, column);
    }
    /// From the feet up, so that the block at the feet is listed, and punched, first.
    void add_rows_up(int column, int bottom, int top) {
        for (int row = bottom; row >= top; --row) add(row, column);
    }
};

namespace {

using DigSearch = Arena::DigSearch;
using PunchPlace = Arena::PunchPlace;

// This must not exceed the length of Needs::ids, which is filled up to this count, nor that of an
// edge's block array.
constexpr int kMostBlocks = 3;
/// How far the grid's moves reach: a jump up rises at most 5 rows and goes at most 6 columns sideways; a run across
/// or a fall goes at most 7 columns.
constexpr int kHighestJump = 5;
constexpr int kWidestJump = 6;
constexpr int kWidestRun = 7;
/// The prices of moves, in frames: a base price for each kind, and more for each column across, each row fallen and
/// each block to break on the way.
constexpr float kWalkPrice = 16.0f / 3.0f;
constexpr float kJumpPrice = 64;
constexpr float kRunPrice = 60;
constexpr float kDropPrice = 40;
constexpr float kColumnPrice = 2;
constexpr float kRowPrice = 2;
constexpr float kBlockPrice = 60;
/// At a goal beside a box, for standing far below it.
constexpr float kDeepPrice = 20;
/// A move along a link of the navigation graph: its frames in the air, and these, and more after a run-up.
constexpr float kLinkPrice = 24;
constexpr float kRunUpPrice = 16;

// Cells off the grid read as walls, so a probe past the border needs no check of its own and is
// refused like any other wall.
DigCell dig_cell(const Arena& arena, int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return DigCell::Wall;
    return arena.dig_grid[static_cast<std::size_t>(cell_index(row, column))];
}

int node_on(const Arena& arena, int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return -1;
    return arena.dig_node_of[static_cast<std::size_t>(cell_index(row, column))];
}

// Each cell is first set from the solid and breakable grids. Then the breakable cells under boxes
// and skull blocks become walls, so that no move or punch place counts on breaking them. That step
// must come second, or the fill would overwrite it.
void build_grid(Arena& arena) {
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            arena.dig_grid[static_cast<std::size_t>(cell_index(row, column))] =
                !arena.solid.get(row, column)      ? DigCell::Open
                : arena.breakable.get(row, column) ? DigCell::Breakable
                                                   : DigCell::Wall;
    const auto wall = [&](int row, int column) {
        if (Arena::Grid::holds(row, column) &&
            arena.dig_grid[static_cast<std::size_t>(cell_index(row, column))] == DigCell::Breakable)
            arena.dig_grid[static_cast<std::size_t>(cell_index(row, column))] = DigCell::Wall;
    };
    for (const Arena::Box& box : arena.boxes) {
        // Since x and y are the middle of the box, 8 back from each gives the first of the two
        // rows and two columns that it covers.
        const int first_column = column_of(box.x - 8), first_row = row_of(box.y - 8);
        for (int row_in = first_row; row_in < first_row + 2; ++row_in)
            for (int column_in = first_column; column_in < first_column + 2; ++column_in) wall(row_in, column_in);
    }
    for (const SkullBlock& block : arena.skull_blocks) {
        const int row_in = row_of(block.y), column_in = column_of(block.x);
        wall(row_in, column_in);
        wall(row_in, column_in + 1);
    }
}

// Looks at the three cells above the floor cell. Breakable cells pass, because a place behind
// blocks is still a node; the moves into it list what must be broken.
bool body_fits(const Arena& arena, int row, int column) {
    for (int body_row = row - 3; body_row < row; ++body_row)
        if (dig_cell(arena, body_row, column) == DigCell::Wall) return false;
    return true;
}

// Fills the numbering both ways: dig_nodes gives a node's cell, and dig_node_of gives a cell's
// node or -1. The grid must be finished first, as dig_standable reads it through body_fits.
void find_nodes(Arena& arena) {
    arena.dig_node_of.assign(kCells, -1);
    arena.dig_nodes.clear();
    for (int row = 4; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            if (arena.dig_standable(row, column)) {
                arena.dig_node_of[static_cast<std::size_t>(cell_index(row, column))] =
                    static_cast<int>(arena.dig_nodes.size());
                arena.dig_nodes.push_back(cell_index(row, column));
            }
}

/// Gathers the blocks other than `own` that a cell needs broken; false when it is a wall or in `own` where that is
/// not allowed.
struct Needs {
    std::array<int, 3> ids{};
    int count = 0;

    // A block already listed is accepted again, so two cells of one block count once. With three
    // different blocks held, a fourth returns false, and the punch place is dropped.
    bool add(int id) {
        for (int index = 0; index < count; ++index)
            if (ids[static_cast<std::size_t>(index)] == id) return true;
        if (count == kMostBlocks) return false;
        ids[static_cast<std::size_t>(count++)] = id;
        return true;
    }
};

/// A body cell, or the cell between: `own_ok` lets a breakable cell of the target's own block pass freely.
bool examine(const Arena& arena, int row, int column, int own, bool own_ok, Needs& needs) {
    const DigCell cell = dig_cell(arena, row, column);
    if (cell == DigCell::Open) return true;
    if (cell == DigCell::Wall) return false;
    // The block to be punched is not listed among the needs of its own punch place: it either
    // passes freely or rules the place out.
    if (block_id(row, column) == own) return own_ok;
    return needs.add(block_id(row, column));
}

// Keeps one place per node and direction, the one with the fewest blocks to break first. On a tie
// the earlier one stays, and find_punch_places offers the nearer reach and the lower row first.
void offer(std::vector<PunchPlace>& list, const PunchPlace& place) {
    for (PunchPlace& other : list)
        if (other.node == place.node && other.dir == place.dir) {
            if (place.needs < other.needs) other = place;
            return;
        }
    list.push_back(place);
}

void find_punch_places(Arena& arena) {
    arena.dig_punch.assign(kBlockIds, {});
    for (std::size_t node = 0; node < arena.dig_nodes.size(); ++node) {
        const int row = arena.dig_nodes[node] / kColumns, column = arena.dig_nodes[node] % kColumns;
        for (const int dir : {-1, 1})
            for (const int reach : {1, 2}) {
                const int target = column + reach * dir;
                if (target < 0 || target >= kColumns) continue;
                // The body takes up a second column beside the node's. For a node at column 10
                // facing right, reach 1 punches column 11 with the body over 9 and 10, while reach
                // 2 punches column 12 with the body over 10 and 11.
                const int between = reach == 1 ? column - dir : column + dir;
                for (int target_row = row - 1; target_row >= row - 6 && target_row >= 0; --target_row) {
                    if (dig_cell(arena, target_row, target) != DigCell::Breakable) continue;
                    const int own = block_id(target_row, target);
                    Needs needs;
                    // At reach 2 the punch crosses the cell next to the target, which may be the
                    // near half of the same block. At reach 1 nothing lies between, so there is
                    // nothing to examine.
                    bool ok = reach != 2 || examine(arena, target_row, between, own, true, needs);
                    for (int body = row - 1; ok && body >= row - 3; --body)
                        ok = examine(arena, body, between, own, false, needs);
                    // A target three rows or more above the floor row is punched from a jump, so
                    // both columns must be free over the head, up to one row above the target. For
                    // a floor at row 20 and a target at row 16, these are rows 15 and 16.
                    if (ok && target_row <= row - 3)
                        for (int above = std::max(target_row - 1, 0); ok && above <= row - 4; ++above)
                            ok = examine(arena, above, column, own, false, needs) &&
                                 examine(arena, above, between, own, false, needs);
                    if (!ok) continue;
                    PunchPlace place{static_cast<int>(node), dir, target_row, target, needs.count, {}};
                    place.need = needs.ids;
                    offer(arena.dig_punch[static_cast<std::size_t>(own)], place);
                }
            }
    }
}

}  // namespace

// Turns the breakable cells of a move into a list of distinct blocks and prices the edge by their
// number. A jump 3 columns across with two blocks in the way costs 64 + 6 + 120 = 190. It reads
// dig_punch, so the punch places must be found before any edge is added.
void Arena::add_dig_edge(int dir, const DigCells& cells, int from, int to, float base_cost) {
    DigEdge edge{to, 0, 0, dir, {}};
    for (int i = 0; i < cells.count; ++i) {
        const int row = cells.rows[static_cast<std::size_t>(i)], column = cells.columns[static_cast<std::size_t>(i)];
        if (dig_cell(*this, row, column) != DigCell::Breakable) continue;
        const int id = block_id(row, column);
        bool known = false;
        for (int index = 0; index < edge.blocks; ++index) known |= edge.block[static_cast<std::size_t>(index)] == id;
        if (known) continue;
        // A move with a fourth block, or with a block that has no punch place, is left out
        // altogether rather than priced high.
        if (edge.blocks == kMostBlocks || dig_punch[static_cast<std::size_t>(id)].empty()) return;
        edge.block[static_cast<std::size_t>(edge.blocks++)] = id;
    }
    edge.cost = kBlockPrice * static_cast<float>(edge.blocks) + base_cost;
    dig_edges[static_cast<std::size_t>(from)].push_back(edge);
}

namespace {
bool wall_in(const Arena& arena, int column, int top, int bottom) {
    for (int row = top; row <= bottom; ++row)
        if (dig_cell(arena, row, column) == DigCell::Wall) return true;
    return false;
}

// The search takes in `row` itself and counts breakable cells as solid. It gives -1 when the
// column has no floor down to the bottom of the grid.
int first_solid_below(const Arena& arena, int column, int row) {
    for (int r = row; r < kRows; ++r)
        if (arena.solid.get(r, column)) return r;
    return -1;
}

/// The moves that leave one floor cell in one direction.
struct Departure {
    Arena& arena;
    int from;         ///< the node
    int row, column;  ///< of its floor cell
    int dir;
};

void walk(const Departure& move) {
    const int next = move.column + move.dir;
    if (next < 0 || next >= kColumns) return;
    // Only a floor at the same height counts here; jumps_up handles higher ones, drop and
    // runs_across lower ones.
    const int to = node_on(move.arena, move.row, next);
    if (to < 0) return;
    DigCells cells;
    cells.add_rows_up(next, move.row - 1, move.row - 3);
    move.arena.add_dig_edge(move.dir, cells, move.from, to, kWalkPrice);
}

void jumps_up(const Departure& move) {
    const Arena& arena = move.arena;
    const int row = move.row, column = move.column;
    // Rows 0 to 3 hold no nodes, and stopping above them also keeps landing - 4 on the grid.
    for (int landing = row - 1; landing >= row - kHighestJump && landing > 3; --landing) {
        if (wall_in(arena, column, landing - 4, row - 4)) return;  // no headroom for this or any higher jump
        for (int across = 1; across <= kWidestJump; ++across) {
            const int to_column = column + across * move.dir;
            // A wall here blocks the columns behind it too, so the loop goes on to the next
            // landing row. A column that merely has no node is passed over, since the jump can
            // carry on beyond it.
            if (to_column < 0 || to_column >= kColumns || wall_in(arena, to_column, landing - 4, landing - 1)) break;
            const int to = node_on(arena, landing, to_column);
            if (to < 0) continue;
            DigCells cells;
            // The cells over the start column come first, from the lowest up, then each column on
            // the way. The edge lists its blocks in this order, and dig_route hands them on in it.
            for (int head = row - 4; head >= landing - 4; --head) cells.add(head, column);
            for (int passed = 1; passed <= across; ++passed)
                cells.add_rows(column + passed * move.dir, landing - 4, landing - 1);
            move.arena.add_dig_edge(move.dir, cells, move.from, to,
                                    kJumpPrice + kColumnPrice * static_cast<float>(across));
        }
    }
}

/// Across a gap at the same height, or off an edge to wherever the fall ends.
void runs_across(const Departure& move) {
    const Arena& arena = move.arena;
    const int row = move.row, column = move.column;
    for (int across = 1; across <= kWidestRun; ++across) {
        const int to_column = column + across * move.dir;
        if (to_column < 0 || to_column >= kColumns || wall_in(arena, to_column, row - 4, row - 1)) return;
        // The neighbouring column is tested for walls but gets no edge here, as walk and drop
        // cover it.
        if (across == 1) continue;
        // Starting at `row` lets one search serve both cases: a floor at the same height gives a
        // fall of 0 rows, a lower one its depth. Three columns across with a fall of 5 rows costs
        // 60 + 6 + 10 = 76. The fall below the listed rows needs no cells, because nothing solid
        // lies above the landing.
        const int landing = first_solid_below(move.arena, to_column, row);
        if (landing < 0) continue;
        const int to = node_on(arena, landing, to_column);
        if (to < 0) continue;
        DigCells cells;
        for (int passed = 1; passed <= across; ++passed) cells.add_rows(column + passed * move.dir, row - 4, row - 1);
        move.arena.add_dig_edge(
            move.dir, cells, move.from, to,
            kRunPrice + kColumnPrice * static_cast<float>(across) + kRowPrice * static_cast<float>(landing - row));
    }
}

/// Off the edge into the column beside; no wall is looked for.
void drop(const Departure& move) {
    const int next = move.column + move.dir;
    // A solid cell at floor height leaves no edge to drop from, so the search for the landing can
    // start one row further down.
    if (next < 0 || next >= kColumns || move.arena.solid.get(move.row, next)) return;
    const int landing = first_solid_below(move.arena, next, move.row + 1);
    const int to = landing < 0 ? -1 : node_on(move.arena, landing, next);
    if (to < 0) return;
    DigCells cells;
    cells.add_rows_up(next, move.row - 1, move.row - 3);
    move.arena.add_dig_edge(move.dir, cells, move.from, to,
                            kDropPrice + kRowPrice * static_cast<float>(landing - move.row));
}

void grid_moves(Arena& arena, int from) {
    const int cell = arena.dig_nodes[static_cast<std::size_t>(from)];
    for (const int dir : {-1, 1}) {
        const Departure move{arena, from, cell / kColumns, cell % kColumns, dir};
        walk(move);
        jumps_up(move);
        runs_across(move);
        drop(move);
    }
}

// At a ledge the middle of the body may be past the last floor cell, so 6 units to the left and
// then to the right are tried after x itself.
int node_by_link(const Arena& arena, int row, float x) {
    for (const float dx : {0.0f, -6.0f, 6.0f}) {
        const int column = column_of(x + dx);
        if (column < 0 || column >= kColumns) continue;
        const int node = node_on(arena, row, column);
        if (node >= 0) return node;
    }
    return -1;
}

void link_moves(Arena& arena) {
    // The links hold only for the solid cells that the graph was built from. If these differ from
    // the present ones, the links are skipped and the map consists of the grid moves alone.
    if (!arena.nav_built || !(arena.nav.solid == arena.solid)) return;
    for (const Arena::Link& link : arena.nav.links) {
        const int from =
            node_by_link(arena, arena.nav.stretches[static_cast<std::size_t>(link.from)].row, link.take_off);
        const int to = node_by_link(arena, arena.nav.stretches[static_cast<std::size_t>(link.to)].row, link.landing);
        if (from < 0 || to < 0 || from == to) continue;
        // A link of 30 frames costs 54, or 70 with a run-up. It carries no blocks, so dig_reach
        // can take it with nothing broken.
        const float cost = static_cast<float>(link.frames) + kLinkPrice + (link.speed != 0 ? kRunUpPrice : 0.0f);
        arena.dig_edges[static_cast<std::size_t>(from)].push_back({to, cost, 0, link.dir, {}});
    }
}

// Finds the nodes beside the box on one side and seeds the search with them. A box over columns 30
// and 31 has its goals at column 33 on the right, with 32 between, or at 28 on the left, with 29
// between. If these columns are off the grid there are no goals, and all distances stay at kFar.
void search_goals(const Arena& arena, DigSearch& search) {
    const int box_column = column_of(search.x - 8);
    const float top = search.y - 8;
    const int stand_column = search.side >= 0 ? box_column + 3 : box_column - 2;
    const int beside_column = search.side >= 0 ? box_column + 2 : box_column - 1;
    if (stand_column < 0 || stand_column >= kColumns || beside_column < 0 || beside_column >= kColumns) return;
    // The floor may lie 6 to 52 units below the box's top. With the top at 100 this gives rows 14
    // to 19, whose tops are at 112 to 152.
    const int first = static_cast<int>(std::ceil((top + 6) / 8)), last = floor_to_int((top + 52) / 8);
    for (int stand_row = std::max(first, 0); stand_row <= last && stand_row < kRows; ++stand_row) {
        const int node = node_on(arena, stand_row, stand_column);
        if (node < 0) continue;
        std::vector<int> blocks;
        const auto look = [&](int row, int column) {
            const DigCell cell = dig_cell(arena, row, column);
            if (cell == DigCell::Open) return true;
            if (cell == DigCell::Wall) return false;
            const int id = block_id(row, column);
            if (arena.dig_punch[static_cast<std::size_t>(id)].empty()) return false;
            if (std::find(blocks.begin(), blocks.end(), id) == blocks.end()) blocks.push_back(id);
            return true;
        };
        bool ok = true;
        for (int row = stand_row - 1; ok && row >= stand_row - 3; --row) ok = look(row, beside_column);
        // A deep floor also needs both columns free from the box's top down to the head. With the
        // top at 100, row 16 is 28 below and not deep, while row 17 is 36 below and adds rows 12
        // and 13.
        const bool deep = static_cast<float>(stand_row * 8) - top > 30;
        if (deep)
            for (int row = std::max(0, floor_to_int(top / 8)); ok && row <= stand_row - 4; ++row)
                ok = look(row, stand_column) && look(row, beside_column);
        if (!ok || blocks.size() > 3) continue;
        search.goals.push_back(node);
        // The goal's own blocks are paid for at the start, so that a goal still to be dug open is
        // weighed against a farther one that is open already.
        search.dist[static_cast<std::size_t>(node)] =
            kBlockPrice * static_cast<float>(blocks.size()) + (deep ? kDeepPrice : 0.0f);
        // The lists goals and goal_blocks share their index, which dig_route and dig_open rely on,
        // so the two must grow together.
        search.goal_blocks.push_back(std::move(blocks));
    }
}

// Runs Dijkstra's algorithm backwards from all goals at once, over the arrivals in dig_in. A
// single search thus prices the way to the box from each node that can get there, wherever a
// player stands.
void run_search(const Arena& arena, DigSearch& search, std::vector<std::pair<float, int>>& heap) {
    heap.clear();
    // A max-queue of (-distance, node): the least distance first and, among equals, the higher node.
    for (const int node : search.goals) {
        heap.emplace_back(-search.dist[static_cast<std::size_t>(node)], node);
        std::push_heap(heap.begin(), heap.end());
    }
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end());
        const auto [negative, node] = heap.back();
        heap.pop_back();
        const float dist = search.dist[static_cast<std::size_t>(node)];
        // Prices are not lowered inside the heap. A cheaper entry is pushed beside the old one,
        // and the outdated one is dropped here when it comes up.
        if (-negative > dist) continue;
        for (const DigArrival& arrival : arena.dig_in[static_cast<std::size_t>(node)]) {
            const float price =
                dist +
                arena.dig_edges[static_cast<std::size_t>(arrival.from)][static_cast<std::size_t>(arrival.edge)].cost;
            if (price < search.dist[static_cast<std::size_t>(arrival.from)]) {
                search.dist[static_cast<std::size_t>(arrival.from)] = price;
                // This is the index of the edge to take out of `arrival.from`, not a node. A goal
                // keeps -1 unless going on to another goal is cheaper than its own starting price.
                search.pred[static_cast<std::size_t>(arrival.from)] = arrival.edge;
                heap.emplace_back(-price, arrival.from);
                std::push_heap(heap.begin(), heap.end());
            }
        }
    }
}

}  // namespace

bool Arena::dig_standable(int row, int column) const {
    // These bounds keep the columns on either side and the four rows above on the grid.
    if (row < 4 || row >= kRows || column < 1 || column > kColumns - 2) return false;
    if (!solid.get(row, column) || hazard.get(row - 1, column)) return false;
    // The body is two columns wide, so it needs its own column and at least one neighbour without
    // walls.
    if (!body_fits(*this, row, column) || (!body_fits(*this, row, column - 1) && !body_fits(*this, row, column + 1)))
        return false;
    const float x = cell_middle(column), y = row_top(row);
    return x >= kStandLeft && x <= kStandRight && !hazard_at(x, y - 2) && !hazard_at(x, y - 9) && !on_skull_block(x, y);
}

// The order matters: nodes are judged by the grid, punch places refer to nodes, and edges are
// refused for blocks without a punch place.
void Arena::build_dig_map() {
    build_grid(*this);
    find_nodes(*this);
    find_punch_places(*this);
    dig_edges.assign(dig_nodes.size(), {});
    dig_in.assign(dig_nodes.size(), {});
    for (std::size_t node = 0; node < dig_nodes.size(); ++node) grid_moves(*this, static_cast<int>(node));
    link_moves(*this);
    // Turns the edges round for run_search. The arrivals store positions in dig_edges, so this
    // must follow the last edge added, and edges must not be removed or reordered afterwards.
    for (std::size_t node = 0; node < dig_nodes.size(); ++node)
        for (std::size_t k = 0; k < dig_edges[node].size(); ++k)
            dig_in[static_cast<std::size_t>(dig_edges[node][k].to)].push_back(
                {static_cast<int>(node), static_cast<int>(k)});
}

int Arena::dig_node_at(float x, float y) const {
    if (dig_nodes.empty()) return -1;
    const int row = static_cast<int>(std::round(y / 8));
    // The feet must be within 1 unit of a row's top, so a height between two rows gives -1. At y =
    // 81 row 10 is taken; at y = 83 none is.
    if (row < 0 || row >= kRows || std::abs(y - static_cast<float>(8 * row)) > 1) return -1;
    for (const float dx : {0.0f, -6.0f, 6.0f}) {
        const int node = node_on(*this, row, column_of(x + dx));
        if (node >= 0) return node;
    }
    return -1;
}

// Searches are kept by box and side, not by player, with 1 unit of leeway in the box's place. The
// reference points into a vector that a later call may grow, so it must not be held across another
// dig_search. An entry uses the node numbers of the map it was made on and holds only for that
// map.
const DigSearch& Arena::dig_search(float x, float y, int side) {
    std::vector<DigSearch>& cache = dig_searches;
    for (const DigSearch& search : cache)
        if (search.side == side && std::abs(search.x - x) < 1 && std::abs(search.y - y) < 1) return search;
    DigSearch& search = cache.emplace_back();
    search.x = x;
    search.y = y;
    search.side = side;
    // Both lists must be filled before search_goals, which writes the goals' starting prices into
    // dist.
    search.dist.assign(dig_nodes.size(), kFar);
    search.pred.assign(dig_nodes.size(), -1);
    search_goals(*this, search);
    run_search(*this, search, cpu_scratch.heap);
    return search;
}

void Arena::dig_reach(std::span<const int> starts, const std::vector<int>* broken, std::vector<u8>& reached) const {
    std::vector<int>& stack = cpu_scratch.stack;
    reached.assign(dig_nodes.size(), 0);
    stack.clear();
    for (const int start : starts) {
        if (start < 0) continue;
        reached[static_cast<std::size_t>(start)] = 1;
        stack.push_back(start);
    }
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        for (const DigEdge& edge : dig_edges[static_cast<std::size_t>(node)]) {
            // A node is marked only once an edge to it can be taken, so one refused through a
            // blocked edge may still be reached by another.
            if (reached[static_cast<std::size_t>(edge.to)]) continue;
            if (edge.blocks > 0) {
                if (!broken) continue;
                bool all = true;
                for (int index = 0; index < edge.blocks; ++index)
                    all &= std::find(broken->begin(), broken->end(), edge.block[static_cast<std::size_t>(index)]) !=
                           broken->end();
                if (!all) continue;
            }
            reached[static_cast<std::size_t>(edge.to)] = 1;
            stack.push_back(edge.to);
        }
    }
}

// The blocks are added to what the caller passes in, without duplicates and in the order the route
// meets them, the goal's own last. The start must be a real node; if the search never got to it,
// the route ends at once and `start` is returned.
int Arena::dig_route(const DigSearch& search, int start, std::vector<int>& blocks, std::vector<int>* cells) const {
    const auto add = [&](int id) {
        if (std::find(blocks.begin(), blocks.end(), id) == blocks.end()) blocks.push_back(id);
    };
    int node = start;
    bool dug = false;
    for (int moves = 0; search.pred[static_cast<std::size_t>(node)] >= 0 && moves < 400; ++moves) {
        const DigEdge& edge = dig_edges[static_cast<std::size_t>(node)]
                                       [static_cast<std::size_t>(search.pred[static_cast<std::size_t>(node)])];
        for (int index = 0; index < edge.blocks; ++index) add(edge.block[static_cast<std::size_t>(index)]);
        dug |= edge.blocks > 0;
        // Since `dug` is updated first, the floor cell from which the first digging move sets out
        // is included.
        if (dug && cells) cells->push_back(dig_nodes[static_cast<std::size_t>(node)]);
        node = edge.to;
    }
    if (cells) cells->push_back(dig_nodes[static_cast<std::size_t>(node)]);
    for (std::size_t goal = 0; goal < search.goals.size(); ++goal)
        if (search.goals[goal] == node)
            for (const int id : search.goal_blocks[goal]) add(id);
    return node;
}

bool Arena::dig_open(const DigSearch& search, const std::vector<u8>& reached) {
    for (std::size_t goal = 0; goal < search.goals.size(); ++goal) {
        const int node = search.goals[goal];
        // A node beyond the end of `reached` counts as not reached.
        if (static_cast<std::size_t>(node) < reached.size() && reached[static_cast<std::size_t>(node)] &&
            search.goal_blocks[goal].empty())
            return true;
    }
    return false;
}

}  // namespace game
