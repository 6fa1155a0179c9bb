// The shades of a player's colour that the arena's own tiles are drawn in.
#include "render/sprites/atlas.h"

namespace render {
namespace {

enum ShadeCode { kTrim = 1, kOutline = 2, kLight = 3, kDark = 5, kDarkest = 6 };

constexpr int kTopLevel = kLevels.size() - 1;

/// Indices of `kLevels`. Light turns towards yellow and shadow towards blue.
struct Shade {
    int red, green, blue;

    int brightest() const { return std::max({red, green, blue}); }

    Shade lighter() const {
        const auto raised = [](int level) { return std::min(level + 1, kTopLevel); };
        if (red == kTopLevel && green == kTopLevel) return {red, green, raised(blue)};
        // Black and colours that already reach the top level raise red and green even from 0;
        // other colours leave a channel at 0 where it is.
        if (brightest() == kTopLevel || brightest() == 0) return {raised(red), raised(green), blue};
        return {red + (red > 0), green + (green > 0), blue};
    }

    Shade darker() const {
        // A colour with no channel above level 1 stays as it is, so darkening does not turn it
        // black.
        if (brightest() <= 1) return *this;
        // Blue drops only while it exceeds both other channels: {2, 1, 2} becomes {1, 0, 2}, and a
        // second step gives {0, 0, 1}.
        return {std::max(red - 1, 0), std::max(green - 1, 0), blue - (blue > std::max(red, green))};
    }
};

}  // namespace

u32 arena_tile_colour(int code, u32 body_rgb, u32 trim_rgb) {
    Shade shade{nearest_level(red(body_rgb)), nearest_level(green(body_rgb)), nearest_level(blue(body_rgb))};
    // A code without a case, such as 4, keeps the body colour at its nearest levels.
    switch (code) {
        case kTrim: return trim_rgb | kOpaque;
        case kOutline: shade = {shade.red / 2, shade.green / 2, shade.blue / 2}; break;
        case kLight: shade = shade.lighter(); break;
        case kDark: shade = shade.darker(); break;
        case kDarkest: shade = shade.darker().darker(); break;
    }
    return pack_rgb(kLevels[shade.red], kLevels[shade.green], kLevels[shade.blue]) | kOpaque;
}

}  // namespace render
