// Curtains in teal: a gradient with gold trim for those of the shop, and flat shades for the others.
#pragma once

#include "packgen/capture/handler.h"

namespace packgen {

/// Changes words of tiles that are there, and adds or removes none. Gives the number of keys recoloured.
int shade_curtains(ChosenTiles& tiles, const std::vector<Dump>& shop_dumps, const std::set<u64>& curtain_keys);

}  // namespace packgen
