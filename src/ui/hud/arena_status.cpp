// The arena's countdown, banners and player bar.
#include <algorithm>

#include "text/lang.h"
#include "ui/hud/parts.h"

namespace ui {
namespace {

// The rectangle is relative to the point where the text is drawn, so a caller that aligns the ink
// must subtract its `x` and `y`. Text without a box gets its ink width and a height of 8 font
// pixels.
Rect ink_of(std::string_view text, float scale) {
    const TextBox box = text_box(text, scale);
    if (box.empty()) return {0, 0, ink_width(text, scale), 8 * scale};
    return {box.min_x, box.min_y, box.max_x - box.min_x, box.max_y - box.min_y};
}

std::string wins_text(const render::HudInfo& hud, int player) { return std::to_string(std::min(hud.wins[player], 99)); }

// The badge takes 5 units and the space after it 3; `draw_player_bar` puts the number at the same
// 8 units.
float cell_width(const render::HudInfo& hud, int player, float u) {
    return 8 * u + text::text_width(wins_text(hud, player), u);
}

void draw_badge(const Surface& surface, float x, float y, u32 player_colour, float u) {
    const Rect badge{x, y, 5 * u, 5 * u};
    // Two crossed bars leave the four corner units unpainted, which rounds the badge; the colour
    // fills the 3 by 3 units inside.
    surface.fill(badge.inset(u, 0), colour::kDarkGrey);
    surface.fill(badge.inset(0, u), colour::kDarkGrey);
    surface.fill(badge.inset(u), player_colour);
}

// True for "0:07", but not for "0:10" or "10:05".
bool under_ten_seconds(std::string_view clock) { return clock.size() == 4 && clock[0] == '0' && clock[2] == '0'; }

}  // namespace

void draw_centre_text(const Surface& surface, const render::HudInfo& hud, float u) {
    const Rect& picture = surface.picture;
    const bool banner = !hud.banner.empty();
    // A banner takes precedence over the countdown. Without a banner the countdown must be 0 or
    // more, which `has_centre_text` checks before the call.
    const std::string text = banner               ? hud.banner
                             : hud.countdown == 0 ? lang::tr(lang::Id::GO)
                                                  : std::to_string(hud.countdown);
    // Shrinks a step at a time until the panel leaves 4 units free on either side, but not below
    // the scale `u`. The 28 units are the 22 + 6 that the banner's panel adds to its ink below.
    float scale = (banner ? 3 : 4) * u;
    while (scale > u && ink_of(text, scale).w + 28 * u > picture.w - 8 * u) scale -= u;

    const Rect ink = ink_of(text, scale);
    // For the countdown the larger ink dimension sets the width, so a narrow digit does not get a
    // panel that is taller than wide.
    const float width = snap(banner ? ink.w + 22 * u : std::max(ink.w, ink.h) + 24 * u, u) + 6 * u;
    const float height = snap(ink.h + (banner ? 16 : 24) * u, u) + 6 * u;
    const Rect box{std::round(picture.x + (picture.w - width) / 2),
                   std::round(picture.y + 0.3f * picture.h - height / 2), width, height};
    draw_panel(surface, box, u);
    draw_label(surface, std::round(box.x + (width - ink.w) / 2 - ink.x),
               std::round(box.y + (height - ink.h) / 2 - ink.y), banner ? hud.banner_colour : colour::kWhite, text,
               scale);
}

void draw_player_bar(const Surface& surface, const render::HudInfo& hud, float u) {
    const float gap = 9 * u;
    // This pass must add up the same cells and gaps as the drawing pass below, or the contents no
    // longer fit the panel. Two players and a clock make two cells, two gaps and the clock's ink.
    float content = 0;
    for (int player = 0; player < render::kHudPlayers; ++player)
        if (hud.player_in[player]) content += (content > 0 ? gap : 0) + cell_width(hud, player, u);
    if (!hud.clock.empty()) content += gap + ink_width(hud.clock, u);

    const float width = content + 12 * u;
    const Rect bar{std::round(surface.picture.x + (surface.picture.w - width) / 2),
                   std::round(surface.picture.y + 4 * u), width, 20 * u};
    draw_panel(surface, bar, u);

    const float start = bar.x + 6 * u, text_y = bar.y + 6 * u;
    float x = start;
    // The line is 1 unit wide with 4 on either side, which makes up the 9 of `gap`.
    const auto separate = [&] {
        surface.fill({x + 4 * u, bar.y + 5 * u, u, 10 * u}, colour::kDarkGrey);
        x += gap;
    };
    for (int player = 0; player < render::kHudPlayers; ++player) {
        if (!hud.player_in[player]) continue;
        // `x` has moved past `start` once a player is drawn, so absent players leave neither a gap
        // nor a line.
        if (x > start) separate();
        draw_badge(surface, x, bar.y + 7 * u, hud.player_colour[player], u);
        draw_label(surface, x + 8 * u, text_y, colour::kWhite, wins_text(hud, player), u);
        x += cell_width(hud, player, u);
    }
    if (hud.clock.empty()) return;
    separate();
    draw_label(surface, x, text_y, under_ten_seconds(hud.clock) ? colour::kRed : colour::kWhite, hud.clock, u);
}

}  // namespace ui
