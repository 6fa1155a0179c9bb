/*
 * Draws one frame of the results from back to front: backdrop, celebration, panel, heading, cards
 * and choices. Everything is derived from a `Layout` made anew in each call, and nothing is kept
 * between calls, so frames may be skipped or repeated. Later layers rely on covering earlier ones,
 * which is why the panel follows the celebration.
 */
#include "ui/match_over/match_over.h"

#include <algorithm>

#include "text/lang.h"
#include "ui/match_over/results.h"
#include "ui/pages/page.h"

namespace ui {
namespace {

using namespace results;

/// Black, but for a flash as the panel opens and another as the crown lands.
u32 backdrop_colour(const Layout& layout) {
    // White lasts a single frame, 8 or 114; the dimmed flash colour follows in frames 9 to 10 and
    // 115 to 117.
    if (layout.age == kOpened || layout.age == kCrowned) return colour::kWhite;
    const bool afterglow = layout.between(kOpened + 1, kOpened + 2) || layout.between(kCrowned + 1, kCrowned + 3);
    return afterglow ? shade(layout.flash, 0.55f) : colour::kBlack;
}

Rect opening_panel(const Layout& layout) {
    const Rect& full = layout.panel;
    const float step = 8 * layout.u;
    // Adding one gives the first frame an eighth of the height and frame 7 the whole of it. Growth
    // goes in steps of eight units, with one step as the least, and stays centred on the full
    // panel.
    const float height = std::max(step, snap((layout.age + 1) * full.h / kOpened, step));
    return {full.x, snap(full.y + (full.h - height) / 2, layout.u), full.w, height};
}

void draw_heading(const Layout& layout) {
    const Rect& panel = layout.panel;
    const u32 bar = layout.has_winner() ? shade(layout.flash, 0.8f) : colour::kDarkRed;
    // For its first three frames the heading is reversed: a white bar with the title in the colour
    // the bar will take.
    if (layout.age < kOpened + 3) {
        draw_title_bar(layout.surface, panel, colour::kWhite, colour::kWhite, layout.u);
        draw_centred(layout.surface, panel.x, panel.w, 0, panel.y + 9 * layout.u, bar, layout.title, layout.u);
    } else {
        draw_title_bar(layout.surface, panel, bar, layout.has_winner() ? layout.flash : colour::kRed, layout.u);
        draw_title(layout.surface, panel, layout.title, layout.u);
    }
}

void draw_choices(const Layout& layout) {
    constexpr std::array kLabels{lang::Id::PLAY_AGAIN, lang::Id::END};
    constexpr int kPitch = 14;
    const Rect& panel = layout.panel;
    const float u = layout.u;
    // Both labels are centred in a column as wide as the wider one, in whichever language is set.
    const float column = std::max(ink_width(lang::tr(kLabels[0]), u), ink_width(lang::tr(kLabels[1]), u));
    const float column_left = snap(panel.x + (panel.w - column) / 2, u);
    for (int i = 0; i < std::ssize(kLabels); ++i) {
        const std::string& label = lang::tr(kLabels[i]);
        const float x = column_left + (column - ink_width(label, u)) / 2;
        // The rows come to 247 and 261 units down the panel, below the cards, which end at 227.
        const float y = panel.y + (kCardsTop + 216 + i * kPitch) * u;
        // A choice other than 0 or 1 highlights neither row.
        const bool chosen = i == layout.hud.choice;
        if (chosen) {
            layout.surface.fill(row_band(panel, y, kPitch, u), colour::kSelectionBar);
            draw_arrow(layout.surface, x - 6 * u, y, Pointing::Right, colour::kYellow, u);
        }
        draw_label(layout.surface, x, y, chosen ? colour::kYellow : colour::kWhite, label, u);
    }
}

}  // namespace

void draw_match_over(const Surface& surface, const render::HudInfo& hud) {
    const Layout layout = lay_out(surface, hud);
    surface.fill(surface.picture, backdrop_colour(layout));
    draw_celebration(layout);
    // The growing box is still smaller than the layout, so heading and cards would stick out of
    // it.
    if (layout.age < kOpened) return draw_panel(surface, opening_panel(layout), layout.u);
    draw_panel(surface, layout.panel, layout.u);
    draw_heading(layout);
    draw_cards(layout);
    if (layout.age >= kChoices) draw_choices(layout);
}

}  // namespace ui
