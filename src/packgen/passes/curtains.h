// Curtains in teal: a gradient with gold trim for those of the shop, and flat shades for the others.
#pragma once

#include "packgen/capture/handler.h"

namespace packgen {

/// How many keys took each kind of shading.
struct CurtainCounts {
    int marked = 0;  ///< the shop's
    int flat = 0;

    int total() const { return marked + flat; }
};

/// Changes words of tiles that are there, and adds or removes none.
CurtainCounts shade_curtains(ChosenTiles& tiles, const std::vector<Dump>& shop_dumps,
                             const std::set<u64>& curtain_keys);

}  // namespace packgen
