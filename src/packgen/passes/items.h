// The item icons below the map on the pause screen, shaded as the redrawn art is.
#pragma once

#include <string>

#include "packgen/capture/handler.h"

namespace packgen {

/// Adds the icons' changed tiles to `tiles` and gives how many. On failure nothing is added.
bool make_item_tiles(const Captures& captures, std::span<const u32, 64> colours, PassTiles& tiles, int& count,
                     std::string& error);

}  // namespace packgen
