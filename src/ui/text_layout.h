#pragma once

#include <string>
#include <string_view>
#include <vector>

// Measuring and wrapping. Widths are ink widths in window pixels at the given scale.
namespace ui {

using Lines = std::vector<std::string>;

/// The text's width without the blank column after its last glyph.
float ink_width(std::string_view text, float scale);

/// The largest scale from `scale` down, in whole steps, at which the text is at most `width` wide; at least 1.
float fitting_scale(std::string_view text, float width, float scale);

/// The text itself when it fits, else as much of it as fits before "...".
std::string shortened(std::string_view text, float width, float scale);

/// Breaks at blanks and between CJK characters, but never before closing punctuation or after an opening bracket. A
/// word too long for a line is cut, after a path separator where it has one.
Lines wrap_text(std::string_view text, float width, float scale);

/// Packs hints, which two or more blanks separate, into lines. A hint too long for a line is wrapped into lines of
/// even length, with its parentheses kept whole.
Lines wrap_footer(std::string_view text, float width, float scale);

/// The tight box around a text's ink, relative to its origin.
struct TextBox {
    float scale = 1;
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    float pen = 0;

    bool empty() const { return max_x < min_x; }
};

/// Widens the box by the glyph of one folded code point, and advances its pen.
void glyph_box(TextBox& box, char32_t code);

TextBox text_box(std::string_view text, float scale);

}  // namespace ui
