// What the side areas of shafts, castles and generated stages need to know before they are painted.
#pragma once

#include <vector>

#include "render/build.h"

namespace render {

/// Storage that is reused from picture to picture.
struct WallBlocks {
    struct Tally {
        BlockWords words;
        int count;
        BlockPlace first;
    };
    std::vector<Tally> tallies;
    std::vector<BlockPlace> groups;
};

/// Decides whether walls stand beside the screen, and finds the level's own blocks to build them from.
void find_wall_blocks(Build& build, WallBlocks& blocks);

/// Switches on the work that the castle's pools need.
void plan_castle_water(Scene& scene);

/// Finds the columns at the screen's right edge that the game has not yet drawn from the map.
void find_stale_columns(Build& build);

}  // namespace render
