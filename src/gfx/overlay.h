#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "base/types.h"

// The triangles of everything drawn over the game, and the font atlas they sample. Nothing here needs a device.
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

/// One refresh's worth of interface, drawn in a single call.
struct OverlayBatch {
    std::vector<OverlayVertex> vertices;

    /// While set, nothing is added and the calls only widen the measured extent.
    bool measuring = false;
    float measured_top = 0;
    float measured_bottom = 0;

    void push_quad(const std::array<QuadCorner, 6>& corners, u32 colour);
    void fill_rect(float x, float y, float w, float h, u32 colour);
    void draw_text(const TextRun& run);
};

inline constexpr int kFontAtlasSize = 1024;

/// The used rows of the atlas, `kFontAtlasSize` wide, from the top: 0xFFFFFFFF for ink, else 0. It follows the glyph
/// table, so paint and upload it again whenever `text::glyph_generation()` has changed.
std::vector<u32> paint_font_atlas();

/// Makes the game's own letters the interface font: 8 bytes each for the characters 32 to 47, and 48 to 90.
/// The build worker must be idle.
void set_rom_font(std::span<const u8, 16 * 8> punctuation, std::span<const u8, 43 * 8> letters);

/// `set_rom_font` with the letters of an image. An image too short to hold them leaves the font as it is.
void load_rom_font(ByteSpan rom);

}  // namespace gfx
