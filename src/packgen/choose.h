// Settles one picture for each tile key: the repainted appearance seen most, unless a rule made the tile, with the
// last corrections of box corners, curtains and single pixels.
#pragma once

#include <set>
#include <unordered_map>
#include <vector>

#include "packgen/capture/handler.h"
#include "packgen/capture/redraw_pool.h"
#include "packgen/passes/curtains.h"

namespace packgen {

/// What goes into the file besides the palette and the backdrops.
struct ChosenPack {
    ChosenTiles tiles;
    std::set<u64> material_keys;  ///< all show material 0
    int rounded_corners = 0;
    int differing_keys = 0;  ///< keys that were repainted differently in different places
    int curtains = 0;        ///< keys recoloured
    int edited_pixels = 0;
};

/// `variants` is merged in place: appearances that rounding made equal become one.
ChosenPack choose_tiles(const std::set<u64>& repainted_keys, TileVariants& variants, const PassTiles& pass_tiles,
                        const Captures& captures, const render::ArtKeys& keys, const std::vector<u64>& tablet_keys);

/// The pack's word of a picture's pixel.
u32 tile_word(u32 pixel);

}  // namespace packgen
