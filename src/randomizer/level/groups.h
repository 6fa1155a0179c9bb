// Connected groups of cells.
#pragma once

#include "randomizer/level/grid.h"

namespace stagegen {

enum class Neighbours { Four, Eight };

struct Group {
    std::vector<Cell> cells;  ///< The first is the group's first in scan order.
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;

    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

/// The groups of the mask's marked cells, in scan order of their first cells.
std::vector<Group> find_groups(Mask members, Neighbours neighbours = Neighbours::Four);

}  // namespace stagegen
