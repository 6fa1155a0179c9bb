/*
 * Answers whether the hero can get through a map by running simulate_moves and looking at the
 * cells it marks as reached. The open-stage questions compare the furthest reached column with a
 * goal. The castle check joins the rooms into one grid, walks it from the start, and then walks
 * again from inside the rooms to show that the hero cannot get shut in.
 */
#include "randomizer/walk/checks.h"

#include <algorithm>

namespace stagegen {

Area room_area(Cell room) { return {room.row * kRows, room.column * kScreenColumns, kRows, kScreenColumns}; }

bool enters(const Mask& reached, Cell room) {
    return any_cell(room_area(room), [&](int row, int column) { return reached.get(row, column) != 0; });
}

namespace {

/// The reached cell furthest from the room's left door or, without one, nearest to its left wall.
std::optional<Cell> deepest_cell(const Mask& reached, Cell room, const RoomExits& exits) {
    const Area area = room_area(room);
    // Leaves out the room's first and last columns, so a cell in a doorway is not taken for one
    // deep inside.
    const Area inner{area.top, area.left + 1, area.rows, area.columns - 2};
    const std::optional<Cell> cell = furthest_cell(reached.part(inner), !exits.left);
    if (!cell) return std::nullopt;
    // The search ran on a cut-out part, so its result is moved back to the coordinates of the
    // whole map.
    return Cell{inner.top + cell->row, inner.left + cell->column};
}

}  // namespace

int furthest_column(const BlockGrid& layout, const BlockTable& table, Pixel start) {
    const std::optional<Cell> furthest = furthest_cell(simulate_moves({layout, table}, start_cell(start)).reached);
    return furthest ? furthest->column : -1;
}

std::optional<Trap> find_trap(const MoveMap& given, const Mask& candidates, int end_column) {
    // Whatever the map is otherwise walked with, a trap is looked for in the open and without a ladder.
    const MoveMap map{.cells = given.cells, .table = given.table, .leftward = given.leftward};
    const Terrain terrain{map};
    const int direction = map.leftward ? -1 : 1;
    for (int index = 0; index < std::ssize(candidates.cells); ++index) {
        if (!candidates.cells[index]) continue;
        const Cell cell = candidates.cell(index);
        // Counted in the direction of play, so it is positive only before the end. Going left from
        // column 30 to an end at 10, it is (10 - 30) * -1 = 20.
        const int way_left = (end_column - cell.column) * direction;
        if (way_left <= 0) continue;
        const int goal = cell.column + std::min(way_left, kScreenColumns) * direction;
        const Mask reached = simulate_moves(map, terrain, cell, {.goal_column = goal}).reached;
        // A candidate that its own walk does not mark as reached is no place he can be, and so no
        // trap.
        if (!reached.get(cell)) continue;
        const Cell furthest = *furthest_cell(reached, map.leftward);
        if ((goal - furthest.column) * direction > 0) return Trap{cell, furthest};
    }
    return std::nullopt;
}

BlockGrid assemble_rooms(std::span<const BlockGrid> rooms, int across) {
    const int count = static_cast<int>(rooms.size());
    BlockGrid castle(count / across * kRows, across * kScreenColumns);
    for (int i = 0; i < count; ++i) {
        const Area area = room_area({i / across, i % across});
        castle.paste(rooms[i], rooms[i].whole(), {area.top, area.left});
    }
    return castle;
}

bool castle_walk_check(const CastleWalk& castle, std::span<const Cell> overrides, int override_block,
                       Mask& rooms_reached) {
    BlockGrid cells = assemble_rooms(castle.rooms, castle.across);
    // Has to come before the Terrain is built, which works out its traits from these cells once.
    for (const Cell cell : overrides) cells.set(cell, override_block);
    const MoveMap map{.cells = cells, .table = castle.table, .enclosed = true, .exempt_block = castle.exempt_block};
    const Terrain terrain{map};
    const auto walk_from = [&](Cell start) { return simulate_moves(map, terrain, start, {}).reached; };

    const Cell start = start_cell(castle.start);
    // The start pixel is relative to the start room, which is in the second row of rooms; hence
    // one room's height is added.
    const Mask reached = walk_from({kRows + start.row, start.column});
    rooms_reached = Mask(cells.rows / kRows, castle.across);
    for_each_cell(rooms_reached.whole(), [&](int row, int column) {
        rooms_reached.set(row, column, enters(reached, {row, column}));
    });
    // rooms_reached is already filled here, so the caller can use it even when the end room was
    // missed.
    if (!rooms_reached.get(castle.end_room)) return false;

    return std::ranges::all_of(castle.rooms_to_check, [&](Cell room) {
        const auto deepest = deepest_cell(reached, room, castle.exits[room.row * castle.across + room.column]);
        // A room with no reached cell between its outer columns passes, as there is nowhere deep
        // inside to walk from.
        return !deepest || enters(walk_from(*deepest), castle.end_room);
    });
}

}  // namespace stagegen
