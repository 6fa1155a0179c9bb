/*
 * Draws the HUD over the game's picture, from nothing but the overlay it is given. `draw_hud` is
 * the entry: it hands a finished match to the results screen and otherwise paints the pieces one
 * after another, later ones over earlier ones. The sizes of panels and text are multiples of one
 * scale taken from the surface, while the pinned icon follows the scale of the game's own pixels.
 */
#include "ui/hud/hud.h"

#include <algorithm>

#include "ui/hud/parts.h"
#include "ui/match_over/match_over.h"

namespace ui {
namespace {

// A negative countdown means none; 0 still counts, since it is shown as the word for "go".
bool has_centre_text(const render::HudInfo& hud) { return hud.countdown >= 0 || !hud.banner.empty(); }

/// The money icon at a place in the game's picture, in game pixels.
void draw_pinned_icon(const Surface& surface, const render::Overlay& overlay) {
    const GameScreen screen(surface.picture);
    // At less than half a window pixel to a game pixel the rounding gives 0, and the icon would
    // vanish without the lower limit of 1.
    const float side = std::max(1.0f, std::round(screen.pixel));
    // NOLINTBEGIN(bugprone-integer-division): whole icon rows
    for (int i = 0; i < std::ssize(overlay.money_icon); ++i)
        if (overlay.money_icon[i] != 0)
            surface.fill({std::round(screen.x(overlay.pin_x + i % render::kIconSize)),
                          std::round(screen.y(overlay.pin_y + i / render::kIconSize)), side, side},
                         overlay.money_icon[i]);
    // NOLINTEND(bugprone-integer-division)
}

/// The seed in the bottom right corner, and left of it the rewind or fast-forward mark.
void draw_corner_tags(const Surface& surface, const render::Overlay& overlay, bool fast_forward, float u) {
    constexpr int kHistoryUsedUp = 2;
    // `indent` is the distance kept free on the right, beyond the margin of 4 units.
    const auto draw = [&](std::string_view text, float indent, u32 colour) {
        draw_tag(surface, std::round(surface.picture.right() - 4 * u - indent - tag_width(text, u)),
                 std::round(surface.picture.bottom() - 4 * u - tag_height(u)), colour, text, u);
    };
    const int rewind = overlay.hud.rewind_mark;
    const bool has_seed = !overlay.seed_text.empty();
    // Rewinding wins over fast-forward when both apply. The mark moves left by the seed's tag and
    // 3 units, or sits in the corner itself when there is no seed. It turns grey once the history
    // is used up.
    if (rewind != 0 || fast_forward)
        draw(rewind != 0 ? "<<" : ">>", has_seed ? tag_width(overlay.seed_text, u) + 3 * u : 0,
             rewind == kHistoryUsedUp ? colour::kDarkGrey : colour::kWhite);
    if (has_seed) draw(overlay.seed_text, 0, colour::kWhite);
}

/// Every digit has the same advance, so the panel keeps its width as they change.
void draw_timer(const Surface& surface, std::string_view timer, float u) {
    const Rect box{std::round(surface.picture.x + 4 * u), std::round(surface.picture.y + 4 * u),
                   text::text_width(timer, u) + 15 * u, 26 * u};
    draw_panel(surface, box, u);
    draw_label(surface, box.x + 8 * u, box.y + 9 * u, colour::kWhite, timer, u);
}

}  // namespace

bool hud_shows(bool setting, const render::HudInfo& hud) { return setting || hud.match_over || has_centre_text(hud); }

void draw_hud(const Surface& surface, const render::Overlay& overlay, bool fast_forward) {
    // Without a height there is nothing to draw on, and `GameScreen` would get a pixel size of 0
    // or less.
    if (surface.picture.h <= 0) return;
    const render::HudInfo& hud = overlay.hud;
    // The results replace everything else, the timer and the items included.
    if (hud.match_over) return draw_match_over(surface, hud);

    const float u = ui_scale(surface);
    if (has_centre_text(hud)) draw_centre_text(surface, hud, u);
    if (hud.bar_on) draw_player_bar(surface, hud, u);
    // A negative `pin_x` means that no icon is pinned.
    if (overlay.pin_x >= 0) draw_pinned_icon(surface, overlay);
    draw_corner_tags(surface, overlay, fast_forward, u);
    if (!overlay.timer.empty()) draw_timer(surface, overlay.timer, u);
    draw_item_strip(surface, overlay, u);
}

}  // namespace ui
