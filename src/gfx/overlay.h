#pragma once

#include <string_view>
#include <vector>

#include "base/types.h"
#include "text/glyphs.h"

// The triangles of everything drawn over the game, and the font atlas they sample. The renderer keeps the batch and
// draws it (gfx/renderer.h); nothing here needs a device.
namespace gfx {

/// Attributes aPos (window pixels), aUV (atlas pixels) and aColor of the "text" program.
struct OverlayVertex {
    float x, y, u, v;
    float r, g, b, a;

    bool operator==(const OverlayVertex&) const = default;
};

struct QuadCorner {
    float x, y, u, v;
};

/// `y` is the top of the 8 x 8 letters; accents and wide glyphs reach 4 x `scale` above and below them.
struct TextRun {
    float x = 0;
    float y = 0;
    float scale = 1;
    u32 colour = 0xFFFFFFFF;  ///< 0xRRGGBBAA, like every overlay colour
    std::string_view text;    ///< UTF-8
};

/// The atlas is square. Its top left holds the letters' block, and from `kGlyphsTop` down the glyph table.
inline constexpr int kFontAtlasSize = 1024;
inline constexpr int kLetterBlockWidth = 128;
inline constexpr int kLetterBlockHeight = 48;
inline constexpr int kGlyphsTop = 64;

/// The letters' block, `kLetterBlockWidth` wide: 0xFFFFFFFF for ink, else 0. The cell after the last letter is solid.
std::vector<u32> paint_letters(const text::Letters& letters);

/// The used rows of the glyph table's part, `kFontAtlasSize` wide; none when the table is empty.
std::vector<u32> paint_glyphs();

}  // namespace gfx
