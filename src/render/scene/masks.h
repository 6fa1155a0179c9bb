// Masks that tell the background of the title, the map and the shop from pictures drawn in the same colour.
#pragma once

#include <vector>

#include "render/build.h"

namespace render {

/// The masks of the last screen of one kind. A still screen costs one comparison a picture.
struct ScreenMasks {
    Bytes signature;
    Bytes pale_edge_mask, open_mask;
};

struct ScreenCache {
    ScreenMasks pale, shop;
    // Scratch.
    Bytes signature, colours, visited;
    std::vector<int> region;
};

/// The scene's masks point into `cache` afterwards.
void find_region_masks(Build& build, ScreenCache& cache);

}  // namespace render
