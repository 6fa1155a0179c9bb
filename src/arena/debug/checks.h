// Checks that watch the fighters' movement for faults, and per-frame traces. All of them write to standard error and
// change nothing of play.
#pragma once

#include "arena/arena.h"

namespace game {}  // namespace game
