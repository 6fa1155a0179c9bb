/*
 * Turns colour stops into a ramp of quantised levels and lays that ramp over rows as flat bands.
 * The general gradient spreads the ramp evenly between the rows of its stops, while the sky stacks
 * its bands upward from a horizon and the depth band stacks them downward, both with growing
 * heights. Gradient and sky fill the flat rows first and then overwrite the rows around wide seams
 * with a checkerboard, so the dithering has to come last. The sky layer is the sky picture with
 * fixed stops and no camera motion.
 */
#include "packgen/scenery/gradients.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "base/switch.h"
#include "packgen/scenery/pictures.h"

namespace packgen {
namespace {

// While this switch is present, `sky_column` ignores `top_fix`.
const base::Switch kSkyTopOld{"VO_SKY_TOP_OLD"};

constexpr int kSkyWidth = 8;
constexpr int kSkyHeight = 224;
constexpr int kSkyRowOffset = -16;
constexpr int kTopFixReach = 36;
constexpr int kBandWidth = 512;
constexpr int kBandHeight = 56;

Levels levels_of(const ColourStop& stop) { return nearest_levels({stop.r, stop.g, stop.b}); }

/// The levels from each stop to the next. `first_added[i]` is where the part of stop pair i begins.
std::vector<Levels> ramp_through(const ColourStops& stops, std::vector<std::size_t>* first_added = nullptr) {
    std::vector<Levels> ramp;
    if (stops.size() == 1) ramp.push_back(levels_of(stops[0]));
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        std::vector<Levels> path = level_path(levels_of(stops[i]), levels_of(stops[i + 1]));
        // A path that starts on the level where the last one ended would give that level two
        // bands, so the repeat is dropped.
        if (!ramp.empty() && path.front() == ramp.back()) path.erase(path.begin());
        // Recorded after the repeat is dropped and before the insert, so it indexes the first
        // level this pair really adds. A pair that adds nothing gets an empty range.
        if (first_added) first_added->push_back(ramp.size());
        ramp.insert(ramp.end(), path.begin(), path.end());
    }
    return ramp;
}

/// The lower colour on the pixels where x + y is even, the upper one on the others.
void checker_row(Image& picture, int y, Levels lower, Levels upper) {
    for (int x = 0; x < picture.width; ++x) picture.set(x, y, levels_rgb((x + y) % 2 == 0 ? lower : upper));
}

void fill_row(Image& picture, int y, Levels levels) {
    for (int x = 0; x < picture.width; ++x) picture.set(x, y, levels_rgb(levels));
}

// The border between two sky bands. `top` is the first row of the lower band and `height` that
// band's height; a height of 0 keeps the seam from being dithered.
struct Seam {
    int top = 0;
    Levels upper, lower;
    int height = 0;
};

}  // namespace

Image gradient_picture(const ColourStops& stops, int height, int width) {
    std::vector<std::size_t> first_added;
    const std::vector<Levels> ramp = ramp_through(stops, &first_added);
    std::vector<double> positions(ramp.size(), 0.0);
    // Each pair's levels are spaced evenly from its starting row: four levels over rows 0 to 64
    // start at 0, 16, 32 and 48. A pair without levels skips the inner loop, so its zero `k` never
    // divides. With a single stop there are no pairs and the one position stays 0.
    for (std::size_t pair = 0; pair < first_added.size(); ++pair) {
        const std::size_t begin = first_added[pair];
        const std::size_t end = pair + 1 < first_added.size() ? first_added[pair + 1] : ramp.size();
        const int start = std::max(stops[pair].row, 0);
        const int span = std::max(std::min(stops[pair + 1].row, height) - start, 1);
        const double k = static_cast<double>(end - begin);
        for (std::size_t j = 0; j < end - begin; ++j)
            positions[begin + j] = (static_cast<double>(j) * span) / k + start;
    }

    Image picture(width, height);
    for (int y = 0; y < height; ++y) {
        std::size_t entry = 0;
        // The last level that starts at or above the row wins, so when several levels share a row
        // the latest one shows. Rows before the second position keep the first level.
        for (std::size_t j = 1; j < ramp.size(); ++j) {
            if (positions[j] <= y) entry = j;
        }
        fill_row(picture, y, ramp[entry]);
    }
    for (std::size_t j = 1; j < ramp.size(); ++j) {
        const double p = positions[j];
        // A band of two rows or fewer above the seam has no room for dithering. Otherwise the two
        // rows around the position are mixed: for p = 16 these are rows 15 and 16.
        if (p <= positions[j - 1] + 2) continue;
        for (int y = std::max(0, static_cast<int>(std::ceil(p - 1))); y < height && y < p + 1; ++y) {
            checker_row(picture, y, ramp[j], ramp[j - 1]);
        }
    }
    return picture;
}

Image gradient_tile(Colour top, Colour bottom) {
    constexpr int kSize = 64;
    return gradient_picture({{0, top.r, top.g, top.b}, {kSize, bottom.r, bottom.g, bottom.b}}, kSize, kSize);
}

Image depth_band(Colour c) {
    constexpr double kDarkening = 0.18;
    constexpr double kGrowth = 1.45;
    const Colour dark{c.r + (0 - c.r) * kDarkening, c.g + (0 - c.g) * kDarkening, c.b + (0 - c.b) * kDarkening};
    const std::vector<Levels> ramp = level_path(nearest_levels(c), nearest_levels(dark));

    Image band(kBandWidth, kBandHeight);
    int top = 0;
    double growth = 1.0;
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        const bool last = i + 1 == ramp.size();
        // Unrounded growth carries over from band to band, giving heights 1, 1, 2, 3, 4, 6 and so
        // on. The last level takes all the rows that remain; if the band fills up sooner, the
        // darkest levels don't appear.
        const int end = last ? kBandHeight : top + std::max(1, base::nearest_int(growth));
        for (int y = top; y < std::min(end, kBandHeight); ++y) fill_row(band, y, ramp[i]);
        if (end >= kBandHeight) break;
        top = end;
        growth *= kGrowth;
    }
    return band;
}

Image sky_column(const ColourStops& stops, int top_fix) {
    constexpr double kGrowth = 1.25;

    const std::vector<Levels> ramp = ramp_through(stops);
    const int n = static_cast<int>(ramp.size());
    // The topmost stop that quantises to the last level sets the horizon. The rows of the other
    // stops have no effect here: they contribute their colours and order, not their positions.
    int horizon = kSkyHeight;
    for (const ColourStop& stop : stops) {
        if (levels_of(stop) == ramp.back()) horizon = std::min(horizon, stop.row);
    }

    std::vector<Levels> rows(kSkyHeight, ramp[0]);
    int bottom = std::min(horizon, kSkyHeight);
    for (int y = std::max(bottom, 0); y < kSkyHeight; ++y) rows[y] = ramp[n - 1];

    std::vector<Seam> seams;
    double growth = 4.0;
    // Works upward from the horizon with heights 4, 5, 6, 8 and so on; from horizon 166 the first
    // bands start at rows 162, 157 and 151. `bottom` may go negative on a long ramp, and such
    // seams are recorded but not drawn.
    for (int k = n - 1; k >= 1; --k) {
        const int height = std::max(2, base::nearest_int(growth));
        for (int y = std::max(bottom - height, 0); y < bottom; ++y) rows[y] = ramp[k];
        bottom -= height;
        seams.push_back({bottom, ramp[k - 1], ramp[k], height});
        growth *= kGrowth;
    }
    // Rows above the highest band keep the first colour, which `rows` started with.

    if (top_fix != 0 && !kSkyTopOld.present()) {
        // Seams were added from the horizon up, so the reverse search finds the highest one inside
        // the picture.
        const auto last_inside = std::find_if(seams.rbegin(), seams.rend(),
                                              [](const Seam& seam) { return seam.top >= 1 && seam.top < kSkyHeight; });
        if (last_inside != seams.rend() && last_inside->top <= kTopFixReach) {
            // The colour below the seam replaces everything above it, so a thin strip at the top
            // edge disappears. The height is then zeroed because a checkerboard there would bring
            // the removed colour back.
            std::fill(rows.begin(), rows.begin() + last_inside->top, last_inside->lower);
            last_inside->height = 0;
        }
    }

    Image picture(kSkyWidth, kSkyHeight);
    for (int y = 0; y < kSkyHeight; ++y) fill_row(picture, y, rows[y]);
    for (const Seam& seam : seams) {
        // The band next to the horizon is 4 rows high, so its upper seam stays hard; dithering
        // starts with the 5-row band above it.
        if (seam.height <= 4 || seam.top <= 0) continue;
        for (int y = seam.top - 1; y <= seam.top && y < kSkyHeight; ++y)
            checker_row(picture, y, seam.lower, seam.upper);
    }
    return picture;
}

Layer sky_layer(Colour c1, Colour c2, Colour c3, Colour c4) {
    const ColourStops stops{{0, c1.r, c1.g, c1.b},
                            {70, c2.r, c2.g, c2.b},
                            {120, c3.r, c3.g, c3.b},
                            {166, c4.r, c4.g, c4.b},
                            {kSkyHeight, c4.r, c4.g, c4.b}};
    // Both weights are 0, so the sky follows the camera neither across nor down.
    return make_layer(sky_column(stops, 1), kSkyRowOffset, 0, 0, kLayerFixed);
}

}  // namespace packgen
