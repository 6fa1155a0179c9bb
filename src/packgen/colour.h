// The colours of the redrawn art: each channel takes one of eight levels.
#pragma once

#include <array>
#include <vector>

#include "packgen/records.h"
#include "render/colour.h"

namespace packgen {

using render::blue;
using render::green;
using render::pack_rgb;
using render::red;

inline constexpr int kTopLevel = 7;

/// The channel value of each level.
inline constexpr auto& level_value = render::kLevels;

/// A level, 0 to 7, for each channel.
struct Levels {
    int r = 0, g = 0, b = 0;
    auto operator<=>(const Levels&) const = default;
};

/// A colour on the scale of 0 to 255 that has not been snapped yet. It may lie outside that range.
struct Colour {
    double r = 0, g = 0, b = 0;
};

/// The levels of a console colour. The bright pure greens and blues are tinted.
constexpr Levels colour_levels(int colour) {
    switch (colour & render::kColourMask) {
        case 0x08: return {1, 5, 0};
        case 0x0C: return {2, 7, 1};
        case 0x20: return {0, 1, 5};
        case 0x30: return {0, 2, 7};
    }
    constexpr std::array kLevelOfIntensity{0, 2, 5, 7};
    return {kLevelOfIntensity[render::red_level(colour)], kLevelOfIntensity[render::green_level(colour)],
            kLevelOfIntensity[render::blue_level(colour)]};
}

constexpr u32 levels_rgb(Levels t) { return pack_rgb(level_value[t.r], level_value[t.g], level_value[t.b]); }
constexpr u32 colour_rgb(int colour) { return levels_rgb(colour_levels(colour)); }

/// `colour_rgb` of every console colour: the pack's palette.
inline constexpr std::array<u32, 64> level_colours = [] {
    std::array<u32, 64> colours{};
    for (int colour = 0; colour < 64; ++colour) colours[colour] = colour_rgb(colour);
    return colours;
}();

/// The console colour that is shown as `rgb`, or -1 when there is none. A tag is ignored.
constexpr int console_colour(u32 rgb) {
    const int colour = red(rgb) / 0x55 | green(rgb) / 0x55 << 2 | blue(rgb) / 0x55 << 4;
    return render::console_rgb(colour) == rgb_of(rgb) ? colour : -1;
}

/// 0 to 255. It is compared with exact thresholds, so the order of the sum matters.
constexpr double luma(Levels t) {
    return level_value[t.r] * 0.299 + level_value[t.g] * 0.587 + level_value[t.b] * 0.114;
}

/// About a third of the way, channel by channel.
Levels step_toward(Levels from, Levels to);

/// Lighter by `steps`, or darker when it is negative. Darkening never reaches black.
Levels shade(Levels t, int steps);

// ---- Snapping. Of two levels that are equally near, the lower one is taken.

constexpr int nearest_level(double value) {
    int level = 0;
    while (level < kTopLevel && 2 * value > level_value[level] + level_value[level + 1]) ++level;
    return level;
}

constexpr Levels nearest_levels(Colour c) { return {nearest_level(c.r), nearest_level(c.g), nearest_level(c.b)}; }

/// The channels of 0xRRGGBB. A tag is ignored.
constexpr Colour colour_of(u32 rgb) { return {1.0 * red(rgb), 1.0 * green(rgb), 1.0 * blue(rgb)}; }

constexpr u32 snap_rgb(Colour c) { return levels_rgb(nearest_levels(c)); }
constexpr u32 snap_rgb(double r, double g, double b) { return snap_rgb(Colour{r, g, b}); }

/// own × (1 - share) + other × share.
constexpr Colour blend(Colour own, Colour other, double share) {
    return {own.r * (1 - share) + other.r * share, own.g * (1 - share) + other.g * share,
            own.b * (1 - share) + other.b * share};
}

/// From `from` to `to`, both included, one level of one channel at a time, the channels' steps spread evenly.
std::vector<Levels> level_path(Levels from, Levels to);

/// Every pixel that is not empty is blended with `share` of the colour, and snapped.
Image tint_picture(const Image& source, Colour colour, double share);

/// Every pixel that is not empty moves half-way to the mean of such pixels around it, and is snapped. With `wrap` the
/// picture is taken to repeat.
Image soften(const Image& source, bool wrap);

/// To the nearest whole number, halves to the even one, whatever the rounding mode.
double round_half_even(double value);

}  // namespace packgen
