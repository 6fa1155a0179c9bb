// The rectangular grids that every generator works on: row 0 at the top, one cell for each 16-pixel block.
#pragma once

#include <vector>

#include "base/types.h"

namespace stagegen {

constexpr int kRows = 12;  ///< Of one screen.
constexpr int kBottomRow = 11;
constexpr int kFirstPitRow = 9;  ///< A hazard from here down is a pit; one that stays higher up is the door of a shop.
constexpr int kScreenColumns = 16;
constexpr int kBlockPixels = 16;
constexpr int kScreenPixels = 256;  ///< Across.

struct Cell {
    int row = 0;
    int column = 0;

    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Pixel {
    int x = 0;
    int y = 0;
};

struct Area {
    int top = 0;
    int left = 0;
    int rows = 1;
    int columns = 1;
};

/// `get` reads `Outside` beyond the edges and `set` does nothing there, so that a level of any shape is safe to probe.
template <class T, T Outside>
struct Grid {
    int rows = 0;
    int columns = 0;
    std::vector<T> cells;

    Grid() = default;
    Grid(int row_count, int column_count, T value = Outside)
        : rows(row_count), columns(column_count), cells(static_cast<std::size_t>(row_count * column_count), value) {}

    bool inside(int row, int column) const { return row >= 0 && row < rows && column >= 0 && column < columns; }
    int index(int row, int column) const { return row * columns + column; }
    Cell cell(int at) const { return {at / columns, at % columns}; }

    T get(int row, int column) const { return inside(row, column) ? cells[index(row, column)] : Outside; }
    T get(Cell at) const { return get(at.row, at.column); }

    void set(int row, int column, T value) {
        if (inside(row, column)) cells[index(row, column)] = value;
    }
    void set(Cell at, T value) { set(at.row, at.column, value); }

    void fill(Area area, T value) {
        for (int row = area.top; row < area.top + area.rows; ++row) {
            for (int column = area.left; column < area.left + area.columns; ++column) set(row, column, value);
        }
    }

    /// Copies `area` of `source` so that its top left cell lands on `to`.
    void paste(const Grid& source, Area area, Cell to) {
        for (int row = 0; row < area.rows; ++row) {
            for (int column = 0; column < area.columns; ++column) {
                set(to.row + row, to.column + column, source.get(area.top + row, area.left + column));
            }
        }
    }

    Grid part(Area area) const {
        Grid copy(area.rows, area.columns);
        copy.paste(*this, area, {0, 0});
        return copy;
    }

    Area whole() const { return {0, 0, rows, columns}; }

    friend bool operator==(const Grid&, const Grid&) = default;
};

/// A cell that is not set yet, lies in no room, or is outside the grid.
constexpr int kNoBlock = -1;

using BlockGrid = Grid<int, kNoBlock>;
using Mask = Grid<u8, 0>;

/// Calls `visit(row, column)` row by row, left to right.
template <class Visit>
void for_each_cell(Area area, Visit visit) {
    for (int row = area.top; row < area.top + area.rows; ++row) {
        for (int column = area.left; column < area.left + area.columns; ++column) visit(row, column);
    }
}

/// True when `test(row, column)` holds for some cell; never for an empty area.
template <class Test>
bool any_cell(Area area, Test test) {
    for (int row = area.top; row < area.top + area.rows; ++row) {
        for (int column = area.left; column < area.left + area.columns; ++column) {
            if (test(row, column)) return true;
        }
    }
    return false;
}

template <class Test>
bool all_cells(Area area, Test test) {
    return !any_cell(area, [&](int row, int column) { return !test(row, column); });
}

/// The area between two rows and two columns, all inclusive; empty when either pair is the wrong way round.
constexpr Area spanning(int top, int bottom, int left, int right) {
    return {top, left, bottom - top + 1, right - left + 1};
}

/// A mask of `grid`'s size that is 1 where `test(block)` holds.
template <class Test>
Mask mask_of(const BlockGrid& grid, Test test) {
    Mask mask(grid.rows, grid.columns);
    for (std::size_t i = 0; i < grid.cells.size(); ++i) mask.cells[i] = test(grid.cells[i]);
    return mask;
}

constexpr Area screen_area(int screen) { return {0, screen * kScreenColumns, kRows, kScreenColumns}; }

}  // namespace stagegen
