// Scenery pictures drawn from numbers rather than cut from the game, and a violet recolouring of a finished layer.
#pragma once

#include <vector>

#include "packgen/colour.h"
#include "packgen/scenery/pictures.h"

namespace packgen {

/// 1024 × 224 of 16 × 8 bricks, neighbouring courses half a brick apart. The course colours spread down the wall from
/// the third course; below the first colour a few bricks in nine are odd ones, darker.
Image brick_wall(const std::vector<Levels>& courses);

/// 320 × 64, clear but for a small crescent near (150, 30).
Image crescent_moon();

/// 256 wide: a dark red band 64 rows high with the restyled `level7_top` of the context hanging under it, repeated.
Image hanging_silhouette(const SceneryContext& context);

/// The picture cut to an outline that widens from a few pixels at the top to the full width at 45 % of its height,
/// with a jitter on each row and a lean drawn from the seed.
Image taper_picture(const Image& source, u64 seed);

/// The bright pixels of the layer (R + G + B above 600) in violet shades, lighter at the top of each vertical run and
/// darker at its foot; its other opaque pixels in one dark shade of `c`. Only the pixels change.
Layer bright_recolour(Layer layer, Colour c);

}  // namespace packgen
