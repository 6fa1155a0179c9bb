/*
 * Turns the backdrops that a frame names into one texture, its layers stacked downwards, and the
 * values that go with each layer. `select_scenery` lists and hashes the layers, then finds the
 * result in a small cache or builds it, dropping the least recently chosen entry when the cache is
 * full. Building also marks the layers whose pixels turn out to be a dither. A null `scenery_tex`
 * with a `bd_count` of 0 means no scenery.
 */
#include "gfx/scenery.h"

#include <algorithm>
#include <bit>

#include "base/fnv.h"
#include "base/log.h"
#include "gfx/renderer.h"
#include "gfx/switches.h"

namespace gfx {
namespace {

using Layer = render::ArtPack::Layer;

constexpr std::size_t kHashedPixels = 64;

// Refers to the pack's own layer, so a list must not outlive the backdrops it was made from.
struct ListedLayer {
    const Layer& layer;
    LayerKind kind;
};
using LayerList = std::vector<ListedLayer>;

// A second backdrop makes a pair, and `single` is then ignored. The first backdrop's layers go in
// first, and those past `kMaxSceneryLayers` are dropped, which keeps the entry's arrays from
// overflowing.
LayerList list_layers(const SceneryKey& key) {
    LayerList list;
    const auto add = [&](const render::ArtPack::Backdrop* backdrop, LayerKind kind) {
        if (!backdrop) return;
        for (const Layer& layer : backdrop->layers)
            if (list.size() < kMaxSceneryLayers) list.push_back({layer, kind});
    };
    if (key.second) {
        add(key.first, key.colour_pair ? LayerKind::WherePlain : LayerKind::WhereDry);
        add(key.second, key.colour_pair ? LayerKind::WhereAlternate : LayerKind::WhereWet);
    } else {
        add(key.single, LayerKind::Always);
    }
    return list;
}

// Combines each layer's kind, size, flags and movement with 64 pixels spread evenly over it, to
// stay cheap for large art: of 64000 pixels it reads every 1000th. A layer with fewer than 64 has
// some read more than once.
u64 content_hash(const LayerList& list) {
    u64 hash = base::kFnvBasis;
    const auto add = [&](u64 term) { hash = base::fnv1a_step(hash, term); };
    // Takes the bit pattern, so floats are hashed without rounding.
    const auto bits = [](auto value) { return u64{std::bit_cast<u32>(value)}; };
    for (const auto& [layer, kind] : list) {
        add((bits(kind) << 40) + (bits(layer.height) << 20) + bits(layer.width));
        add((bits(layer.flags) << 32) + static_cast<u64>(s64{layer.row_offset}));  // a line above the picture too
        add((bits(layer.factor2) << 32) + bits(layer.factor1));
        add(bits(layer.extra1));
        // Without pixels, even index 0 would be out of range.
        if (layer.pixels.empty()) continue;
        for (std::size_t i = 0; i < kHashedPixels; ++i) add(layer.pixels[i * layer.pixels.size() / kHashedPixels]);
    }
    return hash;
}

// The row must lie within the layer, and the pixels must be stored without gaps between rows.
std::span<const u32> row_of(const Layer& layer, int row) {
    return std::span{layer.pixels}.subspan(static_cast<std::size_t>(row) * layer.width, layer.width);
}

bool opaque(u32 pixel) { return (pixel & render::kArtOpaque) != 0; }
// Ignores the top byte, where pixels of one colour may still differ.
bool same_colour(u32 a, u32 b) { return ((a ^ b) & 0xFFFFFF) == 0; }

// Finds the first layer of that kind that clamps its rows and has no movement factors. Two pixels
// of width are required because the caller compares the first two of a row; a height of 0 gives
// null, as there would be no row to read.
const Layer* still_sky(const LayerList& list, LayerKind of_kind) {
    for (const auto& [layer, kind] : list)
        if (kind == of_kind && (layer.flags & render::layer_flag::kClampsRows) && layer.factor1 == 0 &&
            layer.factor2 == 0 && layer.width >= 2)
            return layer.height > 0 ? &layer : nullptr;
    return nullptr;
}

/// Whether a drifting layer only repeats the sky behind it: its dither on dithered rows, and nothing else on flat ones.
bool carries_sky_dither(const Layer& layer, const Layer* sky) {
    if (!sky || layer.flags != 0 || layer.extra1 == 0 || layer.width <= 0 || layer.height <= 0) return false;
    bool dithered = false;
    for (int row = 0; row < layer.height; ++row) {
        // Finds the sky row on the same game line: row 10 of a layer at offset 40 meets row 50 of
        // a sky at offset 0. Beyond the sky's ends its first or last row is used.
        const auto behind = row_of(*sky, std::clamp(row + layer.row_offset - sky->row_offset, 0, sky->height - 1));
        const bool flat = same_colour(behind[0], behind[1]);
        for (const u32 pixel : row_of(layer, row)) {
            if (!opaque(pixel)) continue;
            const bool matches = same_colour(pixel, behind[0]) || same_colour(pixel, behind[1]);
            // Only a flat row can rule the layer out. On a dithered row other colours are allowed,
            // and one matching pixel anywhere is enough for the final answer.
            if (flat && !matches) return false;
            dithered |= !flat && matches;
        }
    }
    return dithered;
}

// Every row must repeat its first two pixels throughout, all opaque: ABAB passes and ABBA does
// not. Flat rows such as AAAA are allowed, but at least one row must have two different pixels.
bool is_sea_dither(const Layer& layer) {
    if ((layer.factor1 == 0 && layer.extra1 == 0) || layer.width < 2 || layer.width % 2 != 0 || layer.height < 1)
        return false;
    bool dithered = false;
    for (int row = 0; row < layer.height; ++row) {
        const auto pixels = row_of(layer, row);
        for (std::size_t x = 0; x < pixels.size(); ++x)
            if (!opaque(pixels[x]) || pixels[x] != pixels[x % 2]) return false;
        dithered |= pixels[0] != pixels[1];
    }
    return dithered;
}

// The two marks are found independently, and a nonzero switch turns its own one off. The sky is
// looked for among layers of the same kind, since those show in the same places.
int dither_flags(const ListedLayer& listed, const LayerList& list) {
    int flags = 0;
    if (!kSkyDitherOld.nonzero() && carries_sky_dither(listed.layer, still_sky(list, listed.kind)))
        flags |= kLayerSkyDither;
    if (!kSeaDitherOld.nonzero() && is_sea_dither(listed.layer)) flags |= kLayerSeaDither;
    return flags;
}

// As wide as the widest layer and as high as all of them together: 256 x 64 and 512 x 32 give 512
// x 96. Neither side goes below 1, even if the layers are empty.
Texture* make_scenery_texture(Device& device, const LayerList& list) {
    int width = 1;
    int height = 0;
    for (const ListedLayer& listed : list) {
        width = std::max(width, listed.layer.width);
        height += listed.layer.height;
    }
    height = std::max(height, 1);
    Texture* texture = device.make_texture(width, height, TexFormat::BGRA8, Sampled);
    if (!texture) base::trace("scenery: its texture (%d x %d) couldn't be made: drawn without it\n", width, height);
    return texture;
}

/// Fills the entry's texture and layer values. Without a texture it stays empty.
void build_scenery(Device& device, const LayerList& list, SceneryEntry& entry) {
    entry.texture = make_scenery_texture(device, list);
    if (!entry.texture) return;
    int top = 0;
    for (const ListedLayer& listed : list) {
        const Layer& layer = listed.layer;
        // A layer narrower than the texture fills only its left part, so its own width is recorded
        // in `places`.
        device.upload_texture(entry.texture, 0, top, layer.width, layer.height, layer.pixels.data(), layer.width);
        const int flags = layer.flags | dither_flags(listed, list);
        const int index = entry.count++;
        entry.places[index] = {float(top), float(layer.width), float(layer.height), float(layer.row_offset)};
        entry.movements[index] = {layer.factor1, layer.factor2, float(flags), float(listed.kind)};
        entry.drift_rates[index] = {layer.extra1, layer.extra2};
        top += layer.height;
    }
}

}  // namespace

// Does nothing while the key stays the same. Otherwise the old selection is cleared before
// anything can fail, so an early return leaves no scenery rather than the wrong one. The key is
// stored by then, so a failed build is not tried again until the key changes.
void Renderer::select_scenery(const render::Frame& frame) {
    const SceneryKey key{frame.backdrop, frame.backdrop_b, frame.backdrop_c, frame.backdrop_lit, frame.backdrop_serial};
    if (key == scenery_key) return;
    scenery_key = key;
    scenery_tex = nullptr;
    bd_count = 0;
    const LayerList list = list_layers(key);
    if (list.empty()) return;

    const u64 hash = content_hash(list);
    auto found = std::ranges::find_if(
        scenery_cache, [&](const SceneryEntry& entry) { return entry.key == key && entry.hash == hash; });
    if (found == scenery_cache.end()) {
        if (scenery_cache.size() == kCachedSceneries) {
            const auto oldest = std::ranges::min_element(scenery_cache, {}, &SceneryEntry::used);
            // Erasing an entry does not free its texture, so that is done first, while the entry
            // can still be read.
            device->free_texture(oldest->texture);
            scenery_cache.erase(oldest);
        }
        SceneryEntry entry{.key = key, .hash = hash};
        build_scenery(*device, list, entry);
        if (!entry.texture) return;
        scenery_cache.push_back(entry);
        // Adding to the cache may move its entries, so the iterator is taken afresh.
        found = scenery_cache.end() - 1;
    }
    // The clock rises with each selection, so the smallest `used` marks the entry that was chosen
    // longest ago.
    found->used = ++scenery_clock;
    scenery_tex = found->texture;
    bd_count = found->count;
    bd_layer = found->places;
    bd_move = found->movements;
    bd_drift_rate = found->drift_rates;
}

// Resetting the key matters as much as freeing the textures: otherwise the next `select_scenery`
// with the same backdrops would return early and leave the picture without scenery.
void Renderer::release_sceneries() {
    for (const SceneryEntry& entry : scenery_cache) device->free_texture(entry.texture);
    scenery_cache.clear();
    scenery_key = {};
    scenery_tex = nullptr;
    bd_count = 0;
}

}  // namespace gfx
