// Reads one of the game's levels, or one row of its screens, out of a ROM image.
#pragma once

#include <optional>
#include <string>

#include "randomizer/level/block_table.h"
#include "randomizer/level/grid.h"
#include "randomizer/level/object_list.h"

namespace stagegen {

struct Level {
    int level = 0;
    int screens = 0;
    render::LevelHeader header;
    BlockGrid blocks;  ///< 12 rows, the screens side by side.
    BlockTable table;
    std::vector<ObjectList> screen_lists;
    std::vector<Entries> column_objects;  ///< Every entry of the lists, filed under its block column.

    int columns() const { return blocks.columns; }
    const ObjectList& first_list() const { return screen_lists.front(); }
    const ObjectList& last_list() const { return screen_lists.back(); }
};

/// The 12 by 16 blocks packed at a ROM offset; nothing unless they are exactly one screen.
std::optional<BlockGrid> unpack_screen(ByteSpan rom, int offset);

/// Word `index` of the list at Z80 address `list` in the level's layout bank.
int layout_word(ByteSpan rom, const render::LevelHeader& header, int list, int index);

/// Screen `index` of the screen list at Z80 address `list` in the level's layout bank.
std::optional<BlockGrid> unpack_listed_screen(ByteSpan rom, const render::LevelHeader& header, int list, int index);

/// The Z80 address of a level's object table.
int object_table(ByteSpan rom, int level);

/// How many lists a level's object table has. No length is stored: a table runs up to the next level's, and the
/// highest one has no bound.
int object_table_length(ByteSpan rom, int level);

/// List `index` of a level's object table, unchecked against the table's length.
ObjectList level_list(ByteSpan rom, int level, int index);

/// Where the hero appears, within the level's start screen.
Pixel level_start(ByteSpan rom, int level);

/// Asks for a level that is one row of screens.
constexpr int kOnlyRow = -1;

/// `row` picks one row of a level that has several; of those only the water levels come with their objects.
bool unpack_level(ByteSpan rom, int level, Level& out, std::string& error, int row = kOnlyRow);

}  // namespace stagegen
