/*
 * Computes scenery pictures pixel by pixel: a brick wall and a moon from formulas alone, a hanging
 * silhouette from a cut piece, and two reworkings of pictures passed in. Variation comes from a
 * position hash for the bricks and a seeded generator for the tapering, so equal input gives equal
 * pictures. The silhouette reads a piece from the context, so the cutouts must have been gathered
 * first.
 */
#include "packgen/scenery/procedural.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numbers.h"
#include "packgen/scenery/restyle.h"
#include "packgen/scenery/rng.h"

namespace packgen {
namespace {

// ---- The brick wall.

constexpr int kWallWidth = 1024;
constexpr int kWallHeight = 224;
constexpr int kBrickWidth = 16;
constexpr int kCourseHeight = 8;
constexpr int kOddBrickEvery = 9;

/// Every channel moved by one level within [lowest, 7], a channel at 0 left alone when `keep_black`.
Levels moved(Levels t, int step, int lowest, bool keep_black) {
    const auto move = [&](int level) { return keep_black && level == 0 ? 0 : std::clamp(level + step, lowest, 7); };
    return {move(t.r), move(t.g), move(t.b)};
}

// Relies on unsigned wraparound, which also makes the column −1 at the left edge a valid input.
u32 brick_hash(int column, int row) {
    u32 h = static_cast<u32>(column) * 374761393u + static_cast<u32>(row) * 668265263u;
    h ^= h >> 13;
    h *= 1274126177u;
    return h ^ h >> 16;
}

Levels brick_pixel(const std::vector<Levels>& courses, int x, int y) {
    const int n = static_cast<int>(courses.size());
    const int course_top = y / kCourseHeight * kCourseHeight;
    // Spreads the colours over 192 rows from row 12 and clamps at both ends. With 4 colours a
    // course starting at row 56 gets 44 × 4 / 192 = 0 and one at row 64 gets 1. `courses` must not
    // be empty. Using the top of the course keeps a whole brick in one colour.
    const int index = std::min(n - 1, std::max(0, (course_top - 12) * n / 192));
    const Levels course = courses[index];

    // Every other course shifts by half a brick. That makes `k` negative for the first 8 columns,
    // hence the floored division and remainder: x = 0 gives −8, which is position 8 of brick −1.
    const int k = (y & kCourseHeight) == 0 ? x - kBrickWidth / 2 : x;
    const int across = base::floor_mod(k, kBrickWidth), down = y % kCourseHeight;
    if (across == kBrickWidth - 1 || down == kCourseHeight - 1) return {};
    // The joints took the last column and row of each brick; the ones beside them are a level
    // darker, as a shaded edge.
    if (across == kBrickWidth - 2 || down == kCourseHeight - 2) return moved(course, -1, 0, false);

    // About one brick in nine is off-colour, but none in the topmost colour. Such a brick is a
    // level darker, with no nonzero channel falling to 0, and its top row has the plain colour
    // instead of a lighter one.
    const bool odd = index > 0 && brick_hash(base::floor_div(k, kBrickWidth), y / kCourseHeight) % kOddBrickEvery == 0;
    if (down == 0) return odd ? course : moved(course, 1, 0, true);
    return odd ? moved(course, -1, 1, true) : course;
}

// ---- The violet recolouring.

constexpr int kBrightSum = 600;

Colour mean(Colour a, Colour b) { return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2}; }

}  // namespace

Image brick_wall(const std::vector<Levels>& courses) {
    return make_grid<u32>(kWallWidth, kWallHeight,
                          [&](int x, int y) { return tagged(levels_rgb(brick_pixel(courses, x, y))); });
}

Image crescent_moon() {
    const u32 face = snap_rgb(255, 255, 172), cut_rim = snap_rgb(206, 206, 116), lit_rim = snap_rgb(255, 255, 230);
    Image moon(320, 64);
    moon.each([&](int x, int y) {
        const double d1 = std::sqrt((x - 150) * (x - 150) + (y - 30) * (y - 30));
        const double d2 = std::sqrt((x - 155) * (x - 155) + (y - 27) * (y - 27));
        // The crescent is the disc around (150, 30) minus a disc around (155, 27), so it opens to
        // the upper right.
        if (d1 > 11.3 || d2 < 10) return;
        moon.set(x, y, d2 < 11.5 ? cut_rim : d1 > 9.8 && x <= 149 ? lit_rim : face);
    });
    // This pixel is about 11.4 from the disc's centre, just past the 11.3 limit, so the loop
    // leaves it clear and it is set by hand.
    moon.set(147, 19, cut_rim);
    return moon;
}

Image hanging_silhouette(const SceneryContext& context) {
    constexpr int kBand = 64;
    constexpr std::array<Colour, 5> kRowColours{{{70, 8, 0}, {87, 15, 0}, {100, 20, 0}, {116, 30, 0}, {144, 40, 0}}};
    const Image shape = restyle_picture(context.level7_top, {90, 20, 0}, false, 0.62);

    Image picture(256, shape.height + kBand);
    picture.each([&](int x, int y) {
        const double share = y / static_cast<double>(shape.height + kBand - 1) * 5;
        // The rows divide into five equal colour bands. On the last row the share is exactly 5, so
        // the index needs the cap of 4.
        const u32 rgb = snap_rgb(kRowColours[std::min(4, static_cast<int>(share))]);
        // The first 64 rows are solid, and the shape hangs below them, repeated across the width.
        // The width test comes before the remainder to avoid dividing by zero.
        if (y < kBand || (shape.width > 0 && shape.tag(x % shape.width, y - kBand) != kEmptyTag))
            picture.set(x, y, rgb);
    });
    return picture;
}

Image taper_picture(const Image& source, u64 seed) {
    Image tapered = source;
    const int w = source.width, h = source.height;
    if (h <= 0) return tapered;
    SceneryRng rng(seed);
    const double lean = rng.real(-0.2, 0.2);
    for (int y = 0; y < h; ++y) {
        // The half-width grows to w / 2 over the first 45 % of the height, with up to 1.2 pixels
        // of jitter per row and a minimum of 1. At 32 × 160 it reaches 16 at row 72.
        const double reach = std::max(rng.real(-1.2, 1.2) + std::min(y / (h * 0.45), 1.0) * w * 0.5, 1.0);
        // The lean is strongest at the top and fades downward: at height 160 a lean of 0.2 moves
        // row 0 by 3.84 pixels.
        const double centre = (h - y) * lean * 0.12 + w * 0.5;
        for (int x = 0; x < w; ++x) {
            if (std::abs(x + 0.5 - centre) > reach) tapered.at(x, y) = 0;
        }
    }
    return tapered;
}

Layer bright_recolour(Layer layer, Colour c) {
    const u32 middle = snap_rgb(mean(c, {172, 87, 255})), top = snap_rgb(mean(c, {206, 144, 255}));
    const u32 foot = snap_rgb(mean(c, {116, 52, 206}));
    const u32 dull = snap_rgb((c.r + 52) / 2, c.g / 2, (c.b + 87) / 2);

    // The neighbour tests must see the original colours, so they read this copy while `layer` is
    // overwritten.
    const Layer source = layer;
    const auto bright = [&](int x, int y) {
        const u32 pixel = source.get(x, y);
        return tag_of(pixel) != kEmptyTag && red(pixel) + green(pixel) + blue(pixel) > kBrightSum;
    };
    source.each([&](int x, int y) {
        if (source.tag(x, y) == kEmptyTag) return;
        u32 rgb = dull;
        if (bright(x, y)) {
            // Tested from the top, so a bright run of one pixel takes the top tone. A run of five
            // becomes top, middle, middle, foot, foot.
            rgb = !bright(x, y - 1) ? top : !bright(x, y + 1) || !bright(x, y + 2) ? foot : middle;
        }
        layer.set(x, y, rgb, source.tag(x, y));
    });
    return layer;
}

}  // namespace packgen
