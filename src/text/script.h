#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "text/lang.h"

// The translations of one image's own texts, and what the message window and the ending share.
namespace text {

/// The game's font tiles: the blank, then the characters 33 to 95.
inline constexpr u8 kBlankTile = 0xB0;

/// A text as the image stores it: a grid of tile numbers without control codes.
struct ScriptText {
    u32 offset;
    u8 columns;
    u8 rows;
    /// Lines are separated by '\n'. Null for English, which the image holds, and where a translation is missing.
    std::array<const char*, lang::kLanguageCount> translations;
};

struct Script {
    std::string_view sha1;
    std::span<const ScriptText> messages;  ///< message 1 first; a byte a cell
    std::span<const ScriptText> ending;    ///< one row each, the top one first; a name-table word a cell
};

/// Null for an image whose texts are not known, which must then be left as they are.
const Script* find_script(std::string_view image_sha1);

struct CellGlyph {
    int column;
    char32_t code;
};

/// One line of text on the grid of 8-pixel cells. A wide glyph takes two cells; blanks are left out.
struct CellLine {
    std::vector<CellGlyph> glyphs;
    int width = 0;
};

/// The lines of a text in the current language, each cut off after `entry.columns` cells. `stored` is the image's own
/// tile numbers, which serve for English, the pseudo-language and a missing translation.
std::vector<CellLine> script_lines(const ScriptText& entry, ByteSpan stored);

}  // namespace text
