#pragma once

#include <array>
#include <string_view>

#include "base/types.h"
#include "text/unicode.h"

// The glyph table of the interface font. It is valid from the start, with the built-in letters. Any thread may read
// it; `build_glyphs` belongs to the main thread and must wait until the build worker is idle.
namespace text {

inline constexpr char32_t kFirstLetter = 32;
inline constexpr char32_t kLastLetter = 126;

/// An 8 x 8 character, one byte a row, bit 7 leftmost.
using Letter = std::array<u8, 8>;
using Letters = std::array<Letter, kLastLetter - kFirstLetter + 1>;

inline constexpr int kGlyphSize = 16;
inline constexpr int kGlyphRise = 4;      ///< a glyph starts this far above the text's y, which leaves room for accents
inline constexpr int kNarrowAdvance = 9;  ///< advances include the blank column
inline constexpr int kWideAdvance = 13;

struct Glyph {
    std::array<u16, kGlyphSize> rows{};  ///< bit 15 leftmost
    u8 advance = kNarrowAdvance;
    /// The inked columns and rows, inclusive; rows count from the text's y. No ink when `right` < `left`.
    s8 left = 0, right = -1, top = 0, bottom = -1;
};

/// The canvas draws ASCII in the game's message font, which stands higher than this one. A text that mixes ASCII with
/// other letters asks for `kOwnLetter | c` instead, so that all of it comes from this table and shares a baseline.
inline constexpr char32_t kOwnLetter = 0xE000;

/// The program's own 5 x 7 letters.
const Letters& built_in_letters();

/// Rebuilds the table around these letters, deriving the accented capitals from them, and raises the generation.
void build_glyphs(const Letters& letters);

/// The letters of the last `build_glyphs`.
const Letters& current_letters();

int glyph_generation();
int glyph_count();

/// The index of a folded code point's glyph, or -1.
int find_glyph(char32_t code);

/// The same, but a code point without a glyph gets that of "?".
int glyph_or_question_mark(char32_t code);

/// `index` must be below `glyph_count()`.
const Glyph& glyph(int index);

/// False for any index out of range.
bool is_wide_glyph(int index);
bool has_wide_glyph(std::string_view utf8);

/// The sum of the advances, so with the blank column after the last glyph.
float text_width(std::string_view utf8, float scale);

/// The width in narrow glyphs, rounded up.
int text_cells(std::string_view utf8);

}  // namespace text
