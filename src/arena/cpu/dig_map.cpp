// The dig map: the grid of walls, open and breakable cells, the places to stand, the moves between them with the
// blocks that each needs broken, the places to punch each block from, and the searches from a box's sides.
#include "arena/cpu/dig_map.h"

#include <algorithm>
#include <cmath>

#include "arena/cpu/inner.h"

namespace arena::cpu {
namespace {

constexpr int kMostBlocks = 3;

DigCell dig_cell(const DigMap& map, int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return DigCell::Wall;
    return map.grid[static_cast<std::size_t>(cell_index(row, column))];
}

int node_on(const DigMap& map, int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return -1;
    return map.node_of[static_cast<std::size_t>(cell_index(row, column))];
}

void build_grid(DigMap& map, const Field& field) {
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            map.grid[static_cast<std::size_t>(cell_index(row, column))] = !field.solid.get(row, column) ? DigCell::Open
                                                                          : field.breakable.get(row, column)
                                                                              ? DigCell::Breakable
                                                                              : DigCell::Wall;
    const auto wall = [&](int row, int column) {
        if (Grid::holds(row, column) &&
            map.grid[static_cast<std::size_t>(cell_index(row, column))] == DigCell::Breakable)
            map.grid[static_cast<std::size_t>(cell_index(row, column))] = DigCell::Wall;
    };
    for (const Box& box : field.boxes) {
        const int c0 = column_of(box.x - 8), r0 = row_of(box.y - 8);
        for (int r = r0; r < r0 + 2; ++r)
            for (int c = c0; c < c0 + 2; ++c) wall(r, c);
    }
    for (const SkullBlock& block : field.skull_blocks) {
        const int r = row_of(block.y), c = column_of(block.x);
        wall(r, c);
        wall(r, c + 1);
    }
}

bool body_fits(const DigMap& map, int row, int column) {
    for (int r = row - 3; r < row; ++r)
        if (dig_cell(map, r, column) == DigCell::Wall) return false;
    return true;
}

bool dig_standable(const DigMap& map, const Field& field, int row, int column) {
    if (row < 4 || row >= kRows || column < 1 || column > kColumns - 2) return false;
    if (!field.solid.get(row, column) || field.hazard.get(row - 1, column)) return false;
    if (!body_fits(map, row, column) || (!body_fits(map, row, column - 1) && !body_fits(map, row, column + 1)))
        return false;
    const float x = cell_middle(column), y = row_top(row);
    if (x < -216 || x > 472 || field.hazard_at(x, y - 2) || field.hazard_at(x, y - 9)) return false;
    for (const SkullBlock& block : field.skull_blocks)
        if (x >= block.x && x < block.x + 16 && y >= block.y && y < block.y + 8) return false;
    return true;
}

void find_nodes(DigMap& map, const Field& field) {
    map.node_of.assign(kCells, -1);
    map.nodes.clear();
    for (int row = 4; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            if (dig_standable(map, field, row, column)) {
                map.node_of[static_cast<std::size_t>(cell_index(row, column))] = static_cast<int>(map.nodes.size());
                map.nodes.push_back(cell_index(row, column));
            }
}

/// Gathers the blocks other than `own` that a cell needs broken; false when it is a wall or in `own` where that is
/// not allowed.
struct Needs {
    std::array<int, 3> ids{};
    int count = 0;

    bool add(int id) {
        for (int i = 0; i < count; ++i)
            if (ids[static_cast<std::size_t>(i)] == id) return true;
        if (count == kMostBlocks) return false;
        ids[static_cast<std::size_t>(count++)] = id;
        return true;
    }
};

/// A body cell, or the cell between: `own_ok` lets a breakable cell of the target's own block pass freely.
bool examine(const DigMap& map, int row, int column, int own, bool own_ok, Needs& needs) {
    const DigCell cell = dig_cell(map, row, column);
    if (cell == DigCell::Open) return true;
    if (cell == DigCell::Wall) return false;
    if (block_id(row, column) == own) return own_ok;
    return needs.add(block_id(row, column));
}

void offer(std::vector<PunchPlace>& list, const PunchPlace& place) {
    for (PunchPlace& other : list)
        if (other.node == place.node && other.dir == place.dir) {
            if (place.needs < other.needs) other = place;
            return;
        }
    list.push_back(place);
}

void find_punch_places(DigMap& map) {
    map.punch.assign(kBlockIds, {});
    for (std::size_t node = 0; node < map.nodes.size(); ++node) {
        const int R = map.nodes[node] / kColumns, C = map.nodes[node] % kColumns;
        for (const int d : {-1, 1})
            for (const int a : {1, 2}) {
                const int P = C + a * d;
                if (P < 0 || P >= kColumns) continue;
                const int B = a == 1 ? C - d : C + d;
                for (int r = R - 1; r >= R - 6 && r >= 0; --r) {
                    if (dig_cell(map, r, P) != DigCell::Breakable) continue;
                    const int own = block_id(r, P);
                    Needs needs;
                    bool ok = a != 2 || examine(map, r, B, own, true, needs);
                    for (int body = R - 1; ok && body >= R - 3; --body) ok = examine(map, body, B, own, false, needs);
                    if (ok && r <= R - 3)
                        for (int row = std::max(r - 1, 0); ok && row <= R - 4; ++row)
                            ok = examine(map, row, C, own, false, needs) && examine(map, row, B, own, false, needs);
                    if (!ok) continue;
                    PunchPlace place{static_cast<int>(node), d, r, P, needs.count, {}};
                    place.need = needs.ids;
                    offer(map.punch[static_cast<std::size_t>(own)], place);
                }
            }
    }
}

/// The cells that a move passes through.
struct CellList {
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

void add_dig_edge(DigMap& map, int dir, const CellList& cells, int from, int to, float base_cost) {
    DigEdge edge{to, 0, 0, dir, {}};
    for (int i = 0; i < cells.count; ++i) {
        const int row = cells.rows[static_cast<std::size_t>(i)], column = cells.columns[static_cast<std::size_t>(i)];
        if (dig_cell(map, row, column) != DigCell::Breakable) continue;
        const int id = block_id(row, column);
        bool known = false;
        for (int b = 0; b < edge.blocks; ++b) known |= edge.block[static_cast<std::size_t>(b)] == id;
        if (known) continue;
        if (edge.blocks == kMostBlocks || map.punch[static_cast<std::size_t>(id)].empty()) return;
        edge.block[static_cast<std::size_t>(edge.blocks++)] = id;
    }
    edge.cost = 60.0f * static_cast<float>(edge.blocks) + base_cost;
    map.edges[static_cast<std::size_t>(from)].push_back(edge);
}

bool wall_in(const DigMap& map, int column, int top, int bottom) {
    for (int row = top; row <= bottom; ++row)
        if (dig_cell(map, row, column) == DigCell::Wall) return true;
    return false;
}

int first_solid_below(const Field& field, int column, int row) {
    for (int r = row; r < kRows; ++r)
        if (field.solid.get(r, column)) return r;
    return -1;
}

void grid_moves(DigMap& map, const Field& field, int from) {
    const int R = map.nodes[static_cast<std::size_t>(from)] / kColumns;
    const int C = map.nodes[static_cast<std::size_t>(from)] % kColumns;
    for (const int d : {-1, 1}) {
        const int next = C + d;
        // Walk.
        if (next >= 0 && next < kColumns && node_on(map, R, next) >= 0) {
            CellList cells;
            cells.add_rows_up(next, R - 1, R - 3);
            add_dig_edge(map, d, cells, from, node_on(map, R, next), 16.0f / 3.0f);
        }
        // Jump up.
        for (int L = R - 1; L >= R - 5 && L > 3; --L) {
            if (wall_in(map, C, L - 4, R - 4)) break;
            for (int j = 1; j <= 6; ++j) {
                const int column = C + j * d;
                if (column < 0 || column >= kColumns || wall_in(map, column, L - 4, L - 1)) break;
                const int to = node_on(map, L, column);
                if (to < 0) continue;
                CellList cells;
                for (int row = R - 4; row >= L - 4; --row) cells.add(row, C);
                for (int k = 1; k <= j; ++k) cells.add_rows(C + k * d, L - 4, L - 1);
                add_dig_edge(map, d, cells, from, to, 64.0f + 2.0f * static_cast<float>(j));
            }
        }
        // Across or fall.
        for (int j = 1; j <= 7; ++j) {
            const int column = C + j * d;
            if (column < 0 || column >= kColumns || wall_in(map, column, R - 4, R - 1)) break;
            if (j == 1) continue;
            const int landing = first_solid_below(field, column, R);
            if (landing < 0) continue;
            const int to = node_on(map, landing, column);
            if (to < 0) continue;
            CellList cells;
            for (int k = 1; k <= j; ++k) cells.add_rows(C + k * d, R - 4, R - 1);
            add_dig_edge(map, d, cells, from, to,
                         60.0f + 2.0f * static_cast<float>(j) + 2.0f * static_cast<float>(landing - R));
        }
        // Drop.
        if (next >= 0 && next < kColumns && !field.solid.get(R, next)) {
            const int landing = first_solid_below(field, next, R + 1);
            const int to = landing < 0 ? -1 : node_on(map, landing, next);
            if (to >= 0) {
                CellList cells;
                cells.add_rows_up(next, R - 1, R - 3);
                add_dig_edge(map, d, cells, from, to, 40.0f + 2.0f * static_cast<float>(landing - R));
            }
        }
    }
}

int node_by_link(const DigMap& map, int row, float x) {
    for (const float dx : {0.0f, -6.0f, 6.0f}) {
        const int column = column_of(x + dx);
        if (column < 0 || column >= kColumns) continue;
        const int node = node_on(map, row, column);
        if (node >= 0) return node;
    }
    return -1;
}

void link_moves(DigMap& map, const State& cpu, const Field& field) {
    if (!cpu.nav_built || !(cpu.nav.solid == field.solid)) return;
    for (const Link& link : cpu.nav.links) {
        const int from = node_by_link(map, cpu.nav.stretches[static_cast<std::size_t>(link.from)].row, link.take_off);
        const int to = node_by_link(map, cpu.nav.stretches[static_cast<std::size_t>(link.to)].row, link.landing);
        if (from < 0 || to < 0 || from == to) continue;
        const float cost = static_cast<float>(link.frames) + 24 + (link.speed != 0 ? 16.0f : 0.0f);
        map.edges[static_cast<std::size_t>(from)].push_back({to, cost, 0, link.dir, {}});
    }
}

void search_goals(const DigMap& map, DigSearch& search) {
    const int c0 = column_of(search.x - 8);
    const float top = search.y - 8;
    const int V = search.side >= 0 ? c0 + 3 : c0 - 2;
    const int Q = search.side >= 0 ? c0 + 2 : c0 - 1;
    if (V < 0 || V >= kColumns || Q < 0 || Q >= kColumns) return;
    const int first = static_cast<int>(std::ceil((top + 6) / 8)), last = floor_to_int((top + 52) / 8);
    for (int i = std::max(first, 0); i <= last && i < kRows; ++i) {
        const int node = node_on(map, i, V);
        if (node < 0) continue;
        std::vector<int> blocks;
        const auto look = [&](int row, int column) {
            const DigCell cell = dig_cell(map, row, column);
            if (cell == DigCell::Open) return true;
            if (cell == DigCell::Wall) return false;
            const int id = block_id(row, column);
            if (map.punch[static_cast<std::size_t>(id)].empty()) return false;
            if (std::find(blocks.begin(), blocks.end(), id) == blocks.end()) blocks.push_back(id);
            return true;
        };
        bool ok = true;
        for (int row = i - 1; ok && row >= i - 3; --row) ok = look(row, Q);
        const bool deep = static_cast<float>(i * 8) - top > 30;
        if (deep)
            for (int row = std::max(0, floor_to_int(top / 8)); ok && row <= i - 4; ++row)
                ok = look(row, V) && look(row, Q);
        if (!ok || blocks.size() > 3) continue;
        search.goals.push_back(node);
        search.dist[static_cast<std::size_t>(node)] = 60.0f * static_cast<float>(blocks.size()) + (deep ? 20.0f : 0.0f);
        search.goal_blocks.push_back(std::move(blocks));
    }
}

void run_search(const DigMap& map, DigSearch& search, std::vector<std::pair<float, int>>& heap) {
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
        if (-negative > dist) continue;
        for (const DigArrival& arrival : map.in[static_cast<std::size_t>(node)]) {
            const float price =
                dist + map.edges[static_cast<std::size_t>(arrival.from)][static_cast<std::size_t>(arrival.edge)].cost;
            if (price < search.dist[static_cast<std::size_t>(arrival.from)]) {
                search.dist[static_cast<std::size_t>(arrival.from)] = price;
                search.pred[static_cast<std::size_t>(arrival.from)] = arrival.edge;
                heap.emplace_back(-price, arrival.from);
                std::push_heap(heap.begin(), heap.end());
            }
        }
    }
}

}  // namespace

void build_dig_map(Arena& arena) {
    DigMap& map = arena.cpu.dig;
    const Field& field = arena.field;
    build_grid(map, field);
    find_nodes(map, field);
    find_punch_places(map);
    map.edges.assign(map.nodes.size(), {});
    map.in.assign(map.nodes.size(), {});
    for (std::size_t node = 0; node < map.nodes.size(); ++node) grid_moves(map, field, static_cast<int>(node));
    link_moves(map, arena.cpu, field);
    for (std::size_t node = 0; node < map.nodes.size(); ++node)
        for (std::size_t k = 0; k < map.edges[node].size(); ++k)
            map.in[static_cast<std::size_t>(map.edges[node][k].to)].push_back(
                {static_cast<int>(node), static_cast<int>(k)});
}

int dig_node_at(const DigMap& map, float x, float y) {
    if (map.nodes.empty()) return -1;
    const int row = static_cast<int>(std::round(y / 8));
    if (row < 0 || row >= kRows || std::abs(y - static_cast<float>(8 * row)) > 1) return -1;
    for (const float dx : {0.0f, -6.0f, 6.0f}) {
        const int node = node_on(map, row, column_of(x + dx));
        if (node >= 0) return node;
    }
    return -1;
}

const DigSearch& dig_search(Arena& arena, float x, float y, int side) {
    std::vector<DigSearch>& cache = arena.cpu.dig_searches;
    for (const DigSearch& search : cache)
        if (search.side == side && std::abs(search.x - x) < 1 && std::abs(search.y - y) < 1) return search;
    const DigMap& map = arena.cpu.dig;
    DigSearch& search = cache.emplace_back();
    search.x = x;
    search.y = y;
    search.side = side;
    search.dist.assign(map.nodes.size(), kFar);
    search.pred.assign(map.nodes.size(), -1);
    search_goals(map, search);
    run_search(map, search, arena.cpu.scratch.heap);
    return search;
}

void dig_reach(const DigMap& map, std::span<const int> starts, const std::vector<int>* broken, std::vector<u8>& reached,
               std::vector<int>& stack) {
    reached.assign(map.nodes.size(), 0);
    stack.clear();
    for (const int start : starts) {
        if (start < 0) continue;
        reached[static_cast<std::size_t>(start)] = 1;
        stack.push_back(start);
    }
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        for (const DigEdge& edge : map.edges[static_cast<std::size_t>(node)]) {
            if (reached[static_cast<std::size_t>(edge.to)]) continue;
            if (edge.blocks > 0) {
                if (!broken) continue;
                bool all = true;
                for (int b = 0; b < edge.blocks; ++b)
                    all &= std::find(broken->begin(), broken->end(), edge.block[static_cast<std::size_t>(b)]) !=
                           broken->end();
                if (!all) continue;
            }
            reached[static_cast<std::size_t>(edge.to)] = 1;
            stack.push_back(edge.to);
        }
    }
}

int dig_route(const DigMap& map, const DigSearch& search, int start, std::vector<int>& blocks,
              std::vector<int>* cells) {
    const auto add = [&](int id) {
        if (std::find(blocks.begin(), blocks.end(), id) == blocks.end()) blocks.push_back(id);
    };
    int n = start;
    bool dug = false;
    for (int moves = 0; search.pred[static_cast<std::size_t>(n)] >= 0 && moves < 400; ++moves) {
        const DigEdge& edge =
            map.edges[static_cast<std::size_t>(n)][static_cast<std::size_t>(search.pred[static_cast<std::size_t>(n)])];
        for (int b = 0; b < edge.blocks; ++b) add(edge.block[static_cast<std::size_t>(b)]);
        dug |= edge.blocks > 0;
        if (dug && cells) cells->push_back(map.nodes[static_cast<std::size_t>(n)]);
        n = edge.to;
    }
    if (cells) cells->push_back(map.nodes[static_cast<std::size_t>(n)]);
    for (std::size_t g = 0; g < search.goals.size(); ++g)
        if (search.goals[g] == n)
            for (const int id : search.goal_blocks[g]) add(id);
    return n;
}

bool dig_open(const DigSearch& search, const std::vector<u8>& reached) {
    for (std::size_t g = 0; g < search.goals.size(); ++g) {
        const int node = search.goals[g];
        if (static_cast<std::size_t>(node) < reached.size() && reached[static_cast<std::size_t>(node)] &&
            search.goal_blocks[g].empty())
            return true;
    }
    return false;
}

}  // namespace arena::cpu
