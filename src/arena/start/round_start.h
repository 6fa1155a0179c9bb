// From a seed to a running round: the stage is built, the game loads it, and the arena reads it back.
#pragma once

#include <string>

#include "arena/arena.h"

namespace game {

/// Stage numbers of the lobby's STAGE choice, by the game's level; 0 where no stage number fits.
int stage_number_of(int level);

/// The seed from `seed` on whose level has stage number `stage`; `seed` itself for any stage.
u32 find_stage_seed(u32 seed, int stage);

/// The random state that a round of this seed starts from. Never 0, which xorshift would keep.
u32 round_rng(u32 seed);

}  // namespace game
