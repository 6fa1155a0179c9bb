// What a computer player plans.
#pragma once

#include <array>

#include "arena/cpu/maps.h"

namespace game {

/// The numbers appear in traces.
enum class Plan { None = 0, Jump = 1, Drop = 2, Chase = 3, Item = 4, Middle = 5, Climb = 7, ClimbDrop = 8 };

}  // namespace game
