// The pictures that stand on the title screen for each item of its menu.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "base/types.h"

namespace render {

inline constexpr int kTitleItems = 5;

/// In game coordinates; `right` and `bottom` are exclusive.
struct TitleRect {
    int left, top, right, bottom;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

/// Where the game's title screen has its five pictures.
inline constexpr std::array<TitleRect, 5> kTitleRects{{
    {8, 8, 48, 56},
    {168, 8, 248, 48},
    {8, 72, 88, 184},
    {216, 64, 248, 144},
    {104, 120, 200, 152},
}};

/// For each of `kTitleRects`, its 0xRRGGBB pixels row by row; none to leave the game's own picture there.
using TitlePictureSet = std::array<std::vector<u32>, kTitleRects.size()>;

/// Indexed by menu item, then by whether an art pack is active.
using TitlePictures = std::array<std::array<TitlePictureSet, 2>, kTitleItems>;

/// Reads the pictures in that order. Each is a colour count, that many red, green and blue bytes, and an index byte a
/// pixel; a count of 0 stands alone and means no picture. None unless the last picture ends with the data.
std::optional<TitlePictures> parse_title_pictures(ByteSpan data);

}  // namespace render
