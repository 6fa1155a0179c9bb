/*
 * Builds and serves one table of glyphs, made from a set of 8 x 8 letters on first use and
 * replaced whole by `build_glyphs`. The letters go in first, then Cyrillic capitals, accented
 * capitals, the inverted marks and the wide glyphs; the later kinds are drawn from earlier ones,
 * so that order matters. Lookups turn a code point into an index and the index into a glyph, and
 * the width functions add up the advances of folded text.
 */
#include "text/glyphs.h"

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <vector>

#include "text/letter_shapes.h"
#include "text/tables.h"

namespace text {
namespace {

// `index` can give several code points the same glyph, so it may hold more entries than `glyphs`.
struct GlyphTable {
    Letters letters;
    std::vector<Glyph> glyphs;  ///< the letters first, in character order
    std::unordered_map<char32_t, int> index;
    int generation = 0;
};

enum class Place { Above, BelowMiddle, BelowRight, Across };

/// A diacritic, five columns wide with bit 4 leftmost, and the capitals that it makes out of which letters.
struct Accent {
    std::array<u8, 2> rows;
    Place place;
    // Runs parallel to `from`: the letter at a position here is built from the one at the same
    // position there.
    std::u32string_view made;
    std::u32string_view from;
};

constexpr Accent kAccents[]{
    {{0b01100, 0b00110}, Place::Above, U"ÀÈÌÒÙ", U"AEIOU"},
    {{0b00110, 0b01100}, Place::Above, U"ÁÉÍÓÚÝĆŃŚŹ", U"AEIOUYCNSZ"},
    {{0b01110, 0b10001}, Place::Above, U"ÂÊÎÔÛ", U"AEIOU"},
    {{0b01101, 0b10110}, Place::Above, U"ÃÑÕ", U"ANO"},
    {{0b00000, 0b11011}, Place::Above, U"ÄËÏÖÜŸ", U"AEIOUY"},
    {{0b00000, 0b00110}, Place::Above, U"İŻ", U"IZ"},
    {{0b01110, 0b01010}, Place::Above, U"Å", U"A"},
    {{0b10001, 0b01110}, Place::Above, U"ĞЙ", U"GИ"},
    {{0b01010, 0b00100}, Place::Above, U"ČŠŽ", U"CSZ"},
    {{0b00100, 0b01100}, Place::BelowMiddle, U"ÇŞ", U"CS"},
    {{0b00010, 0b00011}, Place::BelowRight, U"ĄĘ", U"AE"},
    {{0b00110, 0b11000}, Place::Across, U"Ł", U"L"},
};

// A glyph without ink keeps its default bounds, where `right` is below `left`. A row of 0x7C00 has
// one clear bit on the left and ten on the right, so `left` is 1 and `right` is 15 - 10 = 5.
void measure_ink(Glyph& glyph) {
    u16 columns = 0;
    for (int row = 0; row < kGlyphSize; ++row) {
        if (glyph.rows[row] == 0) continue;
        if (columns == 0) glyph.top = static_cast<s8>(row - kGlyphRise);
        glyph.bottom = static_cast<s8>(row - kGlyphRise);
        columns |= glyph.rows[row];
    }
    if (columns == 0) return;
    glyph.left = static_cast<s8>(std::countl_zero(columns));
    glyph.right = static_cast<s8>(kGlyphSize - 1 - std::countr_zero(columns));
}

// The shift moves a letter's bit 7 to bit 15, the leftmost column, and its first row lands on the
// text's y.
Glyph narrow_glyph(const Letter& letter) {
    Glyph glyph;
    for (std::size_t row = 0; row < letter.size(); ++row)
        glyph.rows[kGlyphRise + row] = static_cast<u16>(letter[row] << 8);
    return glyph;
}

// Centres the shape in the 16 rows: one of 12 rows would start at row 2.
Glyph wide_glyph(const tables::WideGlyph& shape) {
    Glyph glyph;
    glyph.advance = kWideAdvance;
    std::ranges::copy(shape.rows, glyph.rows.begin() + (kGlyphSize - shape.rows.size()) / 2);
    return glyph;
}

// Needs the measured bounds of `glyph`. Over ink in columns 1 to 5, `left` is (1 + 5 + 1 - 5) / 2
// = 1 and the shift is 10, which takes the accent's bit 4 to bit 14, column 1. Above, starting
// three rows higher fits the accent's two rows and leaves one blank row under them.
Glyph with_accent(Glyph glyph, const Accent& accent) {
    constexpr int kWidth = 5;
    int left = (glyph.left + glyph.right + 1 - kWidth) / 2;
    int top = glyph.bottom + 1;
    switch (accent.place) {
        case Place::Above: top = glyph.top - 3; break;
        case Place::BelowMiddle: break;
        case Place::BelowRight: left = glyph.right + 1 - kWidth; break;
        case Place::Across:
            left = glyph.left - 1;
            top = glyph.top + 2;
            break;
    }
    // `left` is held at 0 or more, as a larger shift would push the accent's leftmost bit out of
    // the 16-bit row.
    const int shift = kGlyphSize - kWidth - std::max(left, 0);
    for (int row = 0; row < 2; ++row) glyph.rows[kGlyphRise + top + row] |= static_cast<u16>(accent.rows[row] << shift);
    return glyph;
}

/// Turned by half a turn within its inked area, as Spanish opens a question.
Glyph upside_down(const Glyph& source) {
    // Each pixel is mirrored about the centre of the ink, so the bounds stay the same: with ink in
    // columns 1 to 5, column 1 goes to 5 and column 2 to 4.
    Glyph glyph;
    // NOLINTBEGIN(bugprone-signed-char-misuse): the inked bounds are signed bytes, widened with their sign
    for (int y = source.top; y <= source.bottom; ++y)
        for (int x = source.left; x <= source.right; ++x)
            if (source.rows[kGlyphRise + y] & 0x8000 >> x)
                glyph.rows[kGlyphRise + source.top + source.bottom - y] |=
                    static_cast<u16>(0x8000 >> (source.left + source.right - x));
    // NOLINTEND(bugprone-signed-char-misuse)
    return glyph;
}

GlyphTable make_table(const Letters& letters, int generation) {
    GlyphTable table{letters, {}, {}, generation};
    const auto add = [&](char32_t code, Glyph glyph) {
        measure_ink(glyph);
        // The first glyph for a code point wins. A duplicate is not pushed either, which keeps the
        // indices in step with the vector.
        if (table.index.emplace(code, static_cast<int>(table.glyphs.size())).second) table.glyphs.push_back(glyph);
    };
    // The code point must already be in the table, since `[]` would enter an unknown one as index
    // 0. The glyph is returned as a copy, because `add` may move the vector's contents.
    const auto made = [&](char32_t code) { return table.glyphs[table.index[code]]; };

    for (char32_t code = kFirstLetter; code <= kLastLetter; ++code) {
        add(code, narrow_glyph(letters[code - kFirstLetter]));
        // An alias, not a second glyph: 'A' (0x41) and 0xE041 both lead to index 33.
        table.index.emplace(kOwnLetter | code, static_cast<int>(code - kFirstLetter));
    }
    // The second row of "H" crosses just its two stems. Thin stems ink two pixels there, so more
    // than two means bold letters, and the Cyrillic capitals follow suit.
    const bool bold = std::popcount(letters[U'H' - kFirstLetter][1]) > 2;
    for (const shapes::Capital& capital : shapes::kCyrillic)
        add(capital.code, narrow_glyph(bold ? capital.bold : capital.thin));
    for (const Accent& accent : kAccents)
        for (std::size_t i = 0; i < accent.made.size(); ++i)
            add(accent.made[i], with_accent(made(accent.from[i]), accent));
    add(U'¿', upside_down(made(U'?')));
    add(U'¡', upside_down(made(U'!')));
    for (const tables::WideGlyph& shape : tables::kWideGlyphs) add(shape.code, wide_glyph(shape));
    return table;
}

GlyphTable& table() {
    static GlyphTable instance = make_table(built_in_letters(), 1);
    return instance;
}

}  // namespace

const Letters& built_in_letters() {
    static const Letters letters = [] {
        Letters cells{};
        // The shift by 2 moves five columns from bits 4-0 to bits 6-2, which leaves the leftmost
        // column blank.
        for (std::size_t i = 0; i < cells.size(); ++i)
            std::ranges::transform(shapes::kAscii[i], cells[i].begin(),
                                   [](u8 row) { return static_cast<u8>(row << 2); });
        return cells;
    }();
    return letters;
}

// The new table is complete before it replaces the old one, so `letters` may be
// `current_letters()` itself. References obtained from `glyph` do not survive the call.
void build_glyphs(const Letters& letters) { table() = make_table(letters, table().generation + 1); }

const Letters& current_letters() { return table().letters; }

int glyph_generation() { return table().generation; }

int glyph_count() { return static_cast<int>(table().glyphs.size()); }

int find_glyph(char32_t code) {
    // `make_table` adds these letters first and in order, so their index needs no lookup.
    if (code >= kFirstLetter && code <= kLastLetter) return static_cast<int>(code - kFirstLetter);
    const auto found = table().index.find(code);
    return found == table().index.end() ? -1 : found->second;
}

int glyph_or_question_mark(char32_t code) {
    const int index = find_glyph(code);
    // "?" is itself one of the letters, so the result is a valid index for any code point.
    return index >= 0 ? index : find_glyph(U'?');
}

const Glyph& glyph(int index) { return table().glyphs[index]; }

bool is_wide_glyph(int index) { return index >= 0 && index < glyph_count() && glyph(index).advance == kWideAdvance; }

bool has_wide_glyph(std::string_view utf8) {
    bool found = false;
    for_each_folded(utf8, [&](char32_t code) { found = found || is_wide_glyph(find_glyph(code)); });
    return found;
}

float text_width(std::string_view utf8, float scale) {
    int width = 0;
    for_each_folded(utf8, [&](char32_t code) { width += glyph(glyph_or_question_mark(code)).advance; });
    return static_cast<float>(width) * scale;
}

int text_cells(std::string_view utf8) {
    // Two narrow glyphs and a wide one make 9 + 9 + 13 = 31, and (31 + 8) / 9 gives 4 cells.
    return (static_cast<int>(text_width(utf8, 1)) + kNarrowAdvance - 1) / kNarrowAdvance;
}

}  // namespace text
