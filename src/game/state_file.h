// Save states. docs/formats/state.md gives the layout.
#pragma once

#include <string>

#include "base/types.h"

namespace game {

struct Game;
struct Snapshot;

enum class StateResult { Ok, InArena, CannotWrite, Missing, Damaged, OtherRom };

Bytes state_bytes(const Game& game);
/// Of a state that `game` passed through since its image last changed, such as the one of the picture on show.
Bytes state_bytes(const Game& game, const Snapshot& snapshot);

/// Checks the whole file before it changes anything.
StateResult restore_state_bytes(Game& game, ByteSpan file);

/// Atomic: a failure leaves the earlier state. Both refuse in an arena match.
StateResult save_state(const Game& game, const std::string& path);
StateResult save_state(const Game& game, const Snapshot& snapshot, const std::string& path);
StateResult load_state(Game& game, const std::string& path);

}  // namespace game
