// A material hides a tile's highlights and outlines. They are brought back near the edge of its area.
#pragma once

#include <vector>

#include "render/build.h"

namespace render {

/// Storage that is reused from picture to picture.
struct MaterialScratch {
    Bytes distance, visited;
    std::vector<int> near_edge, region;
};

void restore_material_details(Build& build, MaterialScratch& scratch);

}  // namespace render
