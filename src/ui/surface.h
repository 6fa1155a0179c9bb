#pragma once

#include <cmath>

#include "base/types.h"
#include "gfx/renderer.h"
#include "render/icons.h"

namespace ui {

/// In window pixels.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    float right() const { return x + w; }
    float bottom() const { return y + h; }
    bool contains(float px, float py) const { return px >= x && px < right() && py >= y && py < bottom(); }
    /// Smaller by `dx` at the left and right and by `dy` at the top and bottom.
    Rect inset(float dx, float dy) const { return {x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }
    Rect inset(float by) const { return inset(by, by); }
};

/// What the interface draws on during one refresh.
struct Surface {
    gfx::Renderer& renderer;  ///< it needs no device to be drawn on
    const IconTable& icons;
    float width;
    float height;
    Rect picture;  ///< the part of the window that shows the game

    void fill(const Rect& rect, u32 colour) const {
        renderer.fill_rect(width, height, rect.x, rect.y, rect.w, rect.h, colour);
    }
};

/// The nearest multiple of `unit`; halves round away from zero.
inline float snap(float value, float unit) { return std::round(value / unit) * unit; }

/// Interface colours are 0xRRGGBBAA.
namespace colour {
inline constexpr u32 kWhite = 0xFFFFFFFF;
inline constexpr u32 kBlack = 0x000000FF;
inline constexpr u32 kGrey = 0xAAAAAAFF;
inline constexpr u32 kDarkGrey = 0x555555FF;
inline constexpr u32 kPanelBlue = 0x0055AAFF;
inline constexpr u32 kDeepBlue = 0x0000AAFF;
inline constexpr u32 kSelectionBar = 0x0000AA80;
inline constexpr u32 kYellow = 0xFFFF55FF;
inline constexpr u32 kDarkYellow = 0x555500FF;
inline constexpr u32 kCyan = 0x55FFFFFF;
inline constexpr u32 kRed = 0xFF5555FF;
inline constexpr u32 kDarkRed = 0xAA0000FF;
inline constexpr u32 kGold = 0xFFD040FF;
inline constexpr u32 kOrange = 0xFF8020FF;
}  // namespace colour

}  // namespace ui
