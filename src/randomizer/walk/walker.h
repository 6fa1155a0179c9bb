// Runs a walking creature over a map as the game would, to see whether it ends up pacing on the spot or in the ground.
#pragma once

#include "randomizer/level/block_table.h"
#include "randomizer/level/grid.h"

namespace stagegen {

/// False outside the map.
bool pixel_solid(const BlockGrid& cells, const BlockTable& table, int x, int y);

struct WalkRun {
    bool stuck = false;
    int sunk_frames = 0;
    Pixel end;
    int speed = 0;  ///< At the end, in 256ths of a pixel a frame.

    bool sunk() const { return sunk_frames >= 60; }
    bool fine() const { return !stuck && !sunk(); }
};

/// Follows it for half a minute, or until it has left the map or come a screen's width. It feels for the ground under
/// its trailing foot where that stood before the step.
WalkRun walk_run(const BlockGrid& cells, const BlockTable& table, Pixel start, bool facing_right);

/// The same, but feeling for the ground where the trailing foot has just stepped to, as a stage is checked, and
/// leaving its height alone when it turns on the ground.
WalkRun walker_run(const BlockGrid& cells, const BlockTable& table, Pixel start, bool facing_right);

}  // namespace stagegen
