/*
 * Builds the interface's shapes out of filled rectangles and single lines of text, with no state
 * between calls. Positions are mostly snapped to a unit grid so that edges fall on whole steps,
 * and text that is too wide is shrunk before it is shortened. Larger pieces rest on smaller ones:
 * buttons and notices are a panel with text on top, so the panel must be drawn first. Animation
 * depends only on the frame numbers passed in.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "text/glyphs.h"
#include "text/lang.h"

namespace ui {
namespace {

constexpr u32 with_alpha(u32 colour, u8 alpha) { return (colour & 0xFFFFFF00) | alpha; }

// CJK lines are set 4 units further apart.
float footer_pitch(float u) { return (lang::current_is_cjk() ? 14 : 10) * u; }

}  // namespace

float ui_scale(const Surface& surface) {
    // Whole steps of 320 pixels: a picture 720 high gives 2, and anything below 640 gives 1.
    return static_cast<float>(std::max(1, static_cast<int>(surface.picture.h) / 320));
}

// A factor from 0 to 1 keeps each channel within its 8 bits: 0xAA at 0.5 becomes 0x55. The alpha
// passed in is replaced by 0xFF.
u32 shade(u32 colour, float factor) {
    const auto channel = [&](int shift) {
        return static_cast<u32>(static_cast<float>(colour >> shift & 0xFF) * factor) << shift;
    };
    return channel(24) | channel(16) | channel(8) | 0xFF;
}

std::string upper(std::string text) { return text::ascii_upper(std::move(text)); }

std::string player_label(int player) { return "P" + std::to_string(player + 1); }

void draw_panel(const Surface& surface, const Rect& box, float u, u32 interior, u8 alpha) {
    // This rectangle and the next form a cross that leaves the four corner units unpainted. Each
    // later fill covers the middle of the one before, so the order matters.
    surface.fill(box.inset(u, 0), with_alpha(colour::kWhite, alpha));
    surface.fill(box.inset(0, u), with_alpha(colour::kWhite, alpha));
    surface.fill(box.inset(u), with_alpha(colour::kBlack, alpha));
    surface.fill(box.inset(2 * u), with_alpha(colour::kPanelBlue, alpha));
    surface.fill(box.inset(3 * u), with_alpha(interior, alpha));
}

// The size is left unsnapped, so a moving shape does not change size as it crosses the grid.
void fill_snapped(const Surface& surface, const Rect& rect, u32 colour, float u) {
    surface.fill({snap(rect.x, u), snap(rect.y, u), rect.w, rect.h}, colour);
}

void draw_pixels(const Surface& surface, float x, float y, float size, std::span<const u32> pixels, int columns) {
    for (int i = 0; i < std::ssize(pixels); ++i) {
        const int row = i / columns;
        // A value of 0 is a clear pixel and is skipped.
        if (pixels[i] != 0) surface.fill({x + i % columns * size, y + row * size, size, size}, pixels[i]);
    }
}

// Each icon pixel is two thirds of the scale in whole window pixels, at least 1: scales 1 and 2
// give 1, scale 3 gives 2.
float icon_side(float scale) { return std::max(1.0f, std::floor(scale * 2 / 3)) * render::kIconSize; }

void draw_icon(const Surface& surface, float x, float y, float scale, const render::Icon* icon) {
    if (!icon) return;
    const float side = icon_side(scale);
    // 3.5 units is the middle of a letter 7 units high, the same middle that centring_drop keeps.
    draw_pixels(surface, x, std::round(y + 3.5f * scale - side / 2), side / render::kIconSize, *icon,
                render::kIconSize);
}

void draw_arrow(const Surface& surface, float x, float y, Pointing pointing, u32 colour, float u) {
    // Four columns, 7, 5, 3 and 1 units high, run from the base to the tip. `x` is the outer edge
    // of the tip for either direction.
    for (int i = 0; i < 4; ++i) {
        const float left = pointing == Pointing::Right ? x - (4 - i) * u : x + (3 - i) * u;
        surface.fill({left, y + i * u, u, (7 - 2 * i) * u}, colour);
    }
}

void draw_label(const Surface& surface, float x, float y, u32 colour, std::string_view text, float scale) {
    surface.renderer.draw_text(surface.width, surface.height, {x, y, scale, colour, text});
}

void draw_shadowed(const Surface& surface, float x, float y, u32 colour, std::string_view text, float scale, float u) {
    draw_label(surface, x + u, y + u, colour::kBlack, text, scale);
    draw_label(surface, x, y, colour, text, scale);
}

void draw_centred(const Surface& surface, float left, float width, float margin, float y, u32 colour,
                  std::string_view text, float u) {
    // The scale is settled before shortening, and the width is measured on what is really shown;
    // otherwise shortened text would be off centre.
    const float scale = fitting_scale(text, width - margin, u);
    const std::string shown = shortened(text, width - margin, scale);
    draw_label(surface, snap(left + (width - ink_width(shown, scale)) / 2, u), y + std::floor(centring_drop(u, scale)),
               colour, shown, scale);
}

float scatter(u32 premixed) {
    const u32 mixed = (premixed ^ premixed >> 15) * 0x846CA68Bu;
    // Dividing a 16-bit value by 65535 makes both 0 and 1 possible.
    return static_cast<float>((mixed ^ mixed >> 16) & 0xFFFF) / 65535;
}

void draw_sparks(const Surface& surface, float centre_x, float centre_y, int start, int count, int duration,
                 float spread, int frame, float u) {
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    const int age = frame - start;
    if (age < 0 || age >= duration) return;
    // Even and odd sparks take turns from frame to frame, so about half of them show at a time.
    const bool twinkling = age >= duration - 7;
    const u32 colour = age < 5 ? colour::kWhite : age < 14 ? colour::kGold : colour::kOrange;
    const float size = age < 12 ? 2 * u : u;
    for (int spark = 0; spark < count; ++spark) {
        if (twinkling && (age + spark) % 2 != 0) continue;
        const float angle = (spark + (age == 0 ? 0 : 0.5f)) * kTurn / count;
        // Made from the start and the spark's number but not from the frame, so a spark keeps its
        // speed, 0.8 to 1.2 times `spread`, for its whole flight. The unsigned products may wrap.
        const u32 lot = static_cast<u32>(start) * 0x7FEB352Du + static_cast<u32>(spark) * 0x30A5F0BDu;
        const float distance = (scatter(lot) * 0.4f + 0.8f) * age * spread * u;
        const float x = centre_x + std::cos(angle) * distance;
        // The fall grows with the square of the age: 3 units after 10 frames, 12 after 20.
        const float y = centre_y + std::sin(angle) * distance + 0.03f * u * age * age;
        // Two crossed bars make a plus sign three sizes across.
        fill_snapped(surface, {x - 1.5f * size, y - 0.5f * size, 3 * size, size}, colour, u);
        fill_snapped(surface, {x - 0.5f * size, y - 1.5f * size, size, 3 * size}, colour, u);
    }
}

Rect draw_button(const Surface& surface, float centre_x, float top, float u, std::string_view label, bool hovered) {
    constexpr u32 kHoverBlue = 0x2255CCFF;
    const float label_width = text::text_width(label, u);
    // Leaves 11 units beside the label at either side, before snapping.
    const float width = snap(label_width + 22 * u, u);
    const Rect box{snap(centre_x - width / 2, u), top, width, 19 * u};
    draw_panel(surface, box, u, hovered ? kHoverBlue : colour::kDeepBlue);
    draw_shadowed(surface, snap(centre_x - label_width / 2, u), top + 6 * u, hovered ? colour::kYellow : colour::kWhite,
                  label, u, u);
    return box;
}

void draw_notice(const Surface& surface, float u, std::string_view first, std::string_view second, float alpha) {
    if (alpha <= 0) return;
    // Limited to 1 before the conversion, since a larger value would not fit in 8 bits; zero and
    // below have already returned.
    const auto opacity = static_cast<u8>(std::min(alpha, 1.0f) * 255);
    const float wanted = snap(std::max(ink_width(first, u), ink_width(second, u)) + 24 * u, u);
    // A panel stops at the window's width, and draw_centred then shrinks or shortens the texts.
    const float width = std::min(wanted, surface.width);
    const Rect box{snap((surface.width - width) / 2, u), snap(surface.height - 47 * u, u), width, 33 * u};
    draw_panel(surface, box, u, colour::kBlack, opacity);
    draw_centred(surface, 0, surface.width, 12 * u, box.y + 7 * u, with_alpha(colour::kWhite, opacity), first, u);
    draw_centred(surface, 0, surface.width, 12 * u, box.y + 20 * u, with_alpha(colour::kGrey, opacity), second, u);
}

void draw_dotted_rule(const Surface& surface, float left, float width, float y, float u) {
    // Dots one unit wide with gaps of one unit.
    for (float x = left + 6 * u; x < left + width - 6 * u; x += 2 * u) surface.fill({x, y, u, u}, colour::kDarkGrey);
}

float footer_height(const Lines& lines, float u) {
    // The empty case comes first because size() - 1 is unsigned and would wrap. Three lines at a
    // unit of 2 take 36 + 2 * 20 = 76 pixels, or 92 in CJK.
    return lines.empty() ? 0 : 18 * u + static_cast<float>(lines.size() - 1) * footer_pitch(u);
}

void draw_footer(const Surface& surface, float left, float width, float bottom, float u, const Lines& lines) {
    if (lines.empty()) return;
    const float top = bottom - footer_height(lines, u);
    // The rule lies 2 units above the height that footer_height reports, so a panel needs room for
    // it there.
    draw_dotted_rule(surface, left, width, top - 2 * u, u);
    float y = top + 3 * u;
    for (const std::string& line : lines) {
        // Each line is fitted by itself, so one that is too wide shrinks without affecting the
        // others.
        const float scale = fitting_scale(line, width - 12 * u, u);
        draw_label(surface, snap(left + (width - ink_width(line, scale)) / 2, u), y, colour::kGrey, line, scale);
        y += footer_pitch(u);
    }
}

}  // namespace ui
