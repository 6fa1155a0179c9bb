// Lets a simulated hero loose in an area, and reports every cell that he can get to stand on.
#pragma once

#include <optional>

#include "randomizer/walk/cells.h"

namespace stagegen {

struct MoveOptions {
    bool may_break = true;
    /// The search stops once a move ends at or past this column; -1 for none.
    int goal_column = -1;
    /// Never listed in an enclosed area.
    bool list_low_steps = false;
};

struct Moves {
    Mask reached;
    Mask broken;
    Mask fell_into;               ///< Ends of moves that went down.
    std::vector<Cell> low_steps;  ///< Reached cells before a step or a pit that he cannot get over, in scan order.
};

/// The cell under the feet of a hero whose top left is at a pixel of the first screen.
constexpr Cell start_cell(Pixel hero) {
    constexpr int kHeroHeight = 24;
    return {hero.y > 151 ? kBottomRow : (hero.y + kHeroHeight) / kBlockPixels, hero.x / kBlockPixels};
}

/// He lands on the first ground from two rows above `start` down; without any, nothing is reached. In the open the
/// screen does not scroll back, so he never gets more than 8 columns behind the furthest he has been.
Moves simulate_moves(const MoveMap& map, Cell start, const MoveOptions& options = {});

/// The same for many searches of one map, whose `terrain` is then worked out only once.
Moves simulate_moves(const MoveMap& map, Terrain terrain, Cell start, const MoveOptions& options);

/// The reached cell furthest along the stage, the topmost on a tie.
std::optional<Cell> furthest_cell(const Mask& reached, bool leftward = false);

}  // namespace stagegen
