// A block map as the simulated hero meets it. Standing "on" a cell, he fills the cell above and the bottom half of the
// one above that.
#pragma once

#include "randomizer/level/block_table.h"
#include "randomizer/level/grid.h"

namespace stagegen {

/// A view of an area and the rules that hold in it. kNoBlock cells are void: nothing can be there.
struct MoveMap {
    const BlockGrid& cells;
    const BlockTable& table;
    bool enclosed = false;  ///< A castle or a shaft: no open sky, every hazard kills, and the hero may turn back.
    bool leftward = false;
    int exempt_block = kNoBlock;  ///< The ladder.
};

/// Every cell test worked out once, so that a search asks each with one lookup. Any coordinates may be asked.
class Terrain {
public:
    explicit Terrain(const MoveMap& map);

    int rows() const { return traits_.rows; }
    int columns() const { return traits_.columns; }

    /// In the open a hazard only kills when it reaches down to the last three rows: higher up it is a shop's door.
    bool cell_deadly(int row, int column) const { return has(row, column, kDeadly); }
    bool cell_free(int row, int column) const { return (at(row, column) & kFree) == kFree; }
    /// The cell's bottom half, or its top half, is open and harmless.
    bool head_clear(int row, int column) const { return has(row, column, kBottomOpen); }
    bool top_clear(int row, int column) const { return has(row, column, kTopOpen); }
    bool cell_ground(int row, int column) const { return has(row, column, kGround); }
    bool ladder(int row, int column) const { return has(row, column, kLadder); }
    /// Not broken yet.
    bool breakable(int row, int column) const { return has(row, column, kBreakable); }

    bool cell_standable(int row, int column) const {
        return cell_ground(row, column) && body_fits(column, row, row - 1);
    }

    /// Whether the hero fits with his feet at the top of `row`, and from there down to row `down_to`.
    bool body_fits(int column, int row, int down_to) const {
        for (int y = row - 1; y <= down_to; ++y) {
            if (!cell_free(y, column)) return false;
        }
        return head_clear(row - 2, column);
    }

    /// From now on the cell is open space.
    void break_block(int row, int column);

private:
    enum Trait : u8 {
        kTopOpen = 1,
        kBottomOpen = 2,
        kFree = kTopOpen | kBottomOpen,
        kGround = 4,
        kDeadly = 8,
        kLadder = 16,
        kBreakable = 32,
    };

    static u8 traits_of(const MoveMap& map, int row, int column, bool deadly);

    u8 at(int row, int column) const {
        if (row < 0) return column >= 0 && column < columns() ? sky_ : 0;
        return traits_.get(row, column);
    }
    bool has(int row, int column, Trait trait) const { return (at(row, column) & trait) != 0; }

    Mask traits_;
    u8 sky_ = 0;
};

}  // namespace stagegen
