// Packs screens into a layout bank and points a level slot at it. `rom` is at least kSmallestImage bytes long.
#pragma once

#include <string>

#include "randomizer/level/addresses.h"
#include "randomizer/level/grid.h"

namespace stagegen {

/// Little-endian. Like `put_bytes`, it is for places that the caller knows to exist.
void put_word(Bytes& bytes, int offset, int value);
void put_bytes(Bytes& bytes, int offset, ByteSpan source);

/// Appends the 12 by 16 blocks of `screen`, packed, and the end byte.
void pack_screen(const BlockGrid& screen, Bytes& out);

/// A bank under construction. The writer keeps the start for its tables by setting `used` past them.
struct LayoutBank {
    int used = 0;
    Bytes bytes = Bytes(kBankSize);
};

/// Appends a packed screen and returns its offset in the bank; -1, with nothing changed, when it does not fit.
int put_screen(LayoutBank& bank, const BlockGrid& screen, std::string& error);

/// Copies the bank into the image and makes it the slot's: the row table is at the bank's start, the column table at
/// offset `column_table`, and the object table at kStageObjectTable. Returns the ROM offset of the slot's header.
int install_layout(Bytes& rom, int slot, const LayoutBank& bank, int column_table);

/// Gives `slot` the tiles, palette and tile animation of `level`. The block table is not part of this.
void copy_look(Bytes& rom, int level, int slot);

}  // namespace stagegen
