/*
 * Unpacks the game's font from the ROM and draws lines of text pixel by pixel. Both sources of
 * letters end up as an `Ink`, so one routine clips and paints them: ASCII letters come from the
 * unpacked font, other characters from the glyph table, and what has no glyph becomes a question
 * mark.
 */
#include "render/finish/lettering.h"

#include "base/bytes.h"
#include "text/glyphs.h"

namespace render {
namespace {

int advance(int glyph) { return text::is_wide_glyph(glyph) ? 12 : 8; }

bool is_ascii_letter(char32_t code) { return code >= text::kFirstLetter && code <= text::kLastLetter; }

}  // namespace

std::optional<RomFont> unpack_rom_font(ByteSpan rom) {
    constexpr u32 kPackedFont = 0x172B1;
    base::Reader packed{rom, kPackedFont};
    RomFont font{};
    // The ink is colour index 1: set in the first bit plane and in none of the others.
    for (int plane = 0; plane < 4; ++plane) {
        std::size_t row = 0;
        // A control byte of 0 ends a plane. The limit stops the loop on data that lacks one.
        for (int controls = 0; controls < 4096; ++controls) {
            const u8 control = packed.read<u8>();
            if (control == 0) break;
            // With the top bit set, the low seven bits count bytes to copy: 0x83 takes the next
            // three. Otherwise one byte is repeated: 0x03 0xFF gives three rows of 0xFF.
            const bool literal = control & 0x80;
            const u8 repeated = literal ? 0 : packed.read<u8>();
            for (int count = control & 0x7F; count > 0; --count, ++row) {
                const u8 bits = literal ? packed.read<u8>() : repeated;
                // Rows beyond the font are read but dropped, which keeps the reader in step for
                // the next plane.
                if (row < font.size()) font[row] = plane == 0 ? bits : font[row] & ~bits;
            }
        }
    }
    return packed.ok() ? std::optional{font} : std::nullopt;
}

Ink Ink::of_tile(const u8* rows) {
    Ink ink;
    for (int row = 0; row < 8; ++row) ink.rows[row] = static_cast<u16>(rows[row] << 8);
    return ink;
}

std::optional<Ink> font_letter(const RomFont* font, char32_t code) {
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    if (!font || code <= ' ' || code > '_') return {};
    // 'A' is 33 places after the blank, so its eight rows start at 264.
    return Ink::of_tile(&(*font)[(code - ' ') * 8]);
}

int text_width(std::string_view utf8) {
    int width = 0;
    text::for_each_folded(utf8, [&](char32_t code) { width += advance(text::find_glyph(code)); });
    return width;
}

void draw_line(Build& build, std::string_view utf8, int x, int y, u32 word, int clip_left, int clip_right) {
    const auto draw = [&](const Ink& ink, int top) {
        ink.for_each_pixel([&](int column, int row) {
            if (x + column >= clip_left && x + column < clip_right)
                build.canvas.put_game_pixel(x + column, top + row, word);
        });
    };
    text::for_each_folded(utf8, [&](char32_t code) {
        const int glyph = is_ascii_letter(code) ? -1 : text::find_glyph(code);
        if (glyph >= 0) {
            draw({text::glyph(glyph).rows}, y - text::kGlyphRise);
        } else if (const std::optional<Ink> letter = font_letter(build.font, is_ascii_letter(code) ? code : '?')) {
            // Without a font nothing is drawn here, yet the position still moves on below.
            draw(*letter, y);
        }
        x += advance(glyph);
    });
}

}  // namespace render
