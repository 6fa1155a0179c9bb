#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/widgets.h"

// What the list pages, the lobby and the run setup have in common: the fit pass, the frame and the rows.
namespace ui {

float starting_scale(const Surface& surface);

/// The largest scale, from the starting one down, at which `draw` stays within the window's height. Scale 1 is taken
/// untried. Nothing is drawn.
float fit_scale(const Surface& surface, const std::function<void(float scale)>& draw);

/// Cursors show for 40 draws of every 60.
constexpr bool blink_on(int draws) { return draws / 20 % 3 != 2; }

/// The bar across the top of a panel, and the title on it.
void draw_title_bar(const Surface& surface, const Rect& panel, u32 bar, u32 top_line, float u);
void draw_title(const Surface& surface, const Rect& panel, std::string_view title, float u);

/// The band behind a row whose text is at `y`.
constexpr Rect row_band(const Rect& panel, float y, int pitch, float u) {
    return {panel.x + 5 * u, y - 3 * u, panel.w - 10 * u, pitch * u};
}

struct Row {
    std::string_view label;
    const render::Icon* icon = nullptr;
    std::optional<std::string> value;
    const render::Icon* value_icon = nullptr;
    bool has_value_icon = false;  ///< its room is kept even while the icon is missing
    bool opens_page = false;
    bool selected = false;
};

/// A panel being drawn at one scale.
struct Page {
    /// Centres a panel in the window, on the unit grid; a panel too tall starts at the top.
    Page(const Surface& target, float scale, float width, float height);

    const Surface& surface;
    float s;
    Rect box;
    int pitch = 14;  ///< of the rows, in units
    float icon_column;
    bool centred = false;
    bool cursor_on = true;

    /// Covers the window with `backdrop` and draws the panel with its title bar and footer.
    void draw_frame(u32 backdrop, std::string_view title, const Lines& footer) const;

    /// A row with its text at `y`. Where the label and the value would meet, both shrink, and at last are shortened.
    void draw_row(float y, const Row& row) const;

    /// A form's rows begin at `top` and end with START and BACK, which stand apart below a rule.
    void draw_form_row(float top, int index, int start_index, const Row& row) const;

    float label_x() const { return box.x + 20 * s; }
    float value_edge() const { return box.right() - 12 * s; }
    void draw_cursor(float y) const;
};

float icon_column_width(float scale);

}  // namespace ui
