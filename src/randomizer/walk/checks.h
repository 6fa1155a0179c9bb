// Questions put to the movement simulation.
#pragma once

#include "randomizer/level/room_probes.h"
#include "randomizer/walk/simulate.h"

namespace stagegen {

/// How far right the hero gets from a pixel position; -1 when he cannot even stand there.
int furthest_column(const BlockGrid& layout, const BlockTable& table, Pixel start);

struct Trap {
    Cell fallen_into;
    Cell furthest;
};

/// The first of the `candidates` before `end_column` from which he gets neither that far nor one screen on. The map's
/// ladder and its being enclosed are left out.
std::optional<Trap> find_trap(const MoveMap& map, const Mask& candidates, int end_column);

/// The cells of a room, named by its row and column in a grid of rooms one screen each.
Area room_area(Cell room);

/// Whether any cell of the room is marked in `reached`.
bool enters(const Mask& reached, Cell room);

/// Rooms of one screen, `across` to a row, as one grid. A room without cells is void.
BlockGrid assemble_rooms(std::span<const BlockGrid> rooms, int across);

/// Rooms are named by their row and column in the grid of rooms.
struct CastleWalk {
    std::span<const BlockGrid> rooms;
    std::span<const RoomExits> exits;
    int across = 0;
    const BlockTable& table;
    int exempt_block = kNoBlock;
    Pixel start;  ///< Within the start room, the first of the second row.
    Cell end_room;
    std::span<const Cell> rooms_to_check;
};

/// Whether the hero gets from the start to the end room, and there again from deep inside each room to check that he
/// can enter. The `overrides`, cells of the whole castle, are first given `override_block`.
/// `rooms_reached` gets one cell for each room.
bool castle_walk_check(const CastleWalk& castle, std::span<const Cell> overrides, int override_block,
                       Mask& rooms_reached);

}  // namespace stagegen
