/*
 * Writes tiles whose looks come from tables or a constant. Cloud keys get an empty tile with the
 * backdrop tag, but only where no tile exists, so passes that paint clouds must run before this
 * one. Bricks are spelled out by a letter template, and the captured hall tiles have certain
 * colours replaced by gradients that run across a column or down the rows of a tile.
 */
#include "packgen/passes/fixed_tiles.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "packgen/colour.h"

namespace packgen {
namespace {

// Eight rows of sixteen letters: the left eight columns are half 0 of the brick and the right
// eight are half 1. Each letter must occur in `kBrickLetters`, as the result of the search is used
// as an index unchecked.
constexpr std::array<std::string_view, 8> kBrickTemplate{"SHHHHHHHHhHHHhDm", "HLLLLLLLLFLLLFsm", "HLFFFDDFFFFLFDsm",
                                                         "hLFFFFFFFFFFFDsm", "hFFLFFFFFDDFFDsm", "hFDDDDDDDDDDDDdm",
                                                         "Dsssssssssssssdm", "mmmmmmmmmmmmmmmm"};
// A letter's position here is its index in each colouring below, so the two must keep the same
// order.
constexpr std::string_view kBrickLetters = "SHhLFDsdm";
/// By colouring, then by letter.
constexpr std::array<std::array<Levels, 9>, 2> kBrickColours{{
    {{{7, 7, 7}, {5, 7, 7}, {3, 6, 7}, {2, 6, 7}, {0, 5, 7}, {0, 4, 6}, {0, 3, 6}, {0, 2, 5}, {0, 0, 1}}},
    {{{7, 7, 5}, {7, 7, 2}, {7, 6, 1}, {7, 6, 0}, {7, 5, 0}, {6, 4, 0}, {5, 3, 0}, {4, 2, 0}, {1, 0, 0}}},
}};

struct ColumnGradient {
    u32 captured;
    std::array<Levels, 6> by_position;
};
constexpr std::array<ColumnGradient, 4> kColumnGradients{{
    {0xFFFFAA, {{{7, 6, 2}, {7, 7, 3}, {7, 7, 4}, {7, 7, 5}, {7, 7, 6}, {7, 7, 6}}}},
    {0xFFFF00, {{{7, 5, 0}, {7, 6, 0}, {7, 7, 1}, {7, 7, 2}, {7, 7, 3}, {7, 7, 4}}}},
    {0xFFAA00, {{{6, 4, 0}, {7, 5, 0}, {7, 5, 0}, {7, 6, 1}, {7, 6, 1}, {7, 6, 2}}}},
    {0xAA5500, {{{4, 2, 0}, {5, 2, 0}, {5, 3, 0}, {5, 3, 0}, {6, 3, 0}, {6, 4, 0}}}},
}};
/// From the distance to the column's nearer edge, 0 to 11.
constexpr std::array<int, 12> kPositionOfDistance{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5};
constexpr int kColumnWidth = 24;

// `by_row` runs from the top row of the tile to the bottom one.
struct RowGradient {
    u32 captured;
    std::array<Levels, 8> by_row;
};
constexpr std::array<RowGradient, 3> kRowGradients{{
    {0xFF5500, {{{7, 4, 1}, {7, 3, 0}, {7, 2, 0}, {7, 2, 0}, {7, 2, 0}, {7, 2, 0}, {6, 1, 0}, {5, 1, 0}}}},
    {0xAA0000, {{{4, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}}}},
    {0x550000, {{{2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 1, 0}}}},
}};

Image backdrop_tile() { return Image(kTileSize, kTileSize, tagged(0, kBackdropTag)); }

}  // namespace

std::size_t make_cloud_tiles(const Captures& captures, PassTiles& tiles) {
    std::set<u64> keys;
    for (const u64 key : captures.cloud_keys) {
        if (tiles.contains(key)) continue;
        // Keys are collected before any tile is written, so that a tile made here can't cause a
        // later key to be skipped. The set also counts a key once when it comes up both by itself
        // and as the partner of another.
        keys.insert(key);
        if (const auto pair = captures.key_pairs.find(key); pair != captures.key_pairs.end()) keys.insert(pair->second);
    }
    for (const u64 key : keys) tiles[key] = backdrop_tile();
    return keys.size();
}

int make_brick_tiles(const render::ArtKeys& keys, PassTiles& tiles) {
    int made = 0;
    for (int colouring = 0; colouring < 2; ++colouring) {
        for (int half = 0; half < 2; ++half) {
            tiles[keys.bricks[colouring][half]] = make_grid<u32>(kTileSize, kTileSize, [&](int j, int i) {
                // For example colouring 0, half 1, i = 0, j = 6 reads letter 14 of the first row,
                // D, which is entry 5: levels {0, 4, 6}.
                const std::size_t letter = kBrickLetters.find(kBrickTemplate[i][kTileSize * half + j]);
                return tagged(levels_rgb(kBrickColours[colouring][letter]));
            });
            ++made;
        }
    }
    return made;
}

Image recolour_hall_tile(const render::ArtKeys& keys, u64 key, const Image& picture) {
    const auto column = std::ranges::find(keys.hall_columns, key, &render::ArtKeys::HallTile::key);
    const bool in_column = column != keys.hall_columns.end();
    return make_grid<u32>(kTileSize, kTileSize, [&](int j, int i) {
        const u32 c = picture.rgb(j, i);
        if (in_column) {
            const int v = column->offset;
            // Distance to the nearer edge of the whole column, of which this tile is a slice that
            // starts at `offset`. With offset 16, j = 7 gives min(23, 0) = 0, the outermost
            // position; with offset 8, j = 2 gives min(10, 13) = 10, position 5. The sum v + j
            // must stay within 0 to 23 for the table lookup.
            const int d = std::min(v + j, kColumnWidth - 1 - v - j);
            const auto gradient = std::ranges::find(kColumnGradients, c, &ColumnGradient::captured);
            if (gradient != kColumnGradients.end())
                return tagged(levels_rgb(gradient->by_position[kPositionOfDistance[d]]));
        } else {
            const auto gradient = std::ranges::find(kRowGradients, c, &RowGradient::captured);
            if (gradient != kRowGradients.end()) return tagged(levels_rgb(gradient->by_row[i]));
        }
        // Colours without a gradient in the table that applies end here; a column tile never tries
        // the row gradients.
        return tagged(snap_rgb(colour_of(c)));
    });
}

std::size_t make_hall_tiles(const Captures& captures, const render::ArtKeys& keys, PassTiles& tiles) {
    for (const auto& [key, tile] : captures.hall_tiles) tiles[key] = recolour_hall_tile(keys, key, tile);
    return captures.hall_tiles.size();
}

}  // namespace packgen
