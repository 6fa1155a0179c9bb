// Where the player has got to, in the log: each level, run stage and arena round as it begins, and each match's end.
// A few lines a minute, so it is always on; the whole-program tests read them.
#pragma once

#include "base/types.h"

namespace game {
struct Game;
}

namespace app {

struct Milestones {
    u8 state = 0;             ///< the game's state byte on the last frame
    bool in_arena = false;    ///< the last turn was in a match, which the state byte does not show
    int arena_rounds = 0;     ///< rounds seen of the current match
    bool match_over = false;  ///< its results are showing
};

/// Once a turn, after the frames are run.
void note_milestones(Milestones& milestones, const game::Game& game);

}  // namespace app
