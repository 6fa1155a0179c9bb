// The game keeps no water height, so the surface is found in the picture.
#pragma once

#include "render/build.h"

namespace render {

/// The surface as last seen, for when the camera has dived below it.
struct WaterMemory {
    int water_y = 0;       ///< in level pixels
    int water_level = -1;  ///< the level it belongs to
};

/// Finds where each colour's area begins, the frame's `water_y`, and the tiles that fill the water beside the map.
void find_water(Build& build, WaterMemory& memory);

}  // namespace render
