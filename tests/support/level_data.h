// Level data read straight from an image, independently of the program's own readers.
#pragma once

#include "core/machine.h"

namespace test {

u16 word_at(const Bytes& image, unsigned offset);

/// Where a pointer into slot 2 leads with `bank` mapped.
constexpr unsigned in_bank(unsigned bank, unsigned pointer) { return bank * 0x4000 + pointer % 0x4000; }

/// Tile word `corner` (0 to 3) of a block of the table at `table`.
u16 block_word(const Bytes& image, unsigned table, unsigned block, unsigned corner);

/// The tile word at a tile column and row of the level being played, through its table of rows or of columns.
u16 level_word(const tss::Machine& machine, int x, int y, bool by_column = false);

}  // namespace test
