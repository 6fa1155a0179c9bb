// The computer players, as the rest of the arena sees them.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "arena/cpu/plan.h"
#include "arena/field.h"
#include "arena/player.h"
#include "core/machine.h"

namespace game {
struct Arena;
enum class CpuLevel;
}  // namespace game

namespace game {

/// The player comes in on a new life.
void note_entry(Player& player);

}  // namespace game
