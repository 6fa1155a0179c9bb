// Tile rows that were painted before. Nearly every row of a picture is a copy of one.
//
// A row is keyed on everything that the painter used for it, so the cache never changes a picture and is never emptied:
// rows that no longer apply are simply not asked for.
#pragma once

#include <vector>

#include "render/paint/tile_pixel.h"

namespace render {

struct RowKey {
    u64 stamp = 0;  ///< of the tile's look, and of the position where that matters
    u64 place = 0;  ///< the tile word, the row and the `RowPlace`
    bool operator==(const RowKey&) const = default;
};

/// Masks have a bit for each of the tile's columns.
struct alignas(64) TileRow {
    RowKey key;
    std::array<u32, 8> words{};
    const ArtPack::Layer* material_layer = nullptr;
    s8 material_entry = -1;  ///< with the layer, the `Scenery` of the sampled pixels
    u8 known = 0;
    u8 water = 0;
    u8 sampled = 0;  ///< their colour is taken from the layer anew each time
    u8 textured = 0;
};

struct RowCache {
    static constexpr int kSharedRows = 8192;
    static constexpr int kVersions = 3;

    u64 put_key = 0;    ///< of the scene's settings
    u64 depth_key = 0;  ///< of what the castle's water depends on

    std::vector<TileRow> put_rows;     ///< rows that look the same anywhere, by hash, in pairs
    std::vector<TileRow> put_entries;  ///< rows that depend on their place, by that place; the newest versions first
    int put_size_log = 0;              ///< of the places in one line

    /// How the followed map uses each pattern and palette half.
    struct DepthTile {
        u16 word;
        bool solid;
    };
    std::vector<DepthTile> depth_tiles;
    u64 depth_map_serial = 0, depth_map_edits = 0;

    /// The row for a key, emptied if it was made for another.
    TileRow& shared_row(const RowKey& key) {
        TileRow* pair = &put_rows[mix_key(key.stamp, key.place) % kSharedRows & ~u64{1}];
        if (pair[0].key == key) return pair[0];
        if (pair[1].key == key) return pair[1];
        pair[1] = pair[0];
        return pair[0] = {.key = key};
    }

    /// The same for a row at a level position. A palette that cycles through three states finds all of them.
    TileRow& row_entry(const RowKey& key, int x, int y);
};

/// Decides whether this picture may use the cache, works out its keys and sizes it for the view.
void prepare_row_cache(Build& build, RowCache& cache);

}  // namespace render
