// The creatures that a stage may be given, and where one of them may go.
#pragma once

#include "randomizer/stage/draft.h"

namespace stagegen {

/// A creature as it stood in one of the game's levels.
struct PoolCandidate {
    ObjectEntry entry;
    int floor = kNoFloor;    ///< Of its column there.
    bool stands = false;     ///< It had a solid block under its feet.
    int hazard_offset = -1;  ///< A leaper's y below the top of its pit's hazard; negative when it was not in one.
};

/// A land stage draws on its base level's middle screens, a water stage on all the water levels.
std::vector<PoolCandidate> gather_pool(const Draft& draft, ByteSpan rom);

/// Whether the cell is ground to stand on, and an obstacle to a body.
inline bool is_firm(const Draft& draft, int row, int x) { return draft.ground.get(row, x) || draft.solid(row, x); }

/// The candidate moved to a column of the stage, among the `others` of that screen; nothing when it does not suit the
/// place. A fish takes one draw for its depth.
std::optional<ObjectEntry> fit_creature(Draft& draft, const PoolCandidate& candidate, int column,
                                        const Entries& others);

}  // namespace stagegen
