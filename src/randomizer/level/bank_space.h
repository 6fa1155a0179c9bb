// Room in bank 2 for a generated stage's object lists.
#pragma once

#include <optional>

#include "base/types.h"

namespace stagegen {

/// ROM offsets, the end exclusive.
struct ByteRange {
    int start = 0;
    int end = 0;

    int size() const { return end - start; }
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

/// The spans whose lists belong to one level alone. A stage may overwrite them in its own copy of the image, since no
/// other level is played from that copy. Ask before any list or table pointer is written.
std::vector<ByteRange> enemy_bank_ranges(ByteSpan rom);

/// Takes `size` bytes from the start of the first range that has them, and returns their offset.
std::optional<int> take_space(std::vector<ByteRange>& ranges, int size);

/// Copies a list to `offset` in bank 2 and points entry `slot` of the stage's object table at it.
void put_object_list(Bytes& rom, int slot, int offset, ByteSpan list);

}  // namespace stagegen
