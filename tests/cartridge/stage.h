// Stages made by hand in bank 8, as the randomizer writes them.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"

namespace test {

struct Stage {
    int slot = 2;
    int look = 2;                     ///< The level whose tiles, colours and blocks it wears.
    std::vector<std::string> rows{};  ///< The lowest rows: '#' ground, 'x' breakable, '$' money, '*' a star box.
    std::vector<Bytes> lists{};       ///< Object lists by screen; those left out are empty.
    bool leftward = false;
    u8 start_x = 32, start_y = 136;
};

/// The cartridge, grown to 256 KB, with the stage in its slot.
Bytes install(const Stage& stage);

}  // namespace test
