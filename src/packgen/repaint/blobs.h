// Small compact areas of one colour, which are shaded as lit spheres.
#pragma once

#include "packgen/repaint/grids.h"

namespace packgen {

/// For each pixel of an accepted blob: its place in the blob's box from -1 (left, top) to 1 (right, bottom), and
/// the blob's label. Other pixels have mask 0, NaN places and label -1.
struct Blobs {
    Mask mask;
    Grid<double> nx, ny;
    Grid<int> label;
};

/// The areas of one colour, not in `excluded`, of 12 to 160 pixels, away from the edges, that fill between half and
/// nineteen twentieths of their box. The labels spread over at most 48 sweeps, so a long winding area is never one.
Blobs find_blobs(const ColourGrid& grid, ColourSet excluded);

}  // namespace packgen
