// A band of mounds, all of one outline taken from a figure of the game's level 7, at random sizes and spacing.
#pragma once

#include "packgen/colour.h"
#include "packgen/scenery/pictures.h"

namespace packgen {

/// 512 × 72, repeating, the mounds standing on its bottom edge, lit from the left and in `colour` in the middle.
/// False, and `out` untouched, without the capture of level 7 at frame 280; the context names the miss. A capture
/// that leaves no figure gives a clear band.
bool paint_mound_band(SceneryContext& context, Colour colour, Layer& out);

}  // namespace packgen
