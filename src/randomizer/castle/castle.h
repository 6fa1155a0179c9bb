// The castle generator: a new castle of the game's own rooms and blocks, laid out as a grid of rooms along a seeded
// path, checked on foot and written into a level slot.
#pragma once

#include <string>

#include "randomizer/stage_info.h"

namespace stagegen {

/// Builds the castle of `level` (11 in the middle of a run, 16 for the finale) into `rom`. `info` may be null.
/// On failure `error` says why and `rom` may be partly written.
bool build_castle(Bytes& rom, u32 seed, int stage, StageInfo* info, std::string& error, int level);

}  // namespace stagegen
