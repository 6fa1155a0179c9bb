// Tile rows that were painted before. Nearly every row of a picture is a copy of one.
//
// An entry remembers, for one canvas row and one 8-pixel cell, the eight words that a tile row was painted as and the
// key it was painted under. What the key leaves out (the art pack, the painter's flags, the backdrop colours) goes
// into a settings key; when that changes, the settings generation moves on and retires every entry at once.
#pragma once

#include <vector>

#include "render/paint/tile_pixel.h"

namespace render {

/// Everything that a row's pixels were painted from, besides the settings.
struct TileRowKey {
    u64 page = 0;          ///< the colours that fill a whole tile of the point's page, when that decides backgrounds
    s32 y = 0;             ///< the painter's y
    s32 x = 0;             ///< the tile's left x
    s32 kept = -1;         ///< the map cell whose remembered pattern was offered; -1 none
    s32 pattern_gen = 0;   ///< the version of the tile's pattern in its set
    u32 masks = 0;         ///< the tile's major palette entries whose area has begun by this row
    s32 palette_id = 0;    ///< of the row's palette record
    u16 tile = 0;          ///< the tile word
    u8 row = 0;            ///< inside the tile, before flips
    u8 place = 0;          ///< `kRowFromMap` and the others below
    s32 column_key = 0;    ///< 0, or 0x100 + the phase of a map tile that is not on the 8-pixel grid
    u32 mask_pair = 0;     ///< the tile's top-line entries, and above them those that lack a backdrop on this line
    s32 settings_gen = 0;  ///< of the cache when the entry was made

    bool operator==(const TileRowKey&) const = default;
};
static_assert(std::has_unique_object_representations_v<TileRowKey>, "keys are compared as bytes");

inline constexpr u8 kRowFromMap = 1, kRowKeptSet = 2, kRowUnderWater = 4, kRowOverWater = 8;

/// One painting of a row. Masks have a bit for each column of the tile.
struct RowVersion {
    TileRowKey key;
    s32 depth_gen = 0;  ///< of the castle's water when made; compared only where `depth_dependent`
    std::array<u32, 8> words{};
    u8 known = 0;            ///< painted under this key
    u8 volatile_pixels = 0;  ///< painted again every time
    u8 water = 0;            ///< they mark the water
    u8 material = 0;         ///< they are sampled from a colour backdrop
    u8 depth_dependent = 0;
    u8 tinted = 0;
    MaterialKind material_kind = MaterialKind::None;
    s8 material_entry = -1;  ///< the palette entry whose area the backdrop hangs from
    s16 material_row = 0;    ///< the row sampled, for `ByTopsRow`
    s32 material_gen = 0;    ///< that entry's top when sampled, for `ByTopsRow`
    const ArtPack::Layer* material_layer = nullptr;
    s32 store_slot = -1;  ///< the frame of the tile's art here, for the shared store; -1: kept out of it

    /// Forgets what was painted, keeping the key.
    void empty() { *this = {.key = key, .depth_gen = depth_gen}; }
};

/// The entry of one canvas row and one cell slot. A picture reads only its first two lines of the processor's cache;
/// the versions that it had under two other palettes follow.
struct alignas(64) TileRow : RowVersion {
    bool uncacheable = false;  ///< the whole row is painted directly
    // What the look of the key's tile said when the entry was last asked for the long way, so that a complete row can
    // be copied without the look. Good for the picture `checked`.
    bool backdrop_look = false;  ///< all backdrop and no water: its cell may be a hole in the castle's water
    bool water_look = false;
    u16 used = 0;  ///< the look's colour indexes
    s32 checked = -1;
    alignas(64) std::array<RowVersion, 2> old;
    u8 next_old = 0;  ///< the `old` version that the next palette takes the place of
};
static_assert(sizeof(TileRow) == 384);

/// A complete row in the shared store, which any place may take. Two lines of the processor's cache.
struct alignas(64) StoreRow {
    static constexpr int kKeyWords = 10;
    std::array<u32, kKeyWords> key{};
    s32 settings_gen = 0;  ///< the cache's generations begin at 1, so a record never written matches no key
    s32 y = 0;             ///< for `ByTopsRow`
    u8 water = 0, material = 0;
    MaterialKind material_kind = MaterialKind::None;
    s8 material_entry = 0;
    s16 material_row = 0;
    s32 material_gen = 0;
    const ArtPack::Layer* material_layer = nullptr;
    std::array<u32, 8> words{};
};

/// The builder's put cache: what lasts from picture to picture, and the keys under which it holds.
struct PutCache {
    static constexpr int kStoreRows = 4096;
    static constexpr int kMarkBytes = 262144;

    s32 put_pictures = 0;
    u64 settings_key = 0;  ///< of this picture, whether or not it uses the cache
    u64 put_key = 0;       ///< of the settings that the entries were painted under
    int put_size_log = 0;
    s32 put_generation = 0;
    std::vector<TileRow> put_entries;  ///< 256 rows of 2^`put_size_log` slots: name-table tiles, then map tiles
    std::vector<StoreRow> put_rows;
    std::vector<u8> put_marks;

    u64 depth_map_serial = 0, depth_map_edits = ~u64{0};
    std::vector<u16> depth_tiles;  ///< pattern × 2 + palette half, plus 1024 × how the map uses it
    u64 depth_key = 0;
    s32 depth_generation = 1;

    std::array<int, kPaletteSize> tops_seen{};  ///< each entry's top, and a count of its changes
    std::array<s32, kPaletteSize> tops_gen{};

    std::size_t index_of(int slot, int y) const {
        return (static_cast<std::size_t>(y & 0xFF) << put_size_log) + static_cast<std::size_t>(slot);
    }
    int slot_of(bool from_map, int x) const {
        const int half = 1 << (put_size_log - 1);
        return (from_map ? half : 0) + ((x >> 3) & (half - 1));
    }
};

/// One round of the frame builder's 64-bit key mix.
constexpr u64 mix_key(u64 hash, u64 word) { return (hash ^ word) * 0x100000001B3; }

/// Decides whether this picture may use the cache, works out its keys and sizes it for the view.
void prepare_row_cache(Build& build, PutCache& cache);

/// The slot of the shared store for a key: its bytes, low byte of each word first, through 32-bit FNV-1a.
int store_index(const std::array<u32, StoreRow::kKeyWords>& key);

}  // namespace render
