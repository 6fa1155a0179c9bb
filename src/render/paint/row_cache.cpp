#include "render/paint/row_cache.h"

#include "base/fnv.h"
#include "base/switch.h"
#include "render/paint/castle_water.h"

namespace render {
namespace {

const base::Switch kNoPutCache{"VO_NO_PUT_CACHE"};

constexpr int kCachedLines = 256;

template <class... Values>
u64 mix_all(u64 hash, Values... values) {
    ((hash = mix_key(hash, static_cast<u64>(values))), ...);
    return hash;
}

u64 settings_key(const Scene& scene) {
    return mix_all(base::kFnvBasis, reinterpret_cast<std::uintptr_t>(scene.art), scene.art ? scene.art->serial : 0,
                   scene.art ? scene.level : 0, scene.art ? scene.mode : ram::Mode::Play, scene.art && scene.in_level,
                   scene.interlude_settled, scene.split_backdrop, scene.crash_water, scene.pair_colours[0],
                   scene.pair_colours[1], scene.dominant_colour());
}

void list_depth_tiles(const LevelMap& map, RowCache& cache) {
    if (map.serial == cache.depth_map_serial && map.edits == cache.depth_map_edits) return;
    cache.depth_map_serial = map.serial;
    cache.depth_map_edits = map.edits;
    constexpr u16 kLookBits = kTileNumberBits | kSpritePalette;
    constexpr u8 kOpen = 1, kSolidCell = 2;
    std::array<u8, kLookBits + 1> uses{};
    for (const u16 word : map.cells) {
        if (word != kUnknownCell) uses[word & kLookBits] |= is_solid(word) ? kSolidCell : kOpen;
    }
    std::fill_n(&uses[kFirstSpeckTile], 4, kSolidCell);
    cache.depth_tiles.clear();
    for (u16 word = 0; word <= kLookBits; ++word) {
        if (uses[word]) cache.depth_tiles.push_back({word, (uses[word] & kSolidCell) != 0});
    }
}

/// The water's depth depends on the map, on the class of each of its tiles, and on the very pixels of the solid ones.
u64 depth_key(const Build& build, RowCache& cache) {
    const Scene& scene = build.scene;
    list_depth_tiles(*build.tracker.map, cache);
    const TileClass tiles{scene, *scene.map_tiles};
    u64 key = mix_all(base::kFnvBasis, cache.depth_map_serial, cache.depth_map_edits, scene.gk_gap,
                      scene.video.entries_in(colour_set(scene.dominant_colour())));
    for (const auto [word, solid] : cache.depth_tiles) {
        const int classes = tiles.has_water(word) | tiles.only_water(word) << 1 | tiles.has_surface(word) << 2 |
                            tiles.all_backdrop(word) << 3;
        key = mix_key(key, u64{solid ? scene.map_tiles->versions[tile_number(word)] : 0} << 4 | classes);
    }
    return key;
}

}  // namespace

TileRow& RowCache::row_entry(const RowKey& key, int x, int y) {
    const std::size_t places = std::size_t{kCachedLines} << put_size_log;
    TileRow* newest = &put_entries[((y & (kCachedLines - 1)) << put_size_log) + ((x >> 3) & ((1 << put_size_log) - 1))];
    // Each older version that is not the one moves down a place.
    for (int age = 1; newest->key != key; ++age) {
        if (age == kVersions) return *newest = {.key = key};
        std::swap(*newest, newest[age * places]);
    }
    return *newest;
}

void prepare_row_cache(Build& build, RowCache& cache) {
    Scene& scene = build.scene;
    cache.put_key = settings_key(scene);
    scene.put_cache = !kNoPutCache.present() && scene.art_scale == 1 && scene.pale_edge_mask.empty() &&
                      scene.open_mask.empty() && !scene.shop;
    if (!scene.put_cache) return;

    cache.put_rows.resize(RowCache::kSharedRows);
    const unsigned columns = static_cast<unsigned>(build.view_end() - build.view_begin()) / 8 + 3;
    const int size_log = std::countr_zero(std::bit_ceil(columns));
    if (scene.art && size_log > cache.put_size_log) {
        cache.put_size_log = size_log;
        cache.put_entries.assign(std::size_t{RowCache::kVersions * kCachedLines} << size_log, {});
    }
    if (scene.castle_fill) cache.depth_key = depth_key(build, cache);
}

}  // namespace render
