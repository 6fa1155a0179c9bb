// Following the navigation graph to a goal.
#pragma once

#include "arena/arena.h"

namespace game {}  // namespace game
