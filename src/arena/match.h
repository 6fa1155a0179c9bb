// When a round ends and who won it, the pause after it, and the match-over screen.
#pragma once

#include <functional>
#include <string>

#include "arena/arena.h"

namespace game {

inline constexpr int kRoundPause = 240;
inline constexpr int kMatchPause = 120;  ///< after the round that won the match
inline constexpr int kWarningFrames = 720;
inline constexpr int kOverRestartFrame = 780;  ///< a screen without people starts a new match after it

/// The three minutes of a lives round and its warning, or the time of a time match. While the round is played.
void round_clocks(Arena& arena);

/// Ends the round when fewer than two sides have lives, or when the time is up. While no pause runs.
void round_end_test(Arena& arena);

/// The pause has run out. True when the next round is to start; otherwise the match-over screen has begun.
bool end_pause(Arena& arena);

/// One frame of the match-over screen, with the seats' bytes as they come. True when a new match is to start:
/// wins and counters are cleared already.
bool match_over_step(Arena& arena, const PerPlayer<u8>& pads);

/// Starts a round of this match on `seed` for the players of `kinds`; on failure `error` says why.
using RoundStart = std::function<bool(u32 seed, const PerPlayer<PlayerKind>& kinds, std::string& error)>;

/// Starts the next round, with the same players, on the first of the four seeds after this round's that works.
/// Each that fails is logged. False when none did.
bool start_next_round(Arena& arena, const RoundStart& start);

}  // namespace game
