/*
 * Makes the night sky's backdrop by calculation alone: an opaque sky with stars, then two strips
 * of cloud that move at different factors. The random numbers come from fixed seeds, so the
 * picture is the same on each call. It depends on the order of the draws too: one more or one
 * fewer call of `below` alters all that follow in that layer. Each layer's rows are classified
 * once its pixels are final.
 */
#include "render/title/backdrops.h"

#include "base/numbers.h"

namespace render {
namespace {

using Layer = ArtPack::Layer;

constexpr u32 kDeepBlue = 0xFF000057;
constexpr u32 kMidBlue = 0xFF000074;
constexpr u32 kDusk = 0xFF343474;
constexpr u32 kDimLight = 0xFF7474AC;
constexpr u32 kPaleLight = 0xFFCECEFF;
constexpr u32 kBrightLight = 0xFFFFFFFF;

constexpr int kDuskRow = 160;

// The seed must not be 0: shifts and exclusive-ors would keep the state at 0 for good.
class Xorshift {
public:
    explicit Xorshift(u32 seed) : state_(seed) {}

    int below(u32 limit) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int>(state_ % limit);
    }

private:
    u32 state_;
};

/// Three bands, with four rows of checks from each to the next.
u32 sky_colour(int column, int row) {
    // In a band's first four rows only the pixels with an odd row + column have changed over,
    // which makes the checks.
    const auto past = [&](int first_row) { return row >= first_row + 4 || (row >= first_row && (row + column) % 2); };
    // The lowest band is asked first, because its rows are past 88 as well.
    return past(kDuskRow) ? kDusk : past(88) ? kMidBlue : kDeepBlue;
}

void scatter_stars(Layer& sky) {
    const auto put = [&](int column, int row, u32 colour) {
        // Rows have no upper check: stars stay above `kDuskRow`, so an arm reaches row 160 at
        // most, and the sky must be taller than that.
        if (column >= 0 && column < sky.width && row >= 0) sky.pixels[row * sky.width + column] = colour;
    };
    Xorshift random{0x9E3779B9};
    for (int star = 0; star < 260; ++star) {
        const int column = random.below(sky.width);
        const int row = random.below(sky.height);
        const int faintness = random.below(100);
        // Skipped only after all three draws, so each star uses up three numbers whether it shows
        // or not.
        if (row >= kDuskRow) continue;
        // Of 100 values, 40 are dim, 35 pale and 25 bright; the lowest 4 also get four dim arms.
        put(column, row, faintness >= 60 ? kDimLight : faintness >= 25 ? kPaleLight : kBrightLight);
        if (faintness >= 4) continue;
        for (const int side : {-1, 1}) {
            put(column + side, row, kDimLight);
            put(column, row + side, kDimLight);
        }
    }
}

Layer make_sky() {
    Layer sky{.width = 256, .height = kCanvasHeight, .row_offset = -kGameTop, .flags = layer_flag::kClampsRows};
    for (int row = 0; row < sky.height; ++row) {
        for (int column = 0; column < sky.width; ++column) sky.pixels.push_back(sky_colour(column, row));
    }
    scatter_stars(sky);
    sky.classify_rows();
    return sky;
}

/// A disc that stands on `bottom`. The layer wraps sideways.
void add_puff(Layer& layer, int centre, int bottom, int radius) {
    for (int dy = -radius; dy <= radius; ++dy) {
        const int row = bottom - radius + dy;
        for (int dx = -radius; dx <= radius; ++dx) {
            // A puff may stick out at the top: radius 15 on bottom 26 reaches row -4.
            if (row < 0 || row >= layer.height || dx * dx + dy * dy > radius * radius) continue;
            layer.pixels[row * layer.width + base::floor_mod(centre + dx, layer.width)] = kDusk;
        }
    }
}

/// Lights the top edge and darkens the bottom one.
void shade_clouds(Layer& layer) {
    const int size = static_cast<int>(layer.pixels.size());
    // Only tests for non-zero, so pixels that this pass has already shaded still count as cloud.
    const auto cloud = [&](int at) { return at >= 0 && at < size && layer.pixels[at] != 0; };
    for (int at = 0; at < size; ++at) {
        if (!cloud(at)) continue;
        const bool thick = cloud(at + layer.width) && cloud(at + 2 * layer.width);
        layer.pixels[at] = !cloud(at - layer.width) ? kDimLight : thick ? kDusk : kDeepBlue;
    }
}

Layer make_clouds(int row_offset, float factor, int count, u32 seed) {
    Layer layer{.width = 512, .height = 40, .row_offset = row_offset, .factor1 = factor};
    layer.pixels.resize(layer.width * layer.height);
    Xorshift random{seed};
    for (int cloud = 0; cloud < count; ++cloud) {
        const int centre = cloud * layer.width / count + random.below(40);
        const int bottom = 26 + random.below(8);
        const int gaps = 2 + random.below(3);
        const int width = 40 + random.below(32);
        for (int puff = 0; puff <= gaps; ++puff) {
            // Inner puffs are 3 larger than the two at the ends, which makes the cloud bulge in
            // the middle.
            const int radius = 7 + random.below(6) + (puff > 0 && puff < gaps ? 3 : 0);
            add_puff(layer, centre - width / 2 + puff * width / gaps, bottom, radius);
        }
    }
    shade_clouds(layer);
    layer.classify_rows();
    return layer;
}

}  // namespace

ArtPack::Backdrop make_night_sky() {
    return {.id = kPaleYellow,
            .group_c = 1,
            .layers = {make_sky(), make_clouds(-8, 0.1f, 4, 0x01234567), make_clouds(10, 0.15f, 3, 0x07654321)}};
}

}  // namespace render
