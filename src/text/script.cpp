/*
 * Picks the script for an image and turns one of its texts into lines of placed glyphs. The text
 * is the current language's translation or, failing that, the image's tiles read back as
 * characters; both then go through the same folding and layout. The language is read on each call,
 * so earlier lines go stale when it changes.
 */
#include "text/script.h"

#include <algorithm>
#include <string>

#include "base/strings.h"
#include "text/glyphs.h"
#include "text/tables.h"

namespace text {
namespace {

std::string stored_text(const ScriptText& entry, ByteSpan stored) {
    std::string english;
    for (std::size_t row = 0; row < entry.rows; ++row) {
        std::string line;
        // Tile 0xB0 reads as a space and 0xB1 as '!'.
        for (const u8 tile : stored.subspan(row * entry.columns, entry.columns))
            line += static_cast<char>(tile - kBlankTile + ' ');
        if (!base::trim(line).empty()) english.append(english.empty() ? "" : "\n").append(base::trim(line));
    }
    return english;
}

CellLine lay_out(std::string_view utf8, int columns) {
    CellLine line;
    int pen = 0;
    for_each_folded(utf8, [&](char32_t code) {
        const int column = pen;
        pen += is_wide_glyph(find_glyph(code)) ? 2 : 1;
        // The pen has moved already, so nothing follows a glyph that was cut: with 10 columns, a
        // wide glyph at column 9 takes the pen to 11, and a narrow one after it stays out too.
        if (pen > columns) return;
        line.width = pen;
        if (code != U' ') line.glyphs.push_back({column, code <= kLastLetter ? kOwnLetter | code : code});
    });
    return line;
}

}  // namespace

const Script* find_script(std::string_view image_sha1) {
    const auto found = std::ranges::find(tables::kScripts, image_sha1, &Script::sha1);
    return found == tables::kScripts.end() ? nullptr : &*found;
}

std::vector<CellLine> script_lines(const ScriptText& entry, ByteSpan stored) {
    const lang::Language language = lang::current();
    const char* translation = language == lang::kPseudo ? nullptr : entry.translations[language];
    std::string whole = translation ? translation : stored_text(entry, stored);
    if (language == lang::kPseudo) whole = lang::pseudo_translate(whole);

    std::vector<CellLine> lines;
    for (const std::string_view line : base::split(whole, '\n'))
        if (lines.size() < entry.rows) lines.push_back(lay_out(line, entry.columns));
    return lines;
}

}  // namespace text
