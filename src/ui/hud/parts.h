#pragma once

#include "render/frame.h"
#include "text/glyphs.h"
#include "ui/widgets.h"

// The pieces of the HUD, and what they share. `u` is `ui_scale`.
namespace ui {

void draw_centre_text(const Surface& surface, const render::HudInfo& hud, float u);
void draw_player_bar(const Surface& surface, const render::HudInfo& hud, float u);
void draw_item_strip(const Surface& surface, const render::Overlay& overlay, float u);

/// Where the game's own 256 x 192 screen lies in the window: in the middle of the picture.
struct GameScreen {
    explicit GameScreen(const Rect& picture)
        : pixel(picture.h / render::kGameHeight),
          left(picture.x + (picture.w - render::kGameWidth * pixel) / 2),
          top(picture.y) {}

    float x(float game_x) const { return left + game_x * pixel; }
    float y(float game_y) const { return top + game_y * pixel; }

    float pixel, left, top;
};

/// A tag is a small panel around one short text.
inline float tag_width(std::string_view text, float u) { return text::text_width(text, u) + 11 * u; }
constexpr float tag_height(float u) { return 19 * u; }

inline void draw_tag(const Surface& surface, float x, float y, u32 colour, std::string_view text, float u) {
    draw_panel(surface, {x, y, tag_width(text, u), tag_height(u)}, u);
    draw_label(surface, x + 6 * u, y + 6 * u, colour, text, u);
}

}  // namespace ui
