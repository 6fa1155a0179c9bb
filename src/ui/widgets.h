#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ui/surface.h"
#include "ui/text_layout.h"

// The shapes that pages and the HUD are made of. Sizes are multiples of a unit `u`, a whole number of window pixels.
namespace ui {

/// The HUD's unit, which follows the picture's height.
float ui_scale(const Surface& surface);

/// An opaque colour with each channel multiplied by `factor`.
u32 shade(u32 colour, float factor);

/// Upper-cases a to z only.
std::string upper(std::string text);

/// "P1" for player 0; the same in every language.
std::string player_label(int player);

/// A white rim with cut corners, a black ring, a blue ring and the interior.
void draw_panel(const Surface& surface, const Rect& box, float u, u32 interior = colour::kBlack, u8 alpha = 0xFF);

/// A rectangle whose corner is moved onto the unit grid.
void fill_snapped(const Surface& surface, const Rect& rect, u32 colour, float u);

/// Each non-clear pixel of a picture `columns` wide as a square of side `size`.
void draw_pixels(const Surface& surface, float x, float y, float size, std::span<const u32> pixels, int columns);

/// The side of an icon beside text of this scale.
float icon_side(float scale);

/// An icon centred on the line of text at `y`; nothing for null.
void draw_icon(const Surface& surface, float x, float y, float scale, const render::Icon* icon);

enum class Pointing { Left, Right };

/// A triangle as high as a letter, with its tip at `x`.
void draw_arrow(const Surface& surface, float x, float y, Pointing pointing, u32 colour, float u);

void draw_label(const Surface& surface, float x, float y, u32 colour, std::string_view text, float scale);

/// A label over a black shadow one unit right and down.
void draw_shadowed(const Surface& surface, float x, float y, u32 colour, std::string_view text, float scale, float u);

/// How far text of `scale` is lowered to stay centred on a line laid out for `u`.
constexpr float centring_drop(float u, float scale) { return (u - scale) * 3.5f; }

/// Text centred between `left` and `left + width`, on the unit grid. It shrinks, and at last is shortened, to stay
/// `margin` clear of both ends together.
void draw_centred(const Surface& surface, float left, float width, float margin, float y, u32 colour,
                  std::string_view text, float u);

/// The last round of the "lowbias32" integer hash, as a fraction from 0 to 1. Celebrations are scattered by it, so that
/// equal frames give equal pictures.
float scatter(u32 premixed);

/// A burst of `count` sparks from a centre, from frame `start` for `duration` frames: they fly out `spread` units a
/// frame, fall, and twinkle in their last 7 frames. As it is at `frame`; nothing outside its frames.
void draw_sparks(const Surface& surface, float centre_x, float centre_y, int start, int count, int duration,
                 float spread, int frame, float u);

/// Returns the button's rectangle, for the mouse.
Rect draw_button(const Surface& surface, float centre_x, float top, float u, std::string_view label, bool hovered);

/// Two lines in a panel near the bottom of the window; `alpha` runs from 0 (nothing) to 1.
void draw_notice(const Surface& surface, float u, std::string_view first, std::string_view second, float alpha);

/// A rule across a panel, 6 units short of both sides.
void draw_dotted_rule(const Surface& surface, float left, float width, float y, float u);

/// The height that `draw_footer` takes at the bottom of a panel.
float footer_height(const Lines& lines, float u);

void draw_footer(const Surface& surface, float left, float width, float bottom, float u, const Lines& lines);

}  // namespace ui
