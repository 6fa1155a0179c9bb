/*
 * Decodes a level's screens from the ROM into one grid of cells. `decode_level_map` chooses a
 * reader for the way the level's lists are laid out; the reader sizes the map with `start`, then
 * follows the pointers and lays screens through the shared `Decoding`. Each screen is unpacked to
 * block numbers, and each block is four cell words. Levels other than castles are read one column
 * past their stated width, and the surplus is cut off again when no screen was found there.
 */
#include "render/level_map.h"

#include <algorithm>
#include <atomic>

namespace render {
namespace {

constexpr int kMaxRuns = 512;

// Addresses wrap at 16 bits. Those from the paged window up go through the bank, lower ones are
// offsets as they stand. A read past the end of the image gives 0xFF, so a bad pointer needs no
// check by the callers.
u8 rom_byte_or_ones(ByteSpan rom, int bank, int address) {
    address &= 0xFFFF;
    const std::size_t offset = address >= rom::kPagedWindow ? banked_offset(bank, address) : address;
    return offset < rom.size() ? rom[offset] : 0xFF;
}

/// A map being filled from one level's lists.
struct Decoding {
    // Held by reference, so the source must outlive the decoding.
    const LevelSource& source;
    int across;
    DecodedMap out;
    bool beyond_across = false;  ///< a screen was found past the stated width

    u16 entry(int list, int index) const { return rom_word(source.rom, source.bank, list + 2 * index); }
    // Two steps: `lists` is a table of pointers to lists, and the chosen list holds the screen
    // addresses.
    u16 screen_address(int lists, int list, int index) const { return entry(entry(lists, list), index); }

    // Takes sizes in screens. It must come before the first `lay_screen`, which writes through
    // `out.map`.
    void start(int columns, int rows) { out.map = make_level_map(columns * kScreenColumns, rows * kScreenRows); }

    /// False, and nothing is laid, when the screen is not sound.
    bool lay_screen(u16 address, int column, int row) {
        const UnpackedScreen screen = unpack_screen(source.rom, source.bank, address);
        // Tested before any cell is written, so a pointer to something else leaves its place
        // unknown.
        if (screen.count != kScreenBlocks) return false;
        for (int i = 0; i < kScreenBlocks; ++i) {
            // The block table and the blocks are read from `kBlockBank`, whereas the screen itself
            // comes from the level's own bank.
            const u16 block = rom_word(source.rom, kBlockBank, source.block_table + 2 * screen.blocks[i]);
            put_block(*out.map, column * kScreenColumns + i % kScreenBlockColumns * 2,
                      row * kScreenRows + i / kScreenBlockColumns * 2, rom_block(source.rom, block));
        }
        ++out.screens;
        // Columns count from 0, so column `across` is already the first one past the width.
        beyond_across |= column >= across;
        return true;
    }
};

/// The lists are packed without counts, so the gaps between them limit the rows and the columns. A room that is not
/// there repeats the pointer to its right.
void decode_castle(Decoding& decoding) {
    const LevelSource& source = decoding.source;
    int rows = source.down;
    // The second table starts where the first ends, at two bytes a row: a gap of 6 bytes allows 3
    // rows.
    if (source.first < source.second) rows = std::min(rows, (source.second - source.first) / 2);
    int columns = decoding.across;
    const int row_bytes = decoding.entry(source.first, 1) - decoding.entry(source.first, 0);
    // The distance between the first two row lists bounds the columns in the same way. With a
    // single row there is no second pointer to measure against.
    if (rows > 1 && row_bytes > 0) columns = std::min(columns, row_bytes / 2);

    decoding.start(columns, rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const u16 address = decoding.screen_address(source.first, row, column);
            // For pointers A, A, B the first column stays unknown, A is laid in column 1 and B in
            // column 2. The last column has no neighbour and is always tried.
            const bool absent =
                column + 1 < columns && address == decoding.screen_address(source.first, row, column + 1);
            if (!absent) decoding.lay_screen(address, column, row);
        }
    }
}

/// Rows from `source.down` up to `rows` are a dive's.
void decode_rows(Decoding& decoding, u16 lists, int rows) {
    const LevelSource& source = decoding.source;
    // One column more than stated is tried, and a dive adds its shift. A width of 5 with a shift
    // of 2 makes 8 columns, and the dive's rows begin at column 2.
    const int columns = decoding.across + 1 + (rows > source.down ? source.dive_shift : 0);
    decoding.start(columns, rows);

    std::vector<u16> surface;  // a dive's list runs on into the surface's, whose screens it must not repeat
    for (int row = 0; row < rows; ++row) {
        const bool dive = row >= source.down;
        const int shift = dive ? source.dive_shift : 0;
        for (int column = shift; column < columns; ++column) {
            const u16 address = decoding.screen_address(lists, row, column - shift);
            if (dive && std::ranges::count(surface, address)) continue;
            // With a dive, surface rows also read past `across`. What they find beyond that column
            // is not recorded, so a dive row may still lay it.
            if (decoding.lay_screen(address, column, row) && !dive && column <= decoding.across) {
                surface.push_back(address);
            }
        }
    }
}

// Here each list is a column and its entries run downwards. One column and one row more than
// stated are tried.
void decode_columns(Decoding& decoding) {
    const LevelSource& source = decoding.source;
    const int columns = decoding.across + 1;
    const int rows = source.down + 1;
    decoding.start(columns, rows);

    int bottom_row = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const bool sound = decoding.lay_screen(decoding.screen_address(source.second, column, row), column, row);
            // Ends as the lowest row of the first column that held a sound screen.
            if (sound && column == 0) bottom_row = row;
        }
    }

    // A shaft that turns at its bottom goes on with the first list's first row.
    const bool turns =
        bottom_row > 0 && source.down > 1 &&
        decoding.screen_address(source.first, 0, 0) == decoding.screen_address(source.second, 0, bottom_row);
    // Starts at column 1 because column 0 is the screen that both lists share. If the shaft ends
    // in row 3, the rest of the first row is laid along row 3.
    for (int column = 1; turns && column < columns; ++column) {
        decoding.lay_screen(decoding.screen_address(source.first, 0, column), column, bottom_row);
    }
}

}  // namespace

// The counter is atomic and shared by all callers, so maps made on different threads get different
// serials. Negative sizes become 0, and each cell starts as unknown.
std::shared_ptr<LevelMap> make_level_map(int width, int height) {
    static std::atomic<u64> next_serial{1};
    auto map = std::make_shared<LevelMap>();
    map->serial = next_serial++;
    map->width = std::max(width, 0);
    map->height = std::max(height, 0);
    map->cells.assign(static_cast<std::size_t>(map->width) * map->height, kUnknownCell);
    return map;
}

// Unknown cells are not copied, so what `to` already holds there stays.
void paste_map(const LevelMap& from, LevelMap& to, int column, int row) {
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x) {
            if (from.at(x, y) != kUnknownCell) to.put(column + x, row + y, from.at(x, y));
        }
    }
}

bool put_block(LevelMap& map, int column, int row, const BlockWords& block) {
    bool changed = false;
    // The words go top left, top right, bottom left, bottom right. `|=` does not stop early, so
    // all four are put even after a change.
    for (int i = 0; i < 4; ++i) changed |= map.put(column + i % 2, row + i / 2, block[i]);
    return changed;
}

u16 rom_word(ByteSpan rom, int bank, int address) {
    // Low byte first. Each byte wraps by itself, so a word at 0xFFFF takes its high byte from
    // address 0.
    return static_cast<u16>(rom_byte_or_ones(rom, bank, address) | rom_byte_or_ones(rom, bank, address + 1) << 8);
}

BlockWords rom_block(ByteSpan rom, u16 address) {
    BlockWords block;
    for (int i = 0; i < 4; ++i) block[i] = rom_word(rom, kBlockBank, address + 2 * i);
    return block;
}

UnpackedScreen unpack_screen(ByteSpan rom, int bank, u16 address) {
    return unpack_runs([&](int position) { return rom_byte_or_ones(rom, bank, address + position); }, kMaxRuns);
}

DecodedMap decode_level_map(const LevelSource& source, MapLayout layout, int across) {
    Decoding decoding{source, across};
    // A castle ignores `layout`, and is not cut afterwards because its reader stays within
    // `across`.
    if (source.castle) {
        decode_castle(decoding);
        return decoding.out;
    }
    switch (layout) {
        case MapLayout::RowsFromFirst: decode_rows(decoding, source.first, source.dive_rows); break;
        case MapLayout::ColumnsFromSecond: decode_columns(decoding); break;
        case MapLayout::RowsFromSecond: decode_rows(decoding, source.second, source.down); break;
    }
    // A sound screen past the stated width shows that the level is wider, so the whole map is
    // kept.
    if (decoding.beyond_across) return decoding.out;

    const auto cut = make_level_map(across * kScreenColumns, decoding.out.map->height);
    paste_map(*decoding.out.map, *cut, 0, 0);
    // The screen count still holds, since no screen was laid in the columns cut off. The height is
    // not reduced.
    return {cut, decoding.out.screens};
}

}  // namespace render
