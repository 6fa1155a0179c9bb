// Redraws a captured picture of the game in the colours of the "Ambrelle" art.
#pragma once

#include "packgen/records.h"

namespace packgen {

/// The same picture, lit from the upper left: flat areas keep their colour, edges of shapes catch light or fall into
/// shade, small round shapes are shaded as balls, checkerboard dithers become gradients, speckled foliage is softened
/// and thick dark outlines take a tint of what they border. Pixels that are not painted in a console colour keep
/// their bytes. Depends on nothing but the picture (and the switch of the cave floors), so workers may run it at once.
Image repaint(const Image& picture);

}  // namespace packgen
