// Layers made of pieces of the game's pictures redrawn in a backdrop's colours, laid side by side in a 512-pixel strip
// that repeats, most of them standing on a ground band that darkens downward.
#pragma once

#include <optional>
#include <vector>

#include "packgen/colour.h"
#include "packgen/scenery/pictures.h"

namespace packgen {

/// The pictures restyled and halved in colour `c` by `strength`, their strip resting on screen row `base` on a band
/// of `band` (or `c`). `p` is how near the strip is: it follows 2.5 × p of the camera across and half that down.
Layer banded_strip_layer(const std::vector<Image>& pictures, Colour c, int base, u64 seed, double p, int gap_min,
                         int gap_max, std::optional<Colour> band, int extra_flags, double strength);

/// Without a band; the pieces sink by up to half their height, and the strip stands one row lower.
Layer sunk_strip_layer(const std::vector<Image>& pictures, Colour c, int base, u64 seed, double p, int gap_min,
                       int gap_max);

/// The level-2 pieces at a quarter of their size, far away, on a band.
Layer halved_strip_layer(const SceneryContext& context, Colour c, int base, u64 seed);

/// The game's clouds, nearly white, as a slowly drifting strip.
Layer cloud_strip_layer(const SceneryContext& context, Colour c);

/// The level-3 pieces tinted but not redrawn, on a band of `band` or of a darker `c`.
Layer tinted_strip_layer(const SceneryContext& context, Colour c, std::optional<Colour> band);

}  // namespace packgen
