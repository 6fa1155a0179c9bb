// The drawing of the run setup.
#include <algorithm>
#include <array>

#include "base/strings.h"
#include "text/lang.h"
#include "ui/pages/page.h"
#include "ui/pages/run_setup.h"

namespace ui {
namespace {

using lang::Id;

/// Each row's label, and the English key of its icon.
constexpr std::array<std::pair<Id, std::string_view>, RunSetup::kRowCount> kRows{{
    {Id::SEED, "SEED"},
    {Id::NEW_SEED, "NEW SEED"},
    {Id::STAGES, "STAGES"},
    {Id::LIVES, "LIVES"},
    {Id::START, "START"},
    {Id::BACK, "BACK"},
}};

// The index goes straight into kRows, so that table must keep the order of RunSetup::Row. The icon
// is looked up by the English key, so it stays the same when the label is translated.
Row row_of(const RunSetup& setup, int index, const IconTable& icons) {
    Row row{.label = lang::tr(kRows[index].first),
            .icon = icon(icons, icon_for_label(kRows[index].second)),
            .selected = index == setup.row};
    // Only these two rows carry a value; the seed's digits are drawn by draw_seed_row instead.
    if (index == RunSetup::kStages) row.value = std::to_string(setup.stages);
    if (index == RunSetup::kLives) row.value = std::to_string(setup.lives);
    return row;
}

/// Arrowheads above and below the digit being edited.
void draw_edit_arrows(const Page& page, const Rect& box) {
    const float s = page.s;
    // Rows of 1, 3, 5 and 7 units, the widest nearest the box, make each triangle. At i = 0 the
    // upper one is a single unit, 4 units above the box.
    for (int i = 0; i < 4; ++i) {
        const float x = box.x + box.w / 2 - (i + 0.5f) * s;
        page.surface.fill({x, box.y + (i - 4) * s, (2 * i + 1) * s, s}, colour::kYellow);
        page.surface.fill({x, box.bottom() + (4 - i) * s, (2 * i + 1) * s, s}, colour::kYellow);
    }
}

void draw_digit(const Page& page, const Rect& box, char digit, bool selected, bool edited) {
    const float s = page.s;
    page.surface.fill(box, edited ? colour::kYellow : selected ? colour::kGrey : colour::kDarkGrey);
    // The inner fill leaves a rim one unit thick in the colour of the first.
    page.surface.fill(box.inset(s), edited ? colour::kDarkYellow : colour::kBlack);
    draw_label(page.surface, box.x + (digit == '1' ? 2 : 1) * s, box.y + 4 * s,
               edited     ? colour::kYellow
               : selected ? colour::kCyan
                          : colour::kWhite,
               {&digit, 1}, 2 * s);
    if (edited && page.cursor_on) draw_edit_arrows(page, box);
}

// The six boxes are 18 units wide and 20 apart. They start 130 units from the panel's right side,
// so the last ends 12 units short of it.
void draw_seed_row(const Page& page, const RunSetup& setup, float top) {
    const float s = page.s;
    const Row row = row_of(setup, RunSetup::kSeed, page.surface.icons);
    const float y = top + 10 * s;
    const float text_x = page.label_x() + page.icon_column;
    const float digits_x = page.box.right() - 130 * s;

    if (row.selected) page.surface.fill(row_band(page.box, top + s, 32, s), colour::kSelectionBar);
    // While a digit is edited, its arrows take the place of the row's cursor.
    if (row.selected && !setup.editing) page.draw_cursor(y);
    draw_icon(page.surface, page.label_x(), y, s, row.icon);
    // The label shrinks first and is cut only if it is still too wide, so it cannot run into the
    // digits.
    const float scale = fitting_scale(row.label, digits_x - text_x, s);
    draw_label(page.surface, text_x, y + std::floor(centring_drop(s, scale)),
               row.selected ? colour::kYellow : colour::kWhite, shortened(row.label, digits_x - text_x, scale), scale);

    // The remainder and the zero padding give exactly kSeedDigits characters, which the loop
    // relies on: 42 becomes "000042" and 1234567 becomes "234567".
    const std::string digits = base::format("%06u", setup.seed % kSeedCount);
    for (int i = 0; i < kSeedDigits; ++i)
        draw_digit(page, {digits_x + 20 * i * s, top + 3 * s, 18 * s, 22 * s}, digits[i], row.selected,
                   setup.editing && setup.cursor == i);
}

}  // namespace

float RunSetup::draw(const Surface& surface) {
    // Counted here and not in draw_page, which may run at several trial scales in one refresh and
    // must blink alike in all of them.
    ++frames;
    const float scale = fit_scale(surface, [&](float s) { draw_page(surface, s); });
    draw_page(surface, scale);
    return scale;
}

void RunSetup::draw_page(const Surface& surface, float s) const {
    const Id help = editing ? Id::RUN_KEYS_DIGIT : row == kSeed ? Id::RUN_KEYS_SEED : Id::RUN_KEYS;
    const float width = std::min(240 * s, surface.width - 4 * s);
    // Wrapped before the page is made, because the panel's height depends on the number of lines.
    // The 12 units are the margin that draw_footer also keeps.
    const Lines hints = wrap_footer(lang::tr(help), width - 12 * s, s);

    Page page(surface, s, width, 159 * s + footer_height(hints, s));
    page.cursor_on = blink_on(frames);
    page.draw_frame(colour::kBlack, lang::tr(Id::MODE_ZANTHOR_RUN), hints);
    const float seed_top = page.box.y + 29 * s;
    draw_seed_row(page, *this, seed_top);
    // The seed has its own taller row above, so the form's rows count from NEW SEED as 0, which
    // makes START row 3.
    for (int index = kNewSeed; index < kRowCount; ++index)
        page.draw_form_row(seed_top + 34 * s, index - kNewSeed, kStart - kNewSeed, row_of(*this, index, surface.icons));
}

}  // namespace ui
