// Tiles with fixed looks: clouds that give way to the backdrop, the bricks of level 17 and the hall of level 14.
#pragma once

#include "packgen/capture/handler.h"

namespace packgen {

/// Cloud cells not made yet show the backdrop. Gives how many keys.
std::size_t make_cloud_tiles(const Captures& captures, PassTiles& tiles);

/// The four brick tiles, from one letter template in two colourings. Gives how many.
int make_brick_tiles(const render::ArtKeys& keys, PassTiles& tiles);

/// The captured hall tiles with their gradients. Gives how many.
std::size_t make_hall_tiles(const Captures& captures, const render::ArtKeys& keys, PassTiles& tiles);

/// `picture` is the captured tile.
Image recolour_hall_tile(const render::ArtKeys& keys, u64 key, const Image& picture);

}  // namespace packgen
