// The overlay batch and the font atlas that it samples.
#include "gfx/overlay.h"

#include <algorithm>

#include "gfx/renderer.h"

namespace gfx {
namespace {

// The atlas: a block of 8 x 8 ASCII cells, whose last cell is solid, and below it the 16 x 16 glyphs.
constexpr int kLetterSize = 8;
// 128 / 8 gives 16 letters in a row, and the block's height of 48 has room for six rows.
constexpr int kLettersPerRow = kLetterBlockWidth / kLetterSize;
constexpr char32_t kSolidCell = 127;
constexpr int kGlyphsPerRow = kFontAtlasSize / text::kGlyphSize;
// With 16-pixel glyphs this is 64 x 960 / 16 = 3840. Glyphs from that index on are neither painted
// nor drawn.
constexpr int kMostGlyphs = kGlyphsPerRow * (kFontAtlasSize - kGlyphsTop) / text::kGlyphSize;
constexpr u32 kInk = 0xFFFFFFFF;

/// In atlas pixels.
struct Cell {
    int x, y, size;
};

// Index 33 is column 1 of row 2, so its cell begins at (8, 16).
constexpr Cell letter_cell(char32_t code) {
    const int index = static_cast<int>(code - text::kFirstLetter);
    return {index % kLettersPerRow * kLetterSize, index / kLettersPerRow * kLetterSize, kLetterSize};
}

// Index 65 is column 1 of row 1; with 16-pixel glyphs its cell begins at (16, 80).
constexpr Cell glyph_cell(int index) {
    return {index % kGlyphsPerRow * text::kGlyphSize, kGlyphsTop + index / kGlyphsPerRow * text::kGlyphSize,
            text::kGlyphSize};
}

// Two triangles that share the diagonal from top right to bottom left and wind the same way.
std::array<QuadCorner, 6> quad(QuadCorner top_left, QuadCorner bottom_right) {
    const QuadCorner top_right{bottom_right.x, top_left.y, bottom_right.u, top_left.v};
    const QuadCorner bottom_left{top_left.x, bottom_right.y, top_left.u, bottom_right.v};
    return {top_left, top_right, bottom_left, top_right, bottom_right, bottom_left};
}

void push_cell(Renderer& renderer, Cell cell, float x, float y, const TextRun& run) {
    constexpr float kInset = 1.0f / 64;  // keeps the sampler off the neighbouring cells
    const auto u = static_cast<float>(cell.x), v = static_cast<float>(cell.y), size = static_cast<float>(cell.size);
    renderer.push_quad(quad({x, y, u + kInset, v + kInset},
                            {x + size * run.scale, y + size * run.scale, u + size - kInset, v + size - kInset}),
                       run.colour);
}

// Used instead of drawing while `measuring` is set. The extent only ever widens here, so it has to
// be reset before a new measurement.
void widen_extent(Renderer& renderer, float top, float bottom) {
    renderer.measured_top = std::min(renderer.measured_top, top);
    renderer.measured_bottom = std::max(renderer.measured_bottom, bottom);
}

/// `top` is the atlas row where `pixels`, `width` wide, begin.
template <class Rows>
void paint_cell(std::vector<u32>& pixels, int width, int top, Cell cell, const Rows& rows) {
    // The highest bit of a row is its leftmost pixel: in an 8-pixel cell, x = 0 tests bit 7.
    // Subtracting `top` turns atlas rows into rows of `pixels`, so a cell at y 80 with `top` 64
    // starts in row 16. Pixels without ink are left alone.
    for (int y = 0; y < cell.size; ++y)
        for (int x = 0; x < cell.size; ++x)
            if (rows[y] >> (cell.size - 1 - x) & 1) pixels[(cell.y - top + y) * width + cell.x + x] = kInk;
}

}  // namespace

std::vector<u32> paint_letters(const text::Letters& letters) {
    std::vector<u32> block(kLetterBlockWidth * kLetterBlockHeight);
    for (char32_t code = text::kFirstLetter; code <= text::kLastLetter; ++code)
        paint_cell(block, kLetterBlockWidth, 0, letter_cell(code), letters[code - text::kFirstLetter]);
    // fill_rect() samples this cell, which lets plain rectangles share the batch and the texture
    // with text.
    text::Letter solid;
    solid.fill(0xFF);
    paint_cell(block, kLetterBlockWidth, 0, letter_cell(kSolidCell), solid);
    return block;
}

std::vector<u32> paint_glyphs() {
    const int glyphs = std::min(text::glyph_count(), kMostGlyphs);
    // Rounds up to whole rows of glyphs: 65 glyphs need two, which is 32 pixel rows. No glyphs
    // give no rows, and so an empty list.
    const int rows = (glyphs + kGlyphsPerRow - 1) / kGlyphsPerRow * text::kGlyphSize;
    std::vector<u32> pixels(static_cast<std::size_t>(kFontAtlasSize) * rows);
    for (int index = 0; index < glyphs; ++index)
        paint_cell(pixels, kFontAtlasSize, kGlyphsTop, glyph_cell(index), text::glyph(index).rows);
    return pixels;
}

void Renderer::push_quad(const std::array<QuadCorner, 6>& corners, u32 colour) {
    // Red sits in the top byte: 0xFF8000FF becomes 1, 0.502, 0, 1.
    const auto channel = [colour](int shift) { return static_cast<float>(colour >> shift & 0xFF) / 255; };
    const float r = channel(24), g = channel(16), b = channel(8), a = channel(0);
    for (const QuadCorner& corner : corners) overlay.push_back({corner.x, corner.y, corner.u, corner.v, r, g, b, a});
}

void Renderer::fill_rect(float, float, float x, float y, float w, float h, u32 colour) {
    if (measuring) return widen_extent(*this, y, y + h);
    // All corners take the same point, one pixel inside the solid cell, so the rectangle is evenly
    // filled at whatever size.
    constexpr float kWhiteU = letter_cell(kSolidCell).x + 1;
    constexpr float kWhiteV = letter_cell(kSolidCell).y + 1;
    push_quad(quad({x, y, kWhiteU, kWhiteV}, {x + w, y + h, kWhiteU, kWhiteV}), colour);
}

void Renderer::draw_text(float, float, const TextRun& run) {
    // The glyph table has changed since the last upload, so the atlas is brought up to date before
    // quads refer to it.
    if (font_generation != text::glyph_generation()) upload_glyphs();
    const float glyph_top = run.y - text::kGlyphRise * run.scale;
    if (measuring) return widen_extent(*this, glyph_top, glyph_top + text::kGlyphSize * run.scale);
    float pen = run.x;
    text::for_each_folded(run.text, [&](char32_t code) {
        // A character without a glyph becomes a question mark, and the index is looked up after
        // that.
        if (text::find_glyph(code) < 0) code = U'?';
        const int index = text::find_glyph(code);
        // Codes past the last letter come from the glyph part and start higher, at `glyph_top`;
        // the others come from the letters' block at `run.y`.
        if (code > text::kLastLetter) {
            if (index < kMostGlyphs) push_cell(*this, glyph_cell(index), pen, glyph_top, run);
        } else if (code != U' ') {
            push_cell(*this, letter_cell(code), pen, run.y, run);
        }
        // The pen moves for spaces and for glyphs beyond the atlas too, so the text after them
        // keeps its place.
        pen += text::glyph(index).advance * run.scale;
    });
}

void Renderer::set_rom_font(std::span<const u8, 16 * 8> punctuation, std::span<const u8, 43 * 8> letters) {
    // Characters that the ROM doesn't supply keep their built-in shape.
    text::Letters font = text::built_in_letters();
    const auto take = [&](ByteSpan rows, char32_t first) {
        // Eight bytes make a letter, one for each row: byte 19 is row 3 of the letter two after
        // `first`.
        for (std::size_t i = 0; i < rows.size(); ++i)
            font[first - text::kFirstLetter + i / kLetterSize][i % kLetterSize] = rows[i];
    };
    take(punctuation, U' ');
    take(letters, U'0');
    // Lower case gets the shapes of the capitals. 'A' is 17 letters after '0', so 136 bytes are
    // skipped and 26 letters remain.
    take(letters.subspan((U'A' - U'0') * kLetterSize), U'a');
    set_letters(font);
}

void Renderer::set_letters(const text::Letters& letters) {
    if (!font_tex) return;
    const std::vector<u32> block = paint_letters(letters);
    device->upload_texture(font_tex, 0, 0, kLetterBlockWidth, kLetterBlockHeight, block.data(), kLetterBlockWidth);
    // Has to come before upload_glyphs(), which paints from this table.
    text::build_glyphs(letters);
    upload_glyphs();
}

void Renderer::upload_glyphs() {
    if (!font_tex) return;
    const std::vector<u32> pixels = paint_glyphs();
    if (pixels.empty()) return;
    const int rows = static_cast<int>(pixels.size() / kFontAtlasSize);
    device->upload_texture(font_tex, 0, kGlyphsTop, kFontAtlasSize, rows, pixels.data(), kFontAtlasSize);
    // Noted only after an upload, so as long as none has been made draw_text() keeps asking for
    // one.
    font_generation = text::glyph_generation();
}

}  // namespace gfx
