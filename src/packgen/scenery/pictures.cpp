/*
 * Looks up captured backgrounds, cuts and trims pieces out of them, and wraps finished pictures as
 * layers. Cutting turns the key colour into fully clear pixels, which is what trimming and the
 * painters then test through the tag. The one state kept between calls is the context's error
 * text, which holds the first failed lookup.
 */
#include "packgen/scenery/pictures.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace packgen {
namespace {

// Counts colours without their tags. The map ascends and the comparison is strict, so the smallest
// colour wins a tie; a source without pixels gives 0.
u32 most_frequent_rgb(const Image& source) {
    std::map<u32, int> counts;
    for (const u32 pixel : source.cells) ++counts[rgb_of(pixel)];
    u32 best = 0;
    int best_count = 0;
    for (const auto& [rgb, count] : counts) {
        if (count > best_count) {
            best = rgb;
            best_count = count;
        }
    }
    return best;
}

}  // namespace

const Image* SceneryContext::background(int level, int frame) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05d_bg", frame);
    if (const Image* picture = find_picture("l" + std::to_string(level), name)) return picture;
    // Later misses leave the text alone, so it keeps naming the first.
    if (error.empty()) {
        error = "backdrops: no dump of level " + std::to_string(level) + " frame " + std::to_string(frame);
    }
    return nullptr;
}

Image blank_picture(int width, int height) { return Image(width, height); }

Image cut_picture(const Image& source, int x0, int y0, int x1, int y1, std::optional<u32> key) {
    const u32 clear_rgb = key ? rgb_of(*key) : most_frequent_rgb(source);
    x0 = std::min(x0, source.width);
    // Raising x1 to at least x0 after clipping gives a rectangle outside the source zero width,
    // never a negative one.
    x1 = std::min(std::max(x1, x0), source.width);
    y0 = std::min(y0, source.height);
    y1 = std::min(std::max(y1, y0), source.height);
    return make_grid<u32>(x1 - x0, y1 - y0, [&](int x, int y) {
        const u32 pixel = source.at(x0 + x, y0 + y);
        return rgb_of(pixel) == clear_rgb ? 0 : pixel;
    });
}

Image trim_picture(const Image& source) {
    int left = source.width, right = -1, top = source.height, bottom = -1;
    source.each([&](int x, int y) {
        if (source.tag(x, y) == kEmptyTag) return;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    });
    if (right < 0) return source;
    return make_grid<u32>(right - left + 1, bottom - top + 1,
                          [&](int x, int y) { return source.at(left + x, top + y); });
}

double follow_factor(double weight) {
    const double factor = 2.5 * weight;
    // Weight 0.1 gives 0.25, and from 0.36 on the result stays at 0.9. The comparison is written
    // so that a NaN falls to the cap as well.
    return factor < 0.9 ? factor : 0.9;
}

Layer make_layer(const Image& picture, int row_offset, double x, double a, int flags) {
    Layer layer;
    static_cast<Image&>(layer) = picture;
    layer.row_offset = row_offset;
    layer.flags = flags;
    layer.factor1 = follow_factor(x);
    layer.factor2 = follow_factor((flags & kLayerFixed) != 0 ? 0.0 : a);
    return layer;
}

}  // namespace packgen
