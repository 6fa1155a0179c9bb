// The layout and drawing of a list page.
#include <algorithm>

#include "base/strings.h"
#include "base/switch.h"
#include "text/glyphs.h"
#include "text/lang.h"
#include "ui/pages/menu.h"
#include "ui/pages/page.h"

namespace ui {
namespace {

// A text starting with '1' turns off the widening in `widened_for_footer`.
const base::Switch kMenuFootOld{"VO_MENU_FOOT_OLD"};

constexpr u32 kDim = 0x000000B0;

// In units.
constexpr float kWindowMargin = 4;  // both sides together, as is the padding
constexpr float kPadding = 32;
// Short rows still get a panel of 205 + 32 = 237 units, if the window has the room.
constexpr float kLeastContent = 205;
constexpr float kTabsBlock = 18;
constexpr float kAboveContent = 29;  // the title bar with its margins
constexpr float kBelowRows = 12;

// The labels are views into the menu's items, so the rows must not outlive them or a change to
// them.
std::vector<Row> rows_of(const Menu& menu, const IconTable& icons) {
    std::vector<Row> rows;
    for (const MenuItem& item : menu.items) {
        Row row{.label = item.label, .selected = std::ssize(rows) == menu.selected};
        row.opens_page = row.label.ends_with(kSubmenuMark);
        // The mark goes before the icon is looked up and the width is measured; `draw_row` draws
        // an arrow instead.
        if (row.opens_page) row.label.remove_suffix(kSubmenuMark.size());
        // A negative number means that the label picks the icon.
        if (menu.show_icons) row.icon = icon(icons, item.icon < 0 ? icon_for_label(row.label) : item.icon);
        if (item.value) row.value = item.value();
        // An icon beside the value counts only where there is a value. The flag stays set when the
        // function gives null, so the text does not shift once the icon is there.
        row.has_value_icon = item.value && item.value_icon;
        if (row.has_value_icon) row.value_icon = item.value_icon();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Adds the widest label to the widest value, even from different rows, so that the values can
// share one right edge. Labels of up to 10 cells and values of up to 5 take 10 + 5 + 6 = 21 cells;
// without values 3 are added.
float rows_width(const std::vector<Row>& rows, float s) {
    int label_cells = 0, value_cells = 0;
    for (const Row& row : rows) {
        label_cells = std::max(label_cells, text::text_cells(row.label));
        if (row.value) value_cells = std::max(value_cells, text::text_cells(*row.value));
    }
    return (label_cells + (value_cells > 0 ? value_cells + 6 : 3)) * text::kNarrowAdvance * s;
}

/// A page grows by up to a quarter when that keeps its hints on one line.
float widened_for_footer(float content, std::string_view footer, float available, float s) {
    if (kMenuFootOld.text().starts_with('1')) return content;
    const Lines lines = wrap_footer(footer, 1e9f, s);
    if (lines.size() != 1) return content;
    // The footer is wrapped at the panel's width less 12 units, and the panel is 32 wider than its
    // content, so a line may exceed the content by 20. At scale 1 a hint 240 wide wants a content
    // of 220; from 205 that is within the limit of 256.25 and is granted.
    const float wanted = std::ceil(ink_width(lines.front(), s) - 20 * s);
    return wanted > content && wanted <= std::min(1.25f * content, available) ? wanted : content;
}

// The widest of the rows, title, tabs and body decides, and the window has the last word.
float panel_width(const Menu& menu, float rows, float window_width, float s) {
    const float available = window_width - (kWindowMargin + kPadding) * s;
    float tabs = 0, body = 0;
    for (const std::string& name : menu.tabs) tabs += 24 * s + ink_width(name, s);
    for (const std::string_view line : base::split(menu.body, '\n')) body = std::max(body, ink_width(line, s));
    // The body alone is held to the limits here, since `lay_out_body` can wrap it; a long line
    // would otherwise stretch the panel.
    body = std::min(body, menu.max_width > 0 ? std::min(available, menu.max_width * s) : available);

    const float content = std::max({rows, 16 * s + ink_width(menu.title, s), kLeastContent * s, tabs, body});
    return std::min(std::round(widened_for_footer(content, menu.footer, available, s) + kPadding * s),
                    window_width - kWindowMargin * s);
}

// The body once wrapped. Its height is needed for the panel before any line can be placed.
struct Body {
    std::vector<std::pair<float, std::string>> lines;  ///< each with its offset from the first
    float height = 0;
};

Body lay_out_body(std::string_view text, float width, float s) {
    Body body;
    if (text.empty()) return body;
    const float pitch = (lang::current_is_cjk() ? 14 : 11) * s;
    for (const std::string_view paragraph : base::split(text, '\n')) {
        // A blank line in the text adds half a pitch, snapped to the unit grid.
        if (paragraph.empty()) body.height += snap(pitch / 2, s);
        for (std::string& line : wrap_text(paragraph, width, s)) {
            body.lines.emplace_back(body.height, std::move(line));
            body.height += pitch;
        }
    }
    // Space before the rows. An empty body has returned above and takes no height at all.
    body.height += 6 * s;
    return body;
}

// The tabs share the width evenly, rounded down to whole units: in a panel of 242 units, three get
// floor((242 - 10 - 6) / 3) = 75 each. Without tabs the loop does not run, so nothing is divided
// by 0.
void draw_tabs(const Page& page, const Menu& menu) {
    const float s = page.s;
    const int count = static_cast<int>(menu.tabs.size());
    for (int i = 0; i < count; ++i) {
        const float width = std::floor((page.box.w - 10 * s - (count - 1) * 3 * s) / count / s) * s;
        const Rect tab{page.box.x + 5 * s + i * (width + 3 * s), page.box.y + 25 * s, width, 13 * s};
        const bool shown = i == menu.tab;
        Rect inside = tab.inset(s);
        if (shown) inside.h += s;  // it opens into the panel
        page.surface.fill(tab, shown ? colour::kCyan : colour::kDarkGrey);
        page.surface.fill(inside, shown ? colour::kDeepBlue : colour::kBlack);
        draw_centred(page.surface, tab.x, tab.w, 4 * s, tab.y + 3 * s, shown ? colour::kYellow : colour::kGrey,
                     menu.tabs[i], s);
    }
}

}  // namespace
}  // namespace ui

float Menu::draw(const ui::Surface& surface) {
    using namespace ui;
    ++idle_frames;
    // Leaves the pitch it tried in `row_pitch`, which `draw_page` reads; whoever calls it must see
    // that the right one remains.
    const auto fit = [&](int pitch) {
        row_pitch = pitch;
        return fit_scale(surface, [&](float s) { draw_page(surface, s); });
    };
    float scale = fit(kRowPitch);
    if (compact && scale < starting_scale(surface)) {
        const float tighter = fit(lang::current_is_cjk() ? 13 : 12);
        // Closer rows are kept only for a larger scale. If pitch 14 fits at 2 and pitch 12 at 3,
        // the page is drawn at 3 with 12; if both fit at 2, the pitch goes back to 14.
        if (tighter <= scale) row_pitch = kRowPitch;
        scale = std::max(scale, tighter);
    }
    draw_page(surface, scale);
    return scale;
}

// Runs once for each scale tried and once for real, so it must not advance anything that would
// alter the next pass.
void Menu::draw_page(const ui::Surface& surface, float s) {
    using namespace ui;
    const std::vector<Row> rows = rows_of(*this, surface.icons);
    // One row with an icon opens the column for all, which keeps the labels in line.
    const float icon_column = std::ranges::any_of(rows, &Row::icon) ? icon_column_width(s) : 0;
    const float width = panel_width(*this, rows_width(rows, s) + icon_column, surface.width, s);
    const Body text = lay_out_body(body, width - kPadding * s, s);
    const Lines hints = wrap_footer(footer, width - 12 * s, s);
    const float above_body = (kAboveContent + (tabs.empty() ? 0 : kTabsBlock)) * s;
    const float rows_height = static_cast<float>(rows.size()) * row_pitch * s;

    Page page(surface, s, width, above_body + text.height + rows_height + kBelowRows * s + footer_height(hints, s));
    // These replace the defaults that `Page` sets, among them an icon column that is always open.
    page.pitch = row_pitch;
    page.icon_column = icon_column;
    page.centred = centred;
    page.cursor_on = blink_on(idle_frames);

    page.draw_frame(kDim, title, hints);
    draw_tabs(page, *this);
    float y = page.box.y + above_body;
    for (const auto& [offset, line] : text.lines)
        draw_centred(surface, page.box.x, width, 0, y + offset, colour::kWhite, line, s);
    y += text.height;

    // A measuring pass works at scales that may not be the final one, so it leaves alone the
    // rectangles that `hit_test` uses.
    const bool real = !surface.renderer.measuring;
    if (real) rects.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (real) rects.push_back(row_band(page.box, y, row_pitch, s));
        Row row = rows[i];
        if (items[i].value) row.value = items[i].value();  // asked again, so that it is as it is now
        page.draw_row(y, row);
        y += row_pitch * s;
    }
}
