// The level's own enemies and the storm, made ready at a round's start.
#pragma once

#include <optional>

#include "arena/arena.h"

namespace game {

u32 enemy_sprite_set(const Arena::Enemy& enemy);

}  // namespace game
