/*
 * Moves colours about on the eight levels of each channel: lighter, darker, part of the way or
 * step by step toward another colour. The picture functions work on the 0 to 255 scale and snap
 * back to levels at the end, leaving tags as they were. Nothing here keeps state, and inputs given
 * as levels must lie from 0 to 7.
 */
#include "packgen/colour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/numbers.h"

namespace packgen {
namespace {

constexpr std::array kChannels{&Levels::r, &Levels::g, &Levels::b};

// Channels at 0 stay there, so the hue holds: {3, 0, 2} becomes {4, 0, 3}. Black has no hue to
// keep and turns to the darkest grey.
Levels lighten(Levels t) {
    if (t == Levels{}) return {1, 1, 1};
    if (std::max({t.r, t.g, t.b}) < kTopLevel) return {t.r + (t.r > 0), t.g + (t.g > 0), t.b + (t.b > 0)};

    // The brightest channel has no room left, so the second one rises. Ties rank as red, green, blue.
    int& second = t.r == kTopLevel   ? (t.g >= t.b ? t.g : t.b)
                  : t.g == kTopLevel ? (t.r >= t.b ? t.r : t.b)
                                     : (t.r >= t.g ? t.r : t.g);
    // {7, 3, 5} becomes {7, 3, 6}. Once the second channel is at the top too, the colour no longer
    // changes: {7, 7, 2} stays.
    second = std::min(second + 1, kTopLevel);
    return t;
}

// {3, 1, 0} becomes {2, 0, 0}, but {1, 0, 1} stays, as the next step would be black.
Levels darken(Levels t) {
    const Levels lower{std::max(t.r - 1, 0), std::max(t.g - 1, 0), std::max(t.b - 1, 0)};
    return lower == Levels{} ? t : lower;
}

}  // namespace

Levels step_toward(Levels from, Levels to) {
    constexpr std::array kStepByDistance{0, 0, 1, 1, 1, 2, 2, 2};
    const int spread = std::max({std::abs(from.r - to.r), std::abs(from.g - to.g), std::abs(from.b - to.b)});
    // The table holds 0 for a distance of 1, so without this a colour one level away would never
    // arrive.
    if (spread <= 1) return to;
    for (const auto channel : kChannels) {
        const int difference = to.*channel - from.*channel;
        // From {0, 0, 0} toward {7, 3, 1} the distances 7, 3 and 1 give steps of 2, 1 and 0: {2,
        // 1, 0}.
        from.*channel += base::sign(difference) * kStepByDistance[std::abs(difference)];
    }
    return from;
}

Levels shade(Levels t, int steps) {
    for (int step = 0; step < std::abs(steps); ++step) t = steps > 0 ? lighten(t) : darken(t);
    return t;
}

// The channel that has done the least of its way moves next. From {0, 0, 0} to {2, 1, 0} the path
// goes through {1, 0, 0} and {1, 1, 0}.
std::vector<Levels> level_path(Levels from, Levels to) {
    std::vector<Levels> path{from};
    for (Levels at = from; at != to; path.push_back(at)) {
        int Levels::*next = nullptr;
        double least_done = 1;
        for (const auto channel : kChannels) {
            if (at.*channel == to.*channel) continue;
            // The added half keeps the share of an unfinished channel below 1, so `next` is set
            // whenever the loop runs. It also lets the longer way start first: 0.5 / 2 is less
            // than 0.5 / 1.
            const double done = (std::abs(at.*channel - from.*channel) + 0.5) / std::abs(to.*channel - from.*channel);
            if (done < least_done) {
                least_done = done;
                next = channel;
            }
        }
        at.*next += base::sign(to.*next - at.*next);
    }
    return path;
}

Image tint_picture(const Image& source, Colour colour, double share) {
    Image tinted = source;
    for (Pixel& pixel : tinted.cells) {
        if (tag_of(pixel) != kEmptyTag) pixel = tagged(snap_rgb(blend(colour_of(pixel), colour, share)), tag_of(pixel));
    }
    return tinted;
}

Image soften(const Image& source, bool wrap) {
    const auto pixel_at = [&](int x, int y) {
        return wrap ? source.at(base::floor_mod(x, source.width), base::floor_mod(y, source.height)) : source.get(x, y);
    };
    // Means are taken from `source` and written to the copy, so pixels already softened don't feed
    // into their neighbours.
    Image soft = source;
    source.each([&](int x, int y) {
        if (source.tag(x, y) == kEmptyTag) return;
        Colour sum;
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const u32 pixel = pixel_at(x + dx, y + dy);
                if (tag_of(pixel) == kEmptyTag) continue;
                sum = {sum.r + red(pixel), sum.g + green(pixel), sum.b + blue(pixel)};
                ++count;
            }
        }
        // `count` is at least 1, because the pixel itself isn't empty and is part of its own mean.
        const Colour mean{sum.r / count, sum.g / count, sum.b / count};
        soft.set(x, y, snap_rgb(blend(colour_of(source.at(x, y)), mean, 0.5)), source.tag(x, y));
    });
    return soft;
}

double round_half_even(double value) {
    const double below = std::floor(value);
    const double part = value - below;
    if (part != 0.5) return part < 0.5 ? below : below + 1;
    // 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
    return std::fmod(below, 2) == 0 ? below : below + 1;
}

}  // namespace packgen
