// The inside of a castle room in the making, shared by the catalogue of layouts and the rooms made otherwise: the
// game's own trap rooms and the treasure side rooms.
#pragma once

#include "randomizer/castle/parts.h"

namespace stagegen {

/// The two columns inside each side wall, where the doors are.
inline constexpr int kDoorColumns[] = {1, 2, 13, 14};

/// A room's layout in the making, with the blocks it may use.
struct Layout : RoomAt {
    BlockGrid saved;
    int feature = kNoBlock;

    bool coin() { return castle.rng.coin(); }
    int below(int n) { return castle.rng.below(n); }

    void set(int row, int column, int block) { room.cells.set(row, column, block); }
    void set_row(int row, int first, int last, int block) { room.cells.fill(spanning(row, row, first, last), block); }
    void set_if_background(int row, int column, int block) {
        if (background(row, column)) room.cells.set(row, column, block);
    }
    void row_if_background(int row, int first, int last, int block) {
        for (int column = first; column <= last; ++column) set_if_background(row, column, block);
    }
    void restore() { room.cells = saved; }

    /// The room check of a layout, a hazard or a box.
    bool crossable() const {
        return room_crossable(room.cells, table()) &&
               (castle.switches.design_old || trap_walk_passes(castle, at, room.cells));
    }
    bool trap_room_holds() const {
        return room_crossable(room.cells, table()) && trap_walk_passes(castle, at, room.cells);
    }
    void clear_doors(int top) {
        for (const int column : kDoorColumns) room.cells.fill(spanning(top, 10, column, column), blocks().background);
    }
};

/// The settings that the walk test uses while one of the game's trap rooms, or an own layout, is tried.
class StrictWalk {
public:
    explicit StrictWalk(Castle& castle) : castle_(castle) {
        castle_.all_solid = true;
        castle_.jump_height = 2;
    }
    ~StrictWalk() {
        castle_.all_solid = false;
        castle_.jump_height = 3;
    }
    StrictWalk(const StrictWalk&) = delete;
    StrictWalk& operator=(const StrictWalk&) = delete;

private:
    Castle& castle_;
};

/// The kind that the next layout is drawn for.
RoomKind next_kind(Layout& layout);

/// Lays out the room by `kind`, drawing other kinds while the design allows, and the fallback when none holds.
void lay_by_kind(Layout& layout, RoomKind kind);

}  // namespace stagegen
