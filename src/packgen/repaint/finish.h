// The last rules of the repaint.
#pragma once

#include "packgen/repaint/grids.h"

namespace packgen {

/// The console colours of cave floors: blocks of the light colour with dark streaks.
inline constexpr int kCaveDark = render::kCaveRed;
inline constexpr int kCaveLight = 6;

/// In a picture mostly of the dark cave colour, blocks of cave floor get a brown ramp: lit along their top and under
/// dark streaks, shaded above streaks and in their lower part. Changes only the colours of `result`. Off with
/// "VO_CAVE_FLOOR_OLD".
void cave_floor(const ColourGrid& grid, Image& result, int most_frequent);

}  // namespace packgen
