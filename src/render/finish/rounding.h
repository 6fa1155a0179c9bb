// Corners that tile art alone leaves square. Both need an art pack and a followed map.
#pragma once

#include "render/build.h"

namespace render {

/// Rounds the outer corners of plain ground and fills its inner ones.
void round_ground_edges(Build& build);

/// Rounds the top corners of ground that stands free against the backdrop.
void round_block_tops(Build& build);

}  // namespace render
