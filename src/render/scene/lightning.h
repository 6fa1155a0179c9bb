// Lightning from the backdrop's clouds: now and then in the storm level, and whenever the game throws a bolt.
#pragma once

#include "render/build.h"

namespace render {

/// The last strike.
struct Lightning {
    u32 bolt_frame = static_cast<u32>(-1000);
    int bolt_layer = -1;
    float bolt_col = 0, bolt_row = 0, bolt_len = 0;  ///< in the layer's pixels
    bool bolt_seen = false;                          ///< the game had a bolt of its own in the previous picture
};

/// Writes the frame's `bolt_x` and `bolt`. The backdrops and their camera are final by now.
void strike_lightning(Build& build, Lightning& lightning);

}  // namespace render
