/*
 * Measures text and breaks it into lines by real glyph widths. Text is decoded to code points and
 * grouped into units that must not be split, and these are then packed greedily into lines; a unit
 * is cut only when it is wider than a whole line. Footers add two steps around that: hints are
 * first packed whole, then one that is still too wide is wrapped again at the narrowest width that
 * needs no more lines. Widths and scales must be in the same window pixels throughout. No state is
 * kept between calls, apart from two switches that are read in the footer code.
 */
#include "ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/numbers.h"
#include "base/strings.h"
#include "base/switch.h"
#include "text/glyphs.h"
#include "text/unicode.h"

namespace ui {
namespace {

// A text beginning with 1 makes wrap_hint keep its first wrapping, without evening the lines.
const base::Switch kFootEvenOld{"VO_FOOT_EVEN_OLD"};
// A text beginning with 1 makes wrap_footer leave a hint that is too long on one line.
const base::Switch kFootWrapOld{"VO_FOOT_WRAP_OLD"};

using Codes = std::u32string;

// Closing marks, small kana and the long vowel mark; wrap_units joins each to the unit before it.
constexpr std::u32string_view kNoLineStart =
    U"、。，．・：；？！）」』】〕ー…～々｣ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ";
constexpr std::u32string_view kOpeningBrackets = U"「『【〔（｢";
constexpr char32_t kProtectedBlank = U'\u00A0';  // as wide as a blank

bool is_one_of(std::u32string_view set, char32_t code) { return set.find(code) != std::u32string_view::npos; }

/// Korean is left out: it has blanks, and breaks only there.
bool breaks_anywhere(char32_t code) {
    using base::within;
    // The hole at 0x3130 takes out the Hangul compatibility letters. Hangul syllables start at
    // 0xAC00, between the ranges.
    return (within(code, 0x2E80, 0x9FFF) && !within(code, 0x3130, 0x318F)) || within(code, 0xF900, 0xFAFF) ||
           within(code, 0xFF00, 0xFFEF);
}

float width_of(std::u32string_view codes, float scale) { return ink_width(text::encode(codes), scale); }

/// The pieces that a line break may not fall into; each blank is one.
std::vector<Codes> wrap_units(std::string_view utf8) {
    std::vector<Codes> units;
    Codes pending;  // opening brackets, which join the next unit
    bool in_word = false;
    for (const char32_t code : text::decode(utf8)) {
        // Cleared for every code point and set again only by the last branch, so a blank, a
        // bracket or a closing mark ends the word: "ab、c" gives "ab、" and "c".
        const bool was_in_word = std::exchange(in_word, false);
        if (code == U' ') {
            if (!pending.empty()) units.push_back(std::exchange(pending, {}));
            units.emplace_back(U" ");
        } else if (is_one_of(kNoLineStart, code) && !units.empty() && units.back() != U" " && pending.empty()) {
            units.back() += code;
        } else if (is_one_of(kOpeningBrackets, code)) {
            pending += code;
        } else {
            in_word = !breaks_anywhere(code);
            // A new unit starts with the waiting brackets, so 「東京」 gives 「東 and 京」. When a word
            // goes on, nothing can be waiting, because a bracket would have ended the word.
            if (!in_word || !was_in_word) units.push_back(std::exchange(pending, {}));
            units.back() += code;
        }
    }
    // Brackets at the very end have nothing to join and form a unit of their own.
    if (!pending.empty()) units.push_back(pending);
    return units;
}

/// How many code points fit; at least one.
std::size_t fitting_length(std::u32string_view codes, float width, float scale) {
    // Starting at one, even where that is too wide, guarantees that the cutting loop in wrap_text
    // advances.
    std::size_t length = 1;
    while (length < codes.size() && width_of(codes.substr(0, length + 1), scale) <= width) ++length;
    return length;
}

// Expects a line that is not empty. The last step moves the cut back while the next line would
// begin with a forbidden mark, but never below 1.
std::size_t cut_position(const Codes& line, float width, float scale) {
    std::size_t cut = fitting_length(line, width, scale);
    // Searches only the part that fits and cuts behind the separator: if 7 code points of
    // "saves/slot" fit, the cut is 6.
    if (const std::size_t separator = line.find_last_of(U"/\\", cut - 1); separator != Codes::npos) cut = separator + 1;
    while (cut > 1 && cut < line.size() && is_one_of(kNoLineStart, line[cut])) --cut;
    return cut;
}

void emit(Lines& lines, std::u32string_view line) {
    // Blanks at the end are dropped. With nothing but blanks, npos + 1 wraps to 0 and the line is
    // empty.
    lines.push_back(text::encode(line.substr(0, line.find_last_not_of(U' ') + 1)));
}

Lines pack_hints(std::string_view text, float width, float scale) {
    Lines lines;
    for (text = base::trim(text); !text.empty();) {
        // Without two blanks in a row, the whole rest is one hint. Trimming the rest lets three or
        // more blanks separate as two do.
        const std::string hint{text.substr(0, text.find("  "))};
        text = base::trim(text.substr(hint.size()));
        // Hints are joined only if the result fits, so a line that is too wide holds a single
        // hint.
        if (!lines.empty() && ink_width(lines.back() + "  " + hint, scale) <= width) {
            lines.back() += "  " + hint;
        } else {
            lines.push_back(hint);
        }
    }
    return lines;
}

// A protected blank counts as part of a word in wrap_units, so "(A or B)" stays together. Depth
// handles nesting, and a stray closing parenthesis is ignored.
std::string protect_parentheses(std::string_view hint) {
    Codes codes = text::decode(hint);
    int depth = 0;
    for (char32_t& code : codes) {
        if (code == U'(') ++depth;
        if (code == U')' && depth > 0) --depth;
        if (code == U' ' && depth > 0) code = kProtectedBlank;
    }
    return text::encode(codes);
}

// Must follow the last wrapping, or the parentheses could be broken again.
std::string unprotect(std::string_view line) {
    Codes codes = text::decode(line);
    std::ranges::replace(codes, kProtectedBlank, U' ');
    return text::encode(codes);
}

/// The smallest width that needs no more than `line_count` lines, short of cutting a word that `width` keeps whole.
float even_width(std::string_view hint, std::size_t line_count, float width, float scale) {
    float too_narrow = 0;
    // One pixel less than the widest unit, so that the unit's own width can still be chosen. A
    // unit as wide as the line or wider leaves nothing to search.
    for (const Codes& unit : wrap_units(hint)) too_narrow = std::max(too_narrow, width_of(unit, scale) - 1);
    // Halves the gap while `width` always meets the line count and `too_narrow` is taken not to,
    // until they are within a pixel.
    while (width - too_narrow > 1) {
        // Rounding down could fall below a fractional lower end: between 99.2 and 100.5 it gives
        // 99, so 100.2 is tried instead.
        const float middle = std::max(std::floor((too_narrow + width) / 2), too_narrow + 1);
        (wrap_text(hint, middle, scale).size() <= line_count ? width : too_narrow) = middle;
    }
    return width;
}

Lines wrap_hint(std::string_view hint, float width, float scale) {
    const std::string guarded = protect_parentheses(hint);
    Lines lines = wrap_text(guarded, width, scale);
    if (lines.size() > 1 && !kFootEvenOld.text().starts_with('1'))
        lines = wrap_text(guarded, even_width(guarded, lines.size(), width, scale), scale);
    std::ranges::transform(lines, lines.begin(), unprotect);
    return lines;
}

}  // namespace

float ink_width(std::string_view text, float scale) { return text::text_width(text, scale) - scale; }

float fitting_scale(std::string_view text, float width, float scale) {
    while (scale > 1 && ink_width(text, scale) > width) --scale;
    return scale;
}

std::string shortened(std::string_view text, float width, float scale) {
    if (text.empty() || ink_width(text, scale) <= width) return std::string(text);
    const Codes codes = text::decode(text);
    // The dots are paid for first. At least one code point is kept, so the result can exceed a
    // very small width.
    return text::encode(codes.substr(0, fitting_length(codes, width - text::text_width("...", scale), scale))) + "...";
}

Lines wrap_text(std::string_view text, float width, float scale) {
    Lines lines;
    Codes line;
    for (const Codes& unit : wrap_units(text)) {
        // Blanks never begin a line. Behind a word they are kept for the next unit, and emit drops
        // them if the line ends there.
        if (unit == U" ") {
            if (!line.empty()) line += unit;
            continue;
        }
        if (!line.empty() && width_of(line + unit, scale) > width) emit(lines, std::exchange(line, {}));
        line += unit;
        // Runs only for a unit that is too wide by itself. What is left after the last cut stays
        // in `line`, and later units may join it.
        while (!line.empty() && width_of(line, scale) > width) {
            const std::size_t cut = cut_position(line, width, scale);
            emit(lines, line.substr(0, cut));
            line.erase(0, cut);
        }
    }
    if (!line.empty()) emit(lines, line);
    return lines;
}

Lines wrap_footer(std::string_view text, float width, float scale) {
    Lines lines;
    for (const std::string& packed : pack_hints(text, width, scale)) {
        if (ink_width(packed, scale) <= width || kFootWrapOld.text().starts_with('1')) {
            lines.push_back(packed);
        } else {
            std::ranges::move(wrap_hint(packed, width, scale), std::back_inserter(lines));
        }
    }
    return lines;
}

void glyph_box(TextBox& box, char32_t code) {
    const text::Glyph& glyph = text::glyph(text::glyph_or_question_mark(code));
    // Both edges are inclusive, hence the + 1 below. A glyph whose right is less than its left has
    // no ink and only moves the pen.
    if (glyph.right >= glyph.left) {
        box.min_x = std::min(box.min_x, box.pen + glyph.left * box.scale);
        box.max_x = std::max(box.max_x, box.pen + (glyph.right + 1) * box.scale);
        box.min_y = std::min(box.min_y, glyph.top * box.scale);
        box.max_y = std::max(box.max_y, (glyph.bottom + 1) * box.scale);
    }
    box.pen += glyph.advance * box.scale;
}

TextBox text_box(std::string_view text, float scale) {
    // The box starts inside out, so a text without ink leaves it empty() and the first inked glyph
    // sets all four sides.
    TextBox box{scale};
    text::for_each_folded(text, [&](char32_t code) { glyph_box(box, code); });
    return box;
}

}  // namespace ui
