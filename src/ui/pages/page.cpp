/*
 * Finds the scale for a page and draws the parts that pages share: frame, title bar, rows and
 * cursor. `fit_scale` runs a page's drawing with the renderer measuring, and the page is then
 * drawn at the scale found. A `Page` holds the panel's place at one scale; its rows are fitted to
 * the room between the label and value edges, and form rows go through the same row drawing.
 */
#include "ui/pages/page.h"

#include <algorithm>

namespace ui {
namespace {

/// A row's texts as they are drawn.
struct FittedRow {
    std::string label;
    std::string value;
    float scale;
};

// The label gets what the value leaves, but at least half the room; the value then gets the rest.
// With a room of 100 at scale 1, a value 30 wide leaves the label 69; one 80 wide leaves it 50,
// and the value is cut to what remains.
FittedRow fit_row(std::string_view label, std::string_view value, float room, float s) {
    const float scale = fitting_scale(std::string(label).append(value), room, s);
    const float label_room = value.empty() ? room : std::max(room / 2, room - ink_width(value, scale) - scale);
    std::string shown = shortened(label, label_room, scale);
    const float value_room = room - ink_width(shown, scale) - scale;
    return {std::move(shown), shortened(value, value_room, scale), scale};
}

}  // namespace

// One step for each 440 pixels of height, but at least 2: a height of 1080 gives 2, and 1440 gives
// 3.
float starting_scale(const Surface& surface) { return std::max(2.0f, std::floor(surface.height / 440)); }

float fit_scale(const Surface& surface, const std::function<void(float)>& draw) {
    gfx::Renderer& renderer = surface.renderer;
    renderer.measuring = true;
    float scale = starting_scale(surface);
    for (; scale > 1; --scale) {
        // Reset for every try, or the extent of a larger scale would still count against a smaller
        // one.
        renderer.measured_top = 1e9f;
        renderer.measured_bottom = -1e9f;
        draw(scale);
        if (renderer.measured_bottom - renderer.measured_top <= surface.height) break;
    }
    // Must be cleared before the caller draws for real.
    renderer.measuring = false;
    return scale;
}

float icon_column_width(float scale) { return icon_side(scale) + 5 * scale; }

void draw_title_bar(const Surface& surface, const Rect& panel, u32 bar, u32 top_line, float u) {
    surface.fill({panel.x + 5 * u, panel.y + 5 * u, panel.w - 10 * u, 16 * u}, bar);
    surface.fill({panel.x + 5 * u, panel.y + 5 * u, panel.w - 10 * u, u}, top_line);
}

void draw_title(const Surface& surface, const Rect& panel, std::string_view title, float u) {
    // The black copy, one unit right and down, is a shadow and has to lie beneath the white one.
    draw_centred(surface, panel.x + u, panel.w, 14 * u, panel.y + 10 * u, colour::kBlack, title, u);
    draw_centred(surface, panel.x, panel.w, 14 * u, panel.y + 9 * u, colour::kWhite, title, u);
}

// The initialisers use `s`, which works because it is declared before `box` and `icon_column`. The
// upper limit of 0 keeps the title bar in view when the panel is too tall.
Page::Page(const Surface& target, float scale, float width, float height)
    : surface(target),
      s(scale),
      box{snap((target.width - width) / 2, s), std::max(0.0f, snap((target.height - height) / 2, s)), width, height},
      icon_column(icon_column_width(s)) {}

void Page::draw_frame(u32 backdrop, std::string_view title, const Lines& footer) const {
    surface.fill({0, 0, surface.width, surface.height}, backdrop);
    draw_panel(surface, box, s);
    draw_title_bar(surface, box, colour::kDarkRed, colour::kRed, s);
    draw_title(surface, box, title, s);
    draw_footer(surface, box.x, box.w, box.bottom(), s, footer);
}

void Page::draw_cursor(float y) const {
    if (cursor_on) draw_arrow(surface, box.x + 14 * s, y, Pointing::Right, colour::kYellow, s);
}

void Page::draw_row(float y, const Row& row) const {
    // The 7 units are for the right arrow of a selected row. They are kept for every row, so the
    // text does not jump when the selection moves.
    const float value_end = value_edge() - 7 * s;
    const float value_icon_room = row.has_value_icon ? icon_side(s) + 4 * s : 0;
    const float room = value_end - label_x() - icon_column - (row.value ? value_icon_room + 10 * s : 0);
    const auto [label, value, scale] = fit_row(row.label, row.value.value_or(""), room, s);
    const float text_y = y + std::floor(centring_drop(s, scale));
    // A centred label is centred together with its icon column.
    const float x = centred ? snap(box.x + (box.w - ink_width(label, scale) - icon_column) / 2, s) : label_x();

    if (row.selected) {
        surface.fill(row_band(box, y, pitch, s), colour::kSelectionBar);
        if (!centred) draw_cursor(y);
        // Here the cursor follows the label instead of standing at the panel's edge.
        if (centred && cursor_on) draw_arrow(surface, x - 4 * s, y, Pointing::Right, colour::kYellow, s);
    }
    draw_icon(surface, x, y, s, row.icon);
    draw_label(surface, x + icon_column, text_y, row.selected ? colour::kYellow : colour::kWhite, label, scale);

    if (row.value) {
        const float value_x = value_end - ink_width(value, scale);
        draw_icon(surface, value_x - value_icon_room, y, s, row.value_icon);
        draw_label(surface, value_x, text_y, row.selected ? colour::kCyan : colour::kGrey, value, scale);
        if (!row.selected) return;
        draw_arrow(surface, value_x - value_icon_room - 7 * s, y, Pointing::Left, colour::kCyan, s);
        draw_arrow(surface, value_edge(), y, Pointing::Right, colour::kCyan, s);
    } else if (row.opens_page) {
        draw_arrow(surface, value_edge(), y, Pointing::Right, row.selected ? colour::kYellow : colour::kDarkGrey, s);
    }
}

void Page::draw_form_row(float top, int index, int start_index, const Row& row) const {
    // With pitch 12 and START as row 7, row 6 lies at 72 units, START at 84 + 10 = 94 and BACK at
    // 96 + 16 = 112. The rule takes its place in the gap above START.
    const int gap = (index >= start_index ? 10 : 0) + (index > start_index ? 6 : 0);
    const float y = top + (index * pitch + gap) * s;
    if (index == start_index) draw_dotted_rule(surface, box.x, box.w, y - 8 * s, s);
    draw_row(y, row);
}

}  // namespace ui
