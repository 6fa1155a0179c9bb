// The camera as the renderer needs it: over the level, and over the backdrop.
#pragma once

#include "render/build.h"

namespace render {

/// Keeps the backdrop still when the tracker changes maps and the level's coordinates jump. Maps go by their serials.
struct BackdropCamera {
    int pan_offset = 0;        ///< the sideways jumps absorbed so far
    int pan_last_x = 0;        ///< the previous picture's camera...
    int pan_last_scroll = -1;  ///< ...and scroll register, if it followed a map
    int pan_level = -1;
    u64 pan_map = 0;
    u64 top_map = 0;
    int top_y = 0;  ///< the level y at which the backdrop has not moved
    int top_level = -1;
};

/// Writes the frame's map, camera, camera step, page and extents.
void place_camera(Build& build);

void move_backdrop(Build& build, BackdropCamera& camera);

}  // namespace render
