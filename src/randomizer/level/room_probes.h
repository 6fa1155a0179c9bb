// Tests and edits on a castle's grid of rooms, and on one room of 12 by 16 blocks.
#pragma once

#include "randomizer/level/block_table.h"
#include "randomizer/level/grid.h"

namespace stagegen {

struct RoomExits {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
};

/// The ladder of a castle level: never a hazard, and climbed in runs. kNoBlock for any other level.
int exempt_block(int level);

/// Opens the passage between two neighbouring rooms. `exits` has `stride` rooms to a row.
void link_castle_rooms(std::span<RoomExits> exits, int stride, Cell first, Cell second);

/// How many places beside the path's stairs could take a side room: at most 3, or 4 in the finale.
/// `width` counts the rooms between the two border columns.
int side_room_spots(int castle_level, int width, std::span<const Cell> path);

/// Gives `to` to the cells of the row, from column `first` to `last`, that hold `from`.
void replace_in_row(BlockGrid& room, int row, int first, int last, int from, int to);

/// Whether the cell and the one below it are neither solid nor hazards.
bool column_pair_free(const BlockGrid& room, const BlockTable& table, int row, int column);

/// Whether the cell is a ledge with a hazard on it or, for a short ledge, below either end.
bool ledge_near_hazard(const BlockGrid& room, const BlockTable& table, int exempt, int row, int column);

/// The width of the plain solid surface through the cell; 0 when the cell is none.
int flag4_surface_width(const BlockGrid& room, const BlockTable& table, int row, int column);

/// Whether a creature whose feet stand `gap` pixels above the top of this plain solid cell has room there: nothing
/// solid for 36 pixels above its feet, only backdrop from row 1 (or 36 pixels above it) down to the cell, and no hazard
/// anywhere above the cell. False for a cell that is not plain solid, or whose feet would be above y 16.
bool walker_has_room(const BlockGrid& room, const BlockTable& table, int backdrop, int gap, int row, int column);

/// The ceiling and the sides stop a walker, the open bottom does not; breakable blocks let it through.
bool cell_stops_walker(const BlockGrid& room, const BlockTable& table, int exempt, int row, int column);

/// The same, but with `all_solid` breakable blocks stop it too.
bool cell_stops_walker_all(const BlockGrid& room, const BlockTable& table, int exempt, bool all_solid, int row,
                           int column);

}  // namespace stagegen
