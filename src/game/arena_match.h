// The arena as the game record runs it.
#pragma once

#include <array>

#include "arena/arena.h"
#include "base/types.h"

namespace game {

struct Game;

inline constexpr int kSeats = 4;

enum class SeatKind { None, Human, Computer };
using SeatKinds = std::array<SeatKind, kSeats>;

/// What the lobby chooses.
struct ArenaOptions {
    int lives = 5;
    int best_to = 20;
    int cpu_level = 1;
    int time_limit = 0;  ///< seconds; 0 plays for lives
    int stage = 0;       ///< 0 for any
    int teams = 0;       ///< the pairing; 0 for none
    bool enemies = false;
};

/// Writes the lobby's choices into the arena. Each of them is written, so that nothing of the last match lingers.
void choose_arena_settings(game::Arena& arena, const ArenaOptions& options);

/// Before the machine's frame, while a round runs. It may leave the arena.
void step_arena(Game& game);

/// Forgets a running round, for a reset.
void end_arena(Game& game);

/// The arena's part of the builder's inputs and of the HUD. While no round runs its lists and tables are cleared; the
/// picture's colours and shift are passed on all the same, and the builder looks at them only in a round.
void fill_arena_inputs(Game& game);
void fill_arena_hud(const Game& game, render::HudInfo& hud);

}  // namespace game
