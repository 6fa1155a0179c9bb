/*
 * Searches breadth first over pairs of cell and lag, since how far he is behind the scroll decides
 * which backward moves remain. take_moves looks up or works out a cell's moves, visits their ends,
 * and then punches blocks. A broken block can open new ways, so the cells near it forget their
 * moves and their states are queued again. The search ends when the queue runs dry or a visit gets
 * to the goal column.
 */
#include "randomizer/walk/simulate.h"

#include <algorithm>
#include <cstdio>

#include "base/log.h"
#include "base/switch.h"
#include "randomizer/walk/jump.h"
#include "randomizer/walk/moves.h"

namespace stagegen {
namespace {

const base::Switch kMoveDebug{"VO_MOVE_DEBUG", base::Switch::each_time};

constexpr int kMostLag = 8;
constexpr int kBreakReach = kLongestJump + 1;  ///< A broken block changes no move further away than this.

/// The hero on a cell, `lag` columns behind the furthest column of the way that he came.
struct State {
    Cell cell;
    int lag = 0;
};

/// What is known of one cell. Its moves are shared by all its lags.
struct Node {
    // Where this cell's moves begin in Search::moves; move_count says how many follow.
    int first_move = 0;
    u16 move_count = 0;
    // One bit for each lag from 0 to kMostLag, hence the extra bit.
    u16 visited_lags : kMostLag + 1 = 0;
    u16 expanded : 1 = false;
};

struct Search {
    const MoveMap& map;
    const MoveOptions& options;
    // The search's own copy, which changes as blocks break.
    Terrain terrain;
    Moves result;
    // Sized from `map`, which must therefore stay declared before it.
    std::vector<Node> nodes = std::vector<Node>(map.cells.cells.size());
    std::vector<Cell> moves;
    std::vector<State> queue;
    bool at_goal = false;

    Node& node(Cell cell) { return nodes[map.cells.index(cell.row, cell.column)]; }
};

std::optional<Cell> land(const Terrain& terrain, Cell start) {
    for (int row = std::max(start.row - 2, 0); row < terrain.rows(); ++row) {
        if (terrain.cell_ground(row, start.column) && terrain.cell_free(row - 1, start.column)) {
            return Cell{row, start.column};
        }
        // Blocked cells down to the start row are passed over, but below it the first one that
        // gives no landing ends the fall.
        if (row > start.row && !terrain.cell_free(row, start.column)) break;
    }
    return std::nullopt;
}

/// Nothing when the move would leave the screen backwards.
std::optional<int> lag_after(const MoveMap& map, State from, int column) {
    if (map.enclosed) return 0;
    // Going forwards works the lag off and never below 0. With a lag of 3 on a rightward map, 5
    // columns right give 0, while 6 columns left give 9 and are refused.
    const int lag = std::max(from.lag + (map.leftward ? column - from.cell.column : from.cell.column - column), 0);
    if (lag > kMostLag) return std::nullopt;
    return lag;
}

void visit(Search& search, State state) {
    Node& node = search.node(state.cell);
    // A cell seen with one lag is queued again for another, as a smaller lag allows moves further
    // back.
    if ((node.visited_lags >> state.lag & 1) == 0) {
        node.visited_lags |= 1 << state.lag;
        search.result.reached.set(state.cell, 1);
        search.queue.push_back(state);
    }
    const int goal = search.options.goal_column;
    if (goal >= 0 && (search.map.leftward ? state.cell.column <= goal : state.cell.column >= goal)) {
        search.at_goal = true;
    }
}

/// Forgets the moves around a broken block and queues the states there again.
void search_again_around(Search& search, int broken_column) {
    const Area around = spanning(0, search.terrain.rows() - 1, std::max(broken_column - kBreakReach, 0),
                                 std::min(broken_column + kBreakReach, search.terrain.columns() - 1));
    for_each_cell(around, [&](int row, int column) {
        Node& node = search.node({row, column});
        // The old moves stay behind unused in Search::moves; the next expansion appends a new run
        // and points first_move at it.
        node.expanded = false;
        for (int lag = 0; node.visited_lags >> lag != 0; ++lag) {
            // Pushed directly, because `visit` would skip states whose bits are already set.
            if (node.visited_lags >> lag & 1) search.queue.push_back({{row, column}, lag});
        }
    });
}

void break_blocks(Search& search, Cell from) {
    std::vector<int> columns;
    for (const Cell block : break_in_reach(search.terrain, from)) {
        search.result.broken.set(block, 1);
        // The area searched again spans the full height, so several blocks broken in one column
        // need one pass.
        if (std::ranges::count(columns, block.column) == 0) columns.push_back(block.column);
    }
    for (const int column : columns) search_again_around(search, column);
}

void take_moves(Search& search, State from) {
    Node& node = search.node(from.cell);
    // The first state to arrive here works out the moves, and later lags reuse them until a block
    // breaks nearby.
    const bool fresh = !node.expanded;
    if (fresh) {
        node.first_move = static_cast<int>(search.moves.size());
        append_moves(search.terrain, from.cell, search.moves);
        node.move_count = static_cast<u16>(search.moves.size() - node.first_move);
        node.expanded = true;
    }
    // The span stays valid through the loop because `visit` adds to the queue but not to
    // Search::moves.
    for (const Cell to : std::span{search.moves}.subspan(node.first_move, node.move_count)) {
        const std::optional<int> lag = lag_after(search.map, from, to.column);
        // Too far back for this lag, though another state on the same cell may still make the
        // move.
        if (!lag) continue;
        if (to.row > from.cell.row) search.result.fell_into.set(to, 1);
        visit(search, {to, *lag});
    }
    // Comes last, as it may clear `expanded` on this very cell. Its states are then queued again,
    // and the cell is expanded and punched from anew until nothing more breaks.
    if (fresh && search.options.may_break) break_blocks(search, from.cell);
}

// Runs after the search, so steps are judged with the broken blocks gone. If the goal ended the
// search early, just the cells reached by then are looked at.
void list_low_steps(Search& search) {
    for_each_cell(search.result.reached.whole(), [&](int row, int column) {
        if (search.result.reached.get(row, column) &&
            is_low_step(search.terrain, {row, column}, search.map.leftward ? -1 : 1)) {
            search.result.low_steps.push_back({row, column});
        }
    });
}

void trace_move(const Search& search) {
    Cell from, to;
    // Takes row, column, row, column, as in 10,3,8,5, and prints nothing unless all four numbers
    // are there.
    if (std::sscanf(kMoveDebug.text().c_str(), "%d,%d,%d,%d", &from.row, &from.column, &to.row, &to.column) != 4)
        return;
    const Terrain& terrain = search.terrain;
    const Mask& reached = search.result.reached;
    const bool inside = reached.inside(from.row, from.column) && reached.inside(to.row, to.column);
    base::trace("move %d,%d -> %d,%d: %d (stand %d %d, seen %d %d)\n", from.row, from.column, to.row, to.column,
                inside && jump_possible(terrain, from, to), terrain.cell_standable(from.row, from.column),
                terrain.cell_standable(to.row, to.column), reached.get(from), reached.get(to));
}

}  // namespace

Moves simulate_moves(const MoveMap& map, Cell start, const MoveOptions& options) {
    return simulate_moves(map, Terrain{map}, start, options);
}

Moves simulate_moves(const MoveMap& map, Terrain terrain, Cell start, const MoveOptions& options) {
    const Mask blank(map.cells.rows, map.cells.columns);
    Search search{map, options, std::move(terrain), {blank, blank, blank, {}}};
    if (const std::optional<Cell> first = land(search.terrain, start)) visit(search, {*first, 0});
    for (std::size_t next = 0; next < search.queue.size() && !search.at_goal; ++next) {
        // The state is passed by value, since visits made on the way may move the queue's storage.
        take_moves(search, search.queue[next]);
    }
    if (options.list_low_steps && !map.enclosed) list_low_steps(search);
    trace_move(search);
    // A member of a local is not moved out by itself; without std::move the three masks would be
    // copied.
    return std::move(search.result);
}

std::optional<Cell> furthest_cell(const Mask& reached, bool leftward) {
    // Goes from the far end of the stage backwards, top row first, so the first hit is the answer.
    // Leftward stages end at column 0.
    for (int behind = 0; behind < reached.columns; ++behind) {
        const int column = leftward ? behind : reached.columns - 1 - behind;
        for (int row = 0; row < reached.rows; ++row) {
            if (reached.get(row, column)) return Cell{row, column};
        }
    }
    return std::nullopt;
}

}  // namespace stagegen
