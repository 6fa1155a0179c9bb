// The navigation graph: stretches of floor, and the jumps and drops between them that the physics really makes.
#pragma once

#include "arena/arena.h"

namespace game {

/// Tries that a frame's share of a rebuild may use.
inline constexpr int kBuildBudget = 300;
/// Enough to finish any build in one call.
inline constexpr int kWholeBuild = 1073741824;

}  // namespace game
