#include "packgen/scenery/clouds.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "packgen/masks.h"
#include "packgen/scenery/pictures.h"
#include "packgen/scenery/rng.h"
#include "packgen/scenery/strip.h"

namespace packgen {
namespace {

constexpr int kShapesPerLayer = 10;
constexpr int kStripWidth = 512;
constexpr int kFineness = 4;  ///< coverage cells across one pixel
constexpr int kCellsOn = 8;   ///< of the 16 cells of a pixel

struct Puff {
    double x = 0, r = 0;
};

/// The colours of one layer, already on the levels.
struct LayerColours {
    u32 highlight = 0, body = 0, shadow = 0, outline = 0;
};

/// One cloud shape as it is painted: puffs on a slab with small puffs under it, drawn at four times the resolution.
struct Shape {
    SceneryRng& rng;
    double size = 0;
    std::vector<Puff> puffs;
    double base = 0;  ///< the line that the puffs rest on
    int width = 0, height = 0;
    Mask cells;  ///< kFineness × kFineness for each pixel
    Mask mask;   ///< the pixels
};

void place_puffs(Shape& s) {
    const int n = s.rng.draw(2, 6);
    double run = 0;
    for (int i = 0; i < n; ++i) {
        const double middle = 1 - std::abs(i - (n - 1) * 0.5) / std::max(n * 0.5, 1.0);
        const double r = (s.rng.real(0.28, 0.38) + middle * 0.18) * s.size;
        const double x = i == 0 ? run + r : run + 0.9 * r;
        s.puffs.push_back({x, r});
        run = x + s.rng.real(0.55, 0.85) * r;
    }
    double right = 0, tallest = 0;
    for (const Puff& puff : s.puffs) {
        right = std::max(right, puff.x + puff.r);
        tallest = std::max(tallest, 1.95 * puff.r);
    }
    s.width = static_cast<int>(std::ceil(right + 2));
    s.base = std::max(1 + tallest, 0.95 * s.size);
    s.height = static_cast<int>(std::ceil(2 + s.base));
    s.cells = Mask(kFineness * s.width, kFineness * s.height);
}

/// Sets the cells whose points `inside(px, py)` holds.
template <class Inside>
void cover(Shape& s, Inside inside) {
    s.cells.each([&](int i, int j) {
        if (inside((i + 0.5) / kFineness, (j + 0.5) / kFineness)) s.cells.at(i, j) = 1;
    });
}

void cover_disc(Shape& s, double cx, double cy, double r) {
    cover(s, [&](double px, double py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; });
}

void draw_body(Shape& s) {
    for (const Puff& puff : s.puffs) cover_disc(s, puff.x, s.base - 0.95 * puff.r, puff.r);
    const double first = s.puffs.front().x, last = s.puffs.back().x;
    const double slab_top = s.base - 0.45 * s.size, slab_bottom = s.base - 0.08 * s.size;
    cover(s, [&](double px, double py) { return first <= px && px <= last && slab_top <= py && py <= slab_bottom; });
    if (last <= first) return;
    double cx = first;
    do {
        const double r = s.rng.real(0.12, 0.2) * s.size;
        cover_disc(s, cx, slab_bottom - 0.3 * r, r);
        cx += s.rng.real(1.4, 2.2) * r;
    } while (last > cx);
}

/// The pixels that half of their cells cover, cropped to those that are on.
void reduce(Shape& s) {
    const Mask full = make_grid<u8>(s.width, s.height, [&](int x, int y) {
        int on = 0;
        for (int j = 0; j < kFineness; ++j) {
            for (int i = 0; i < kFineness; ++i) on += s.cells.at(kFineness * x + i, kFineness * y + j);
        }
        return on >= kCellsOn;
    });
    int left = full.width, right = -1, top = full.height, bottom = -1;
    full.each([&](int x, int y) {
        if (!full.at(x, y)) return;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    });
    // With no pixel on, the shape crops to nothing.
    s.mask = make_grid<u8>(std::max(0, right - left + 1), std::max(0, bottom - top + 1),
                           [&](int x, int y) { return full.at(left + x, top + y); });
}

Mask smoothed(const Mask& mask) {
    return make_grid<u8>(mask.width, mask.height, [&](int x, int y) {
        int around = -mask.at(x, y);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) around += mask.get(x + dx, y + dy);
        }
        return mask.at(x, y) ? around > 2 : around > 5;
    });
}

Image shaded(const Mask& mask, const LayerColours& colours) {
    Image picture(mask.width, mask.height);
    mask.each([&](int x, int y) {
        if (!mask.at(x, y)) return;
        const bool edge = x == 0 || y == 0 || x == mask.width - 1 || y == mask.height - 1 || !mask.get(x - 1, y) ||
                          !mask.get(x + 1, y) || !mask.get(x, y - 1) || !mask.get(x, y + 1);
        const bool covered = y >= 2 && mask.get(x, y - 2) && mask.get(x - 1, y - 2) && mask.get(x + 1, y - 2);
        picture.set(x, y, edge ? colours.outline : covered ? colours.body : colours.highlight);
    });
    return picture;
}

Image paint_shape(SceneryRng& rng, double reference, const LayerColours& colours) {
    Shape s{rng};
    s.size = reference * rng.real(0.85, 1.2);
    place_puffs(s);
    draw_body(s);
    reduce(s);
    s.mask = smoothed(smoothed(s.mask));
    return shaded(s.mask, colours);
}

/// base to the power `exponent`, the exact power rounded once. The product is carried in two parts, each step made
/// exact by a fused multiply-add, so that neither the rounding of repeated products nor a library's pow decides the
/// last bit, which the sizes and factors of the layers carry.
double power(double base, int exponent) {
    double high = 1, low = 0;
    for (int i = 0; i < exponent; ++i) {
        const double product = high * base;
        low = low * base + std::fma(high, base, -product);
        high = product + low;
        low -= high - product;
    }
    return high;
}

Colour towards(Colour base, Colour far, double share) {
    return {base.r + (far.r - base.r) * share, base.g + (far.g - base.g) * share, base.b + (far.b - base.b) * share};
}

}  // namespace

void paint_cloud_layers(std::vector<Layer>& out, const SceneryContext& context, int variant,
                        const CloudColours& colours, Colour far, int count, const Image* sky, bool dense) {
    out.clear();
    SceneryRng rng(static_cast<u64>(variant + 500));
    int tallest_cloud = 0;
    for (const Image& cloud : context.clouds) tallest_cloud = std::max(tallest_cloud, trim_picture(cloud).height);
    double at = 4.0;
    // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a small number, as a seed
    const u64 strip_seed = static_cast<u64>(7 * variant + 600);

    for (int m = 0; m < count; m++) {
        const double scale = 1.5 * power(0.7, m), nearness = power(0.6, m);
        // The share is taken of m before the division, which decides the last bit and with it some snapped ties.
        const double reach = dense ? 0.35 : 0.6;
        const double haze = (count > 1 ? reach * m / (count - 1) : 0.0) + (dense ? 0.1 : 0.35);

        Colour fade = far;
        if (sky) {
            const double v = std::max(at + 16 + 10 * scale, 0.0);
            const int row = sky->height - 1 > v ? static_cast<int>(v) : sky->height - 1;
            fade = colour_of(sky->rgb(0, row));
        }
        LayerColours layer_colours{snap_rgb(towards(colours.highlight, fade, haze)),
                                   snap_rgb(towards(colours.body, fade, haze)),
                                   snap_rgb(towards(colours.shadow, fade, haze))};
        layer_colours.outline = snap_rgb(towards(colour_of(layer_colours.body), colour_of(layer_colours.shadow), 0.5));

        std::vector<Image> shapes;
        int strip_height = 0;
        for (int i = 0; i < kShapesPerLayer; ++i) {
            shapes.push_back(paint_shape(rng, tallest_cloud * scale, layer_colours));
            strip_height = std::max(strip_height, shapes.back().height);
        }
        const int gap_min = dense ? 1 : static_cast<int>(24 * scale) + 4;
        const int gap_max = dense ? static_cast<int>(10 * scale) + 2 : static_cast<int>(110 * scale) + 8;
        Layer layer;
        static_cast<Image&>(layer) =
            make_strip(shapes, kStripWidth, strip_height, strip_seed + static_cast<u64>(m), gap_min, gap_max, 0);
        layer.row_offset = base::nearest_int(at);
        const double q = nearness * 0.55;
        layer.factor1 = follow_factor(q);
        layer.factor2 = follow_factor(0.25 * q);
        layer.extra1 = nearness * 0.05;
        out.push_back(std::move(layer));

        const int step = std::max(2, base::nearest_int(tallest_cloud * scale * 1.15));
        at += dense ? 0.55 * step : (126 - at) * 0.36 + 0.2 * step;
    }
}

}  // namespace packgen
