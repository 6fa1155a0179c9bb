/*
 * Works out, once a picture, which tile rows painted earlier may still be copied.
 * `prepare_row_cache` condenses the scene's settings into one key and, for a castle whose water is
 * filled, all that the water's depth rests on into another. A changed key moves a generation on,
 * and entries that bear an older one no longer match, so nothing has to be wiped. The settings key
 * must be ready before `size_entries` compares it with the key that the entries were painted
 * under.
 */
#include "render/paint/row_cache.h"

#include "base/fnv.h"
#include "base/switch.h"
#include "render/paint/castle_water.h"
#include "render/switches.h"

namespace render {
namespace {

const base::Switch kNoPutCache{"VO_NO_PUT_CACHE"};

// `PutCache::index_of` wraps y with 0xFF, so this has to stay 256.
constexpr int kCachedLines = 256;
constexpr u64 kNoMapPart = 0x9A691300C548B8FB;

// Mixes the words from left to right. The order is part of the result, so swapping two arguments
// gives another key.
template <class... Words>
u64 mix_all(u64 hash, Words... words) {
    ((hash = mix_key(hash, static_cast<u64>(words))), ...);
    return hash;
}

u64 flag_word(const Build& build) {
    const Scene& scene = build.scene;
    const bool kept_set = scene.map_tiles != scene.video.tiles;
    const bool talking = scene.mode == ram::Mode::TextBox || scene.mode == ram::Mode::Interlude;
    // Bits 9 and 10 too: a money bag's flags change when the game pauses, and the crash site's water flags change with
    // the tracker's hold on the level; nothing else in the key tells either.
    return u64{scene.art_has_tiles} | u64{scene.backdrop_screen} << 1 | u64{scene.split_backdrop} << 2 |
           u64{build.out.backdrop_lit} << 3 | u64{kept_set} << 4 | u64{scene.mode > ram::Mode::LifeLost} << 5 |
           u64{scene.in_level} << 6 | u64{scene.art && scene.interlude_settled} << 7 | u64{talking} << 8 |
           u64{scene.mode == ram::Mode::Paused} << 9 | u64{scene.crash_water} << 10;
}

u64 settings_key(const Build& build) {
    const Scene& scene = build.scene;
    const auto word32 = [](auto value) { return u64{static_cast<u32>(value)}; };
    u64 key = mix_all(base::kFnvBasis, reinterpret_cast<std::uintptr_t>(scene.art), flag_word(build),
                      word32(scene.pair_colours[1]) << 32 | word32(scene.pair_colours[0]),
                      word32(scene.dominant) << 32 | scene.backdrop_rgb,
                      u64{scene.video.lines[0].cram[scene.dominant]} << 32 | word32(scene.level));
    // The four castle flags take one bit each, so no two settings share a sum: gap, following and
    // fill without depth give 4 + 2 + 1 = 7.
    if (scene.art && scene.level == kWaterCastleLevel && !kCastlePerfOld.nonzero()) {
        key = mix_key(
            key, u64{scene.gk_gap} * 4 + u64{scene.gk_depth} * 8 + u64{scene.castle_fill} + u64{scene.following} * 2);
    }
    return key;
}

/// 2^s slots a canvas row: twice the first power of two above the cells painted and three more.
int size_log(const Build& build) {
    const int left = std::clamp(build.inputs.view_left + kGameLeft, 0, kCanvasWidth);
    const int right = std::clamp(build.inputs.view_right + kGameLeft, 0, kCanvasWidth);
    const int cells = (right - left) / 8;
    int n = 3;
    while ((1 << n) < cells + 3) ++n;
    return n + 1;
}

void size_entries(const Build& build, PutCache& cache, u64 key) {
    const int log = size_log(build);
    const bool changed = key != cache.put_key;
    const bool remake = log != cache.put_size_log || cache.put_entries.empty();
    cache.put_key = key;
    if (remake) {
        // With 2^7 slots a row this is 32768 entries of 384 bytes, 12 MiB, so it is made again
        // only when the size changes.
        cache.put_entries.assign(std::size_t{kCachedLines} << log, {});
        cache.put_size_log = log;
    }
    // The first call finds no entries and so gets past this line, which is what allocates the
    // store rows and lifts the generation from 0, the value in unwritten records, to 1.
    if (!changed && !remake) return;
    if (cache.put_rows.empty()) cache.put_rows.assign(PutCache::kStoreRows, {});
    ++cache.put_generation;
}

void list_depth_tiles(const LevelMap& map, PutCache& cache) {
    if (map.serial == cache.depth_map_serial && map.edits == cache.depth_map_edits) return;
    cache.depth_map_serial = map.serial;
    cache.depth_map_edits = map.edits;
    constexpr u8 kOpenCell = 1, kSolidCell = 2;
    // Indexed by look: the tile number doubled, plus 1 for the upper palette. A look that the map
    // uses both ways collects both bits, 3.
    std::array<u8, 2 * kTileCount> uses{};
    const auto look_of = [](u16 word) { return tile_number(word) * 2 + palette_base(word) / 16; };
    for (const u16 word : map.cells) {
        if (word != kUnknownCell) uses[look_of(word)] |= is_solid(word) ? kSolidCell : kOpenCell;
    }
    // These four tiles count as solid in both palettes even if the map has none of them, so that
    // `depth_key` follows their pixels too.
    for (int look = 2 * kFirstSpeckTile; look < 2 * (kFirstSpeckTile + 4); ++look) uses[look] |= kSolidCell;
    cache.depth_tiles.clear();
    for (int look = 0; look < 2 * kTileCount; ++look) {
        // The use sits above the look, in steps of 1024: look 5 used as a solid cell is listed as
        // 5 + 2 × 1024 = 2053.
        if (uses[look]) cache.depth_tiles.push_back(static_cast<u16>(look + uses[look] * 2 * kTileCount));
    }
}

/// Packs four bits a tile, sixteen tiles a word.
struct Packer {
    u64 key;
    u64 word = 0;
    int count = 0;

    void add(int bits) {
        word = word * 16 + static_cast<u64>(bits);
        if (++count == 16) flush();
    }
    // The last tile is in the lowest four bits: 1, 2 and 15 flush as 0x12F. A word that isn't full
    // must be flushed by the caller, or its tiles stay out of the key.
    void flush() {
        key = mix_key(key, word);
        word = 0;
        count = 0;
    }
};

/// The water's depth depends on the map, on the class of each tile it uses and on the very pixels of the solid ones.
u64 depth_key(const Build& build, PutCache& cache) {
    const Scene& scene = build.scene;
    const LevelMap* map = build.tracker.map.get();
    Packer packer{map ? mix_all(base::kFnvBasis, map->serial, map->edits) : kNoMapPart};
    if (map) list_depth_tiles(*map, cache);
    const TileClass tiles{scene, *scene.map_tiles};
    const auto classes = [&](const TileClass& tiles, u16 word) {
        return tiles.has_water(word) | tiles.only_water(word) << 1 | tiles.has_surface(word) << 2 |
               tiles.all_backdrop(word) << 3;
    };
    for (const u16 listed : cache.depth_tiles) {
        const int look = listed % (2 * kTileCount);
        // Turns a look back into a tile word without flips: look 0x247 is tile 0x123 in the upper
        // palette, word 0x923.
        const u16 word = static_cast<u16>((look >> 1) | (look & 1) << 11);
        packer.add(classes(tiles, word));
        // 0x800 is the solid bit of the use. Open cells enter by class alone, so a new pattern of
        // the same class leaves the key as it was.
        if (listed & 0x800) packer.key = mix_key(packer.key, scene.video.tiles->versions[tile_number(word)]);
    }
    packer.flush();
    packer.key = mix_key(packer.key, scene.video.entries_in(colour_set(scene.dominant_colour())));

    std::array<bool, 8> bases{};
    // The name table's base can change from line to line, so each one used in the picture is
    // noted, and read once below.
    for (int line = 0; line < kGameHeight; ++line) bases[scene.video.lines[line].regs[2] >> 1 & 7] = true;
    const TileClass names{scene, *scene.video.tiles};
    for (int base = 0; base < 8; ++base) {
        if (!bases[base]) continue;
        // 28 rows of 32 words fill whole words of sixteen tiles, so nothing is left over between tables.
        const u8* table = scene.video.vram + base * 0x800;
        for (int at = 0; at < 28 * tss::kNameTableColumns; ++at) {
            const u16 word = static_cast<u16>(table[2 * at] | table[2 * at + 1] << 8);
            // For a solid word the all-backdrop bit is masked off, so a change in that alone
            // doesn't move the key.
            packer.add(classes(names, word) & (is_solid(word) ? 7 : 15));
        }
    }
    return packer.key;
}

// Counts changes instead of comparing tops: one that goes from 10 to 12 and back has moved on by
// two, and what was sampled before no longer matches.
void follow_tops(const Scene& scene, PutCache& cache) {
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        if (cache.tops_seen[entry] == scene.tops[entry]) continue;
        cache.tops_seen[entry] = scene.tops[entry];
        ++cache.tops_gen[entry];
    }
}

}  // namespace

int store_index(const std::array<u32, StoreRow::kKeyWords>& key) {
    std::array<u8, 4 * StoreRow::kKeyWords> bytes{};
    // Taking the bytes by shifts makes the slot the same whatever the byte order of the machine.
    for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<u8>(key[at / 4] >> (at % 4 * 8));
    const u32 hash = base::fnv1a_32(bytes);
    // The mask works as a remainder only while `kStoreRows` is a power of two. Folding the high
    // bits down lets them count in the 12 that are kept.
    return static_cast<int>((hash ^ hash >> 15) & (PutCache::kStoreRows - 1));
}

void prepare_row_cache(Build& build, PutCache& cache) {
    Scene& scene = build.scene;
    ++cache.put_pictures;
    // An entry has room for eight words, one for each column of a tile row, which fits art at
    // scale 1 alone.
    scene.put_cache = !kNoPutCache.present() && scene.art_scale == 1 && scene.pale_edge_mask.empty() &&
                      scene.open_mask.empty() && !scene.shop;
    cache.settings_key = settings_key(build);
    // A picture that doesn't use the cache leaves `put_key` alone, so the entries still hold if
    // the old settings return afterwards.
    if (scene.put_cache) size_entries(build, cache, cache.settings_key);
    if (cache.put_marks.empty()) cache.put_marks.assign(PutCache::kMarkBytes, 0xFF);
    // Runs even when the cache is off, so that the counts don't miss a change.
    follow_tops(scene, cache);
    if (!scene.castle_fill) return;
    const u64 key = depth_key(build, cache);
    if (key == cache.depth_key) return;
    cache.depth_key = key;
    ++cache.depth_generation;
}

}  // namespace render
