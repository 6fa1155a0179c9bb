// A whole level unpacked from the ROM into one grid of tile words.
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "base/types.h"
#include "render/level_records.h"
#include "render/tile_word.h"

namespace render {

/// The size of a screen in cells.
inline constexpr int kScreenColumns = 32;
inline constexpr int kScreenRows = 24;

using Cells = std::vector<u16>;

/// Only the tracker that holds a map changes it; everyone else tells a stale copy by `serial` and `edits`.
struct LevelMap {
    u64 serial = 0;  ///< no two maps share one
    int width = 0, height = 0;
    Cells cells;                            ///< row by row
    u64 edits = 0;                          ///< rises with every change to `cells`
    std::shared_ptr<const Cells> pristine;  ///< the cells before the game changed any; may be null

    bool inside(int column, int row) const { return column >= 0 && column < width && row >= 0 && row < height; }
    u16& at(int column, int row) { return cells[row * width + column]; }
    u16 at(int column, int row) const { return cells[row * width + column]; }
    /// `kUnknownCell` outside the map.
    u16 cell(int column, int row) const { return inside(column, row) ? at(column, row) : kUnknownCell; }

    /// Whether the cell changed; one outside the map does not. The caller counts the edit.
    bool put(int column, int row, u16 word) {
        return inside(column, row) && std::exchange(at(column, row), word) != word;
    }
};

/// A map of unknown cells with the next serial. Any thread may call it.
std::shared_ptr<LevelMap> make_level_map(int width, int height);

/// Copies the known cells of `from` that land inside `to` when its top-left one is put at (column, row).
void paste_map(const LevelMap& from, LevelMap& to, int column, int row);

/// Where a level's screens are found. Addresses are the Z80's, and sizes count screens.
struct LevelSource {
    u16 first = 0;  ///< the two lists of lists of screens
    u16 second = 0;
    bool castle = false;
    int down = 1;
    ByteSpan rom;
    int bank = 0;  ///< holds the lists and the packed screens
    u16 block_table = 0;
    int dive_rows = 1;   ///< `down` and the rows of a dive below it
    int dive_shift = 0;  ///< the screen column where those rows begin
};

/// The game reads its lists in one of these ways, and nothing in RAM says which.
enum class MapLayout { RowsFromFirst, ColumnsFromSecond, RowsFromSecond };

struct DecodedMap {
    std::shared_ptr<LevelMap> map;  ///< never null
    int screens = 0;                ///< those that unpacked; the cells of the others are unknown
};

/// Outside castles the map is `across` + 1 screens wide if any screen of that last column unpacks, else `across`.
/// A castle has one layout only.
DecodedMap decode_level_map(const LevelSource& source, MapLayout layout, int across);

/// Whether a Z80 address lies where the game maps its data banks.
constexpr bool in_paged_window(int address) {
    return address >= rom::kPagedWindow && address < rom::kPagedWindow + static_cast<int>(rom::kBankSize);
}

/// The word at a Z80 address with `bank` mapped at 0x8000. Bytes beyond the image read as 0xFF.
u16 rom_word(ByteSpan rom, int bank, int address);

/// The screen at a Z80 address. It is sound when `count` is exactly `kScreenBlocks`.
UnpackedScreen unpack_screen(ByteSpan rom, int bank, u16 address);

/// A block's top-left, top-right, bottom-left and bottom-right tile words.
using BlockWords = std::array<u16, 4>;

/// The block at a Z80 address of the block bank.
BlockWords rom_block(ByteSpan rom, u16 address);

/// `LevelMap::put` for the four cells from (column, row).
bool put_block(LevelMap& map, int column, int row, const BlockWords& block);

}  // namespace render
