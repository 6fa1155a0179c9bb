// Sets of pixels, and the connected pieces that they fall into.
#pragma once

#include <vector>

#include "packgen/records.h"

namespace packgen {

/// Not 0 for the pixels of the set. `mask.get(x + dx, y + dy, fill)` reads it shifted.
using Mask = Grid<u8>;

/// The mask moved so that each pixel takes the value of the one `dy` rows and `dx` columns away; `fill` beyond the
/// edges. So dy = -1 gives each pixel the value of the one above it.
Mask shift_mask(const Mask& mask, int dy, int dx, u8 fill = 0);

/// Whether any of the pixels within `radius` rows and columns is in the set; none outside the picture is.
bool any_around(const Mask& mask, int x, int y, int radius = 1);
/// Whether they all are.
bool all_around(const Mask& mask, int x, int y, int radius = 1);

enum class Connectivity { Four, Eight };

struct Components {
    static constexpr int kNone = -1;

    Grid<int> labels;        ///< from 0, in the order in which a scan row by row meets the components
    std::vector<int> sizes;  ///< by label

    /// Of the component that holds a pixel; 0 when none does.
    int size_at(int x, int y) const { return labels.at(x, y) == kNone ? 0 : sizes[labels.at(x, y)]; }
};

Components label_components(const Mask& mask, Connectivity connectivity);

}  // namespace packgen
