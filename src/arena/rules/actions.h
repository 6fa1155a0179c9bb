// What a player does with its pad, and where its body or ride meets others: punches, rams, stomps, shield zaps and
// pushes.
#pragma once

#include "arena/arena.h"

namespace game {}  // namespace game
