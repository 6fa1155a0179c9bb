// Turns a piece cut from the game into a clean flat silhouette in a backdrop's colour.
#pragma once

#include "packgen/colour.h"

namespace packgen {

/// The trimmed (and with `halve`, halved) piece without specks, short holes or any shape but the largest, its dark
/// pixels in its most common bright colour, tinted toward `colour` by `strength`, and one-pixel columns thickened.
/// The result has the size of the trimmed or halved piece however much of it is cleared.
Image restyle_picture(const Image& source, Colour colour, bool halve, double strength);

}  // namespace packgen
