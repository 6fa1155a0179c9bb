// Shading for small many-coloured pictures given as levels: soft diagonal steps, and solid areas darker or lighter at
// their ends by fixed rules.
#pragma once

#include <vector>

#include "packgen/colour.h"

namespace packgen {

/// Every rule reads the input and writes the result, so no rule sees another's work. Row by row, `rows` × `cols`.
std::vector<Levels> shade_grid(const std::vector<Levels>& grid, int rows, int cols);

/// {0, 0, 0} outside.
Levels grid_at(const std::vector<Levels>& grid, int rows, int cols, int y, int x);

constexpr bool is_dark(Levels t) { return std::max({t.r, t.g, t.b}) <= 1; }

/// A level off red and green, and off blue when it leads; dark colours stay.
Levels darker(Levels t);
/// A level up on the channels that are lit.
Levels lighter(Levels t);

}  // namespace packgen
