// Small horizontal bars of one colour over a darker one, the shape of bricks, planks and ledges, get a surface.
#pragma once

#include <array>

#include "packgen/colour.h"
#include "packgen/repaint/grids.h"

namespace packgen {

/// By a variant taken from its place and colour, a bar is made a step lighter or darker, gets short dents, or a glint
/// near its top. Decides on `grid` alone and changes only the colours of `result`. The colours of `keep` and the
/// `dominant` one are never bars, and the dominant one never their shadow.
void texture_bars(const ColourGrid& grid, Image& result, const std::array<Levels, 64>& triples, ColourSet keep,
                  int dominant);

}  // namespace packgen
