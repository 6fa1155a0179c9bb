// The texts that the arena shows over the picture, in the current language. They only read the record.
#pragma once

#include <string>
#include <vector>

#include "arena/arena.h"

namespace game {}  // namespace game
