// Painted clouds: rows of puffy shapes in repeating strips, nearest and largest first, each further row smaller, lower
// and fainter.
#pragma once

#include <vector>

#include "packgen/colour.h"
#include "packgen/scenery/pictures.h"

namespace packgen {

struct CloudColours {
    Colour highlight, body, shadow;
};

/// `out` becomes `count` (at least 2) layers, nearest first. The shapes take their size from the game's clouds in
/// `context.clouds`, and fade toward the colour of column 0 of `sky` at each row's height, or toward `far` without a
/// sky. `dense` packs them into a bank.
void paint_cloud_layers(std::vector<Layer>& out, const SceneryContext& context, int variant,
                        const CloudColours& colours, Colour far, int count, const Image* sky, bool dense);

}  // namespace packgen
