/*
 * Lays out the window's own screens and notices from wrapped, centred lines of text, panels and a
 * button. Each drawing function derives a whole-number unit from the window's size and measures
 * everything in it, so the layouts follow the window and not the game's picture. Blocks whose
 * lower end is fixed are wrapped first and stacked upwards, each returning the y where the next
 * one above may end. Nothing is kept between calls: progress, hovering and texts come in as
 * arguments.
 */
#include "ui/shell_screens.h"

#include <algorithm>

#include "base/strings.h"
#include "text/lang.h"
#include "ui/widgets.h"

namespace ui {
namespace {

constexpr u32 kTranslucentBlack = 0x000000C0;
constexpr float kLinePitch = 14;  // units: room for accents and wide glyphs

// The tighter direction decides: 1280 by 720 gives min(2.4, 4), so 2. Smaller windows than 320 by
// 300 still get 1.
float page_unit(const Surface& surface) {
    return std::max(1.0f, std::floor(std::min(surface.height / 300, surface.width / 320)));
}

// Leaves 12 units free at either side.
Lines wrap_to_window(const Surface& surface, std::string_view text, float u) {
    return wrap_text(text, surface.width - 24 * u, u);
}

/// Returns the y of the line after the last.
float draw_lines(const Surface& surface, float y, u32 colour, const Lines& lines, float u) {
    for (const std::string& line : lines) {
        draw_centred(surface, 0, surface.width, 0, y, colour, line, u);
        y += kLinePitch * u;
    }
    return y;
}

/// The same, upwards from `bottom`. Returns the y of the first line.
float draw_lines_above(const Surface& surface, float bottom, u32 colour, std::string_view text, float u) {
    const Lines lines = wrap_to_window(surface, text, u);
    // The number of lines must be known before the top is: three lines at a unit of 2 start 84
    // pixels above `bottom`.
    const float top = bottom - lines.size() * kLinePitch * u;
    draw_lines(surface, top, colour, lines, u);
    return top;
}

}  // namespace

// The lower limit of 1.5 rounds up to 2, so the result is 2, 3 or 4; a height of 1080 gives 3.
float notice_unit(const Surface& surface) { return std::round(std::clamp(surface.height / 360, 1.5f, 4.0f)); }

Rect draw_rom_choice(const Surface& surface, std::string_view game_name, bool hovered) {
    const float u = page_unit(surface);
    const float middle = snap(surface.height / 2, u);
    // Built from the bottom up, so a translation that needs more lines pushes the texts above it
    // higher and never reaches the button, which starts 8 units below this block.
    float top = draw_lines_above(surface, middle + 14 * u, colour::kGrey, lang::tr(lang::Id::ROM_DROP), u);
    top = draw_lines_above(surface, top - 4 * u, colour::kWhite, lang::tr(lang::Id::ROM_NEEDED), u);
    // The name is tried at three times the text's size; draw_centred shrinks a long one.
    draw_centred(surface, 0, surface.width, 0, top - 44 * u, colour::kYellow, game_name, 3 * u);
    return draw_button(surface, surface.width / 2, surface.height / 2 + 22 * u, u, lang::tr(lang::Id::ROM_OPEN),
                       hovered);
}

void draw_making_screen(const Surface& surface, float fraction, int seconds, bool once) {
    const float u = page_unit(surface);
    const float width = snap(std::min(240 * u, surface.width - 16 * u), u);
    const Rect bar{snap((surface.width - width) / 2, u), snap(surface.height / 2, u), width, 18 * u};
    float top = bar.y - 8 * u;
    // The extra text sits next to the bar, and the main one moves up to make room for it.
    if (once) top = draw_lines_above(surface, top, colour::kGrey, lang::tr(lang::Id::PACK_ONCE), u);
    draw_lines_above(surface, top, colour::kYellow, lang::tr(lang::Id::PACK_MAKING), u);

    draw_panel(surface, bar, u);
    // The panel's rings take 3 units, so 2 units of its interior stay visible around the filling.
    Rect filled = bar.inset(5 * u);
    // Snapping makes the bar grow by whole units. `fraction` is expected from 0 to 1, as nothing
    // here limits it.
    filled.w = snap(filled.w * fraction, u);
    surface.fill(filled, colour::kCyan);
    // The cast cuts off, so 0.999 still reads 99%. 75 seconds read 1:15.
    const std::string figures =
        base::format("%d%%   %d:%02d", static_cast<int>(fraction * 100), seconds / 60, seconds % 60);
    draw_lines(surface, bar.bottom() + 10 * u, colour::kWhite, {figures}, u);
}

void draw_window_notice(const Surface& surface, std::string_view text) {
    const float u = page_unit(surface);
    const Lines lines = wrap_to_window(surface, text, u);
    float width = 0;
    // The widest line sets the width, with 8 units beside it at either side.
    for (const std::string& line : lines) width = std::max(width, ink_width(line, u) + 16 * u);
    // The 6 units are the space above the first line. Two lines at a unit of 2 give 68 pixels.
    const float height = (lines.size() * kLinePitch + 6) * u;
    const Rect box{snap((surface.width - width) / 2, u), snap(surface.height - height - 16 * u, u), width, height};
    surface.fill(box, kTranslucentBlack);
    draw_lines(surface, box.y + 6 * u, colour::kWhite, lines, u);
}

void draw_frame_rate(const Surface& surface, int pictures_a_second) {
    const float u = page_unit(surface);
    const std::string text = base::format("%d FPS", pictures_a_second);
    // The bottom left corner, the only one that the HUD leaves free.
    draw_shadowed(surface, 5 * u, surface.height - 13 * u, colour::kWhite, text, u, u);
}

}  // namespace ui
