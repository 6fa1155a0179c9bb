// A stage played right to left is a mirror image, so its blocks have to face the other way too.
#pragma once

#include "base/types.h"

namespace stagegen {

struct TurnedBlocks {
    int turned = 0;
    int unturned = 0;  ///< No room was left for their records.
};

/// Writes the leftward slot's block table: that at Z80 address `base_table`, with the `used` blocks turned.
/// New tile records take the place of the slot's own and of the padding at the bank's end.
TurnedBlocks turn_blocks(Bytes& rom, int base_table, std::span<const int> used);

}  // namespace stagegen
