#include "render/scene/masks.h"

#include <utility>

#include "base/switch.h"
#include "render/flood_fill.h"

namespace render {
namespace {

const base::Switch kShopWindowOld{"VO_SHOP_WINDOW_OLD"};

constexpr int kScreenPixels = kGameWidth * kGameHeight;

/// Whether `masks` are this screen's already. Otherwise they take its signature, and `cache.colours` its background.
bool screen_cache_lookup(const Video& video, int key, ScreenCache& cache, ScreenMasks& masks) {
    Bytes& signature = cache.signature;
    signature.assign(video.vram, video.vram + kVramBytes);
    signature.insert(signature.end(), video.lines[0].cram.begin(), video.lines[0].cram.end());
    signature.push_back(static_cast<u8>(key));
    for (int line = 0; line < kGameHeight; ++line) {
        const tss::LineRecord& state = video.lines[line];
        signature.insert(signature.end(), {state.regs[2], state.vscroll, state.regs.scroll_x()});
    }
    if (signature == masks.signature) return true;
    std::swap(signature, masks.signature);

    cache.colours.resize(kScreenPixels);
    for (int y = 0; y < kGameHeight; ++y) {
        for (int x = 0; x < kGameWidth; ++x) {
            const int entry = video.line_entry((x - video.scroll_register(y)) & 0xFF, y);
            cache.colours[y * kGameWidth + x] = static_cast<u8>(video.colour(entry));
        }
    }
    return false;
}

/// Sets in `mask` each connected region of some colours that `wanted(pixels, touches)` accepts, where `touches` tells
/// whether `notable` held for a pixel next to the region.
template <class Notable, class Wanted>
void mark_regions(ScreenCache& cache, ColourSet colours, Bytes& mask, Notable notable, Wanted wanted) {
    cache.visited.assign(kScreenPixels, 0);
    for (int seed = 0; seed < kScreenPixels; ++seed) {
        if (cache.visited[seed] || !holds(colours, cache.colours[seed])) continue;
        bool touches = false;
        cache.visited[seed] = 1;
        flood_fill(seed, kGameWidth, kGameHeight, cache.region, [&](int at) {
            if (holds(colours, cache.colours[at])) return !std::exchange(cache.visited[at], 1);
            touches = touches || notable(at);
            return false;
        });
        if (!wanted(cache.region, touches)) continue;
        for (const int at : cache.region) mask[at] = 1;
    }
}

using Region = std::vector<int>;

bool nothing(int) { return false; }

/// The screen's edge begins `left` columns in.
bool reaches_edge(const Region& region, int left) {
    return std::ranges::any_of(region, [left](int at) {
        const int x = at % kGameWidth, y = at / kGameWidth;
        return x <= left || x == kGameWidth - 1 || y == 0 || y == kGameHeight - 1;
    });
}

void make_pale_masks(ScreenCache& cache, ScreenMasks& masks) {
    constexpr ColourSet kPale = colour_set(kPaleYellow);
    Bytes& edge = masks.pale_edge_mask;
    Bytes& open = masks.open_mask;
    edge.assign(kScreenPixels, 0);
    open.assign(kScreenPixels, 0);

    // Small pale patches against the sky are clouds and highlights.
    mark_regions(
        cache, kPale, edge, [&](int at) { return cache.colours[at] == kSkyBlue; },
        [](const Region& region, bool on_sky) {
            return on_sky && region.size() < 2000 && region[0] < 160 * kGameWidth;
        });

    // A drawing with sky or water in it is a picture of a level...
    const auto is_blue = [&](int at) {
        return red_level(cache.colours[at]) == 0 && blue_level(cache.colours[at]) == 3;
    };
    mark_regions(cache, ~kPale, open, nothing,
                 [&](const Region& region, bool) { return std::ranges::count_if(region, is_blue) >= 100; });

    // ...and small pale patches inside it belong to it.
    mark_regions(
        cache, kPale, open, [&](int at) { return !open[at]; },
        [](const Region& region, bool leaks) { return !leaks && region.size() < 400 && !reaches_edge(region, 0); });

    for (int at = 0; at < kScreenPixels; ++at) open[at] |= edge[at];
}

void make_shop_mask(ScreenCache& cache, int background, ScreenMasks& masks) {
    masks.pale_edge_mask.assign(kScreenPixels, 0);
    mark_regions(cache, colour_set(background), masks.pale_edge_mask, nothing,
                 [](const Region& region, bool) { return !reaches_edge(region, 8); });
}

}  // namespace

void find_region_masks(Build& build, ScreenCache& cache) {
    Scene& scene = build.scene;
    if (!scene.art) return;
    const int background = scene.dominant_colour();
    if (!scene.following && background == kPaleYellow) {
        if (!screen_cache_lookup(scene.video, 0, cache, cache.pale)) make_pale_masks(cache, cache.pale);
        scene.pale_edge_mask = cache.pale.pale_edge_mask;
        scene.open_mask = cache.pale.open_mask;
    }
    if (scene.shop && kShopWindowOld.present()) {
        if (!screen_cache_lookup(scene.video, background, cache, cache.shop))
            make_shop_mask(cache, background, cache.shop);
        // The window stands where the pale screens' edges do, and is open as they are.
        const Bytes& window = cache.shop.pale_edge_mask;
        if (scene.open_mask.empty()) {
            scene.open_mask = window;
        } else {
            Bytes& open = cache.shop.open_mask;
            open.assign(scene.open_mask.begin(), scene.open_mask.end());
            for (int at = 0; at < kScreenPixels; ++at) open[at] |= window[at];
            scene.open_mask = open;
        }
        scene.pale_edge_mask = window;
    }
}

}  // namespace render
