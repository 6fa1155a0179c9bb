// Smooth vertical colour changes made of flat bands of level colours, one level step apart, with a checkerboard of two
// rows where two wide bands meet. Every picture made here is wholly opaque.
#pragma once

#include <vector>

#include "packgen/colour.h"

namespace packgen {

/// A colour that a gradient reaches at a row.
struct ColourStop {
    int row = 0;
    double r = 0, g = 0, b = 0;
};

/// Rows ascending, at least one.
using ColourStops = std::vector<ColourStop>;

/// width × height; the rows between two stops share the levels on the way from one colour to the next.
Image gradient_picture(const ColourStops& stops, int height, int width);

/// 64 × 64, from `top` on row 0 to `bottom` on row 64.
Image gradient_tile(Colour top, Colour bottom);

/// 512 × 56, from `c` down to 18 % darker in bands that grow downward.
Image depth_band(Colour c);

/// 8 × 224. Below the first stop that reaches the last colour the sky is that colour; above it the colours rise in
/// bands that grow upward. With `top_fix`, a band that starts within 36 rows of the top reaches up to row 0.
Image sky_column(const ColourStops& stops, int top_fix);

/// The sky of `sky_column`, reaching `c4` by row 166, as a layer that stands still.
Layer sky_layer(Colour c1, Colour c2, Colour c3, Colour c4);

}  // namespace packgen
