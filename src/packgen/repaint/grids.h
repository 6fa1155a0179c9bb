// Measures on grids of console colours (0 to 63, or -1 for a pixel without one) and on masks of the same size.
#pragma once

#include <span>
#include <vector>

#include "packgen/masks.h"
#include "render/colour.h"

namespace packgen {

using render::ColourSet;

/// A console colour for each pixel, or -1.
using ColourGrid = Grid<int>;

/// The colours of 0 or more in the grid.
ColourSet colour_set_of(const ColourGrid& grid);

/// The members of a set, ascending.
std::vector<int> members(ColourSet set);

/// The distinct values of 0 or more, ascending.
std::vector<int> used_colours(const ColourGrid& grid);

/// Counts the values (-1 among them) where `mask` is set, or everywhere when it is empty, into `values`, ascending,
/// and `counts`. Gives the most frequent value; the smaller one on a tie. At least one cell must be counted.
int colour_counts(std::span<const int> cells, std::span<const u8> mask, std::vector<int>& values,
                  std::vector<int>& counts);
int colour_counts(const ColourGrid& grid, const Mask* mask = nullptr);

/// The pixels covered by a `window` × `window` square of one colour of 0 or more. Squares are cut off at the right
/// and bottom edges, so narrower ones count there; never at the left and top. Works on rows of 64-bit words.
Mask flat_mask(const ColourGrid& grid, int window);

/// The set pixels that are one of three set pixels in a row, along rows or along columns. Outside is not set.
Mask run_mask(const Mask& mask, bool horizontal);

/// The size of the largest 4-connected piece of the mask; 0 when it is empty.
int largest_group(const Mask& mask);

}  // namespace packgen
