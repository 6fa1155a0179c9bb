// Console colours (--BBGGRR), 0xRRGGBB colours, and the levels and dither matrix of the redrawn art.
#pragma once

#include <array>

#include "base/types.h"
#include "core/vdp.h"

namespace render {

/// The console colours by which the builder recognises what a picture shows.
inline constexpr int kBlack = 0x00;
inline constexpr int kCaveRed = 0x01;
inline constexpr int kNightBlue = 0x20;
inline constexpr int kPaleYellow = 0x2F;
inline constexpr int kSkyBlue = 0x30;
inline constexpr int kWaterBlue = 0x38;
inline constexpr int kWhite = 0x3F;
inline constexpr int kColourMask = 0x3F;

/// A set of console colours: bit c stands for colour c.
using ColourSet = u64;

template <typename... Colours>
constexpr ColourSet colour_set(Colours... colours) {
    return ((ColourSet{1} << colours) | ...);
}
constexpr bool holds(ColourSet set, int colour) { return (set >> colour & 1) != 0; }
constexpr bool only(ColourSet set, ColourSet allowed) { return (set & ~allowed) == 0; }

/// The channels of a console colour, 0 to 3.
constexpr int red_level(int colour) { return colour & 3; }
constexpr int green_level(int colour) { return colour >> 2 & 3; }
constexpr int blue_level(int colour) { return colour >> 4 & 3; }

inline constexpr u32 kRgbMask = 0x00FFFFFF;
inline constexpr u32 kOpaque = 0xFF000000;

constexpr int red(u32 rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }
constexpr int green(u32 rgb) { return static_cast<int>(rgb >> 8 & 0xFF); }
constexpr int blue(u32 rgb) { return static_cast<int>(rgb & 0xFF); }
constexpr u32 pack_rgb(int r, int g, int b) { return static_cast<u32>(r << 16 | g << 8 | b); }

/// Applies `change` (0..255 to 0..255) to each channel. The result has no top byte.
template <typename Change>
constexpr u32 map_channels(u32 rgb, Change change) {
    return pack_rgb(change(red(rgb)), change(green(rgb)), change(blue(rgb)));
}

/// Combines two colours channel by channel. The result has no top byte.
template <typename Combine>
constexpr u32 map_channels(u32 a, u32 b, Combine combine) {
    return pack_rgb(combine(red(a), red(b)), combine(green(a), green(b)), combine(blue(a), blue(b)));
}

/// A console colour as the console itself shows it.
constexpr u32 console_rgb(int colour) { return tss::expand_colour(static_cast<u8>(colour)) & kRgbMask; }

/// The eight values that a channel of the redrawn art takes.
constexpr std::array kLevels{0, 52, 87, 116, 144, 172, 206, 255};

/// The index of the entry of `kLevels` nearest to a channel value; the lower one on a tie.
constexpr int nearest_level(int value) {
    int level = 0;
    while (level < 7 && 2 * value > kLevels[level] + kLevels[level + 1]) ++level;
    return level;
}

/// The 4 × 4 ordered-dither matrix, 0 to 15, repeated over the whole plane.
constexpr int bayer(int x, int y) {
    constexpr std::array kMatrix{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    return kMatrix[(y & 3) * 4 + (x & 3)];
}

}  // namespace render
