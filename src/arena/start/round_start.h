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

/// Starts a round on `image`: `arena.base_rom` itself for the next round of the match, or any other image, the
/// untouched ROM, for a new match, which keeps a copy of it and forgets the last match. False with the reason in
/// `reason`, when there is one, if the round cannot run; `running` then stays clear and the arena and the machine are
/// left as far as the start got.
bool start_round(Arena& arena, tss::Machine& machine, ByteSpan image, u32 seed, const PerPlayer<PlayerKind>& kinds,
                 std::string* reason);

}  // namespace game
