#include "gfx/overlay.h"

#include <algorithm>

#include "text/glyphs.h"

namespace gfx {
namespace {

// The atlas: a block of 8 x 8 ASCII cells, whose last cell is solid, and below it the 16 x 16 glyphs.
constexpr int kLetterSize = 8;
constexpr int kLettersPerRow = 16;
constexpr char32_t kSolidCell = 127;
constexpr int kGlyphsTop = 64;
constexpr int kGlyphsPerRow = kFontAtlasSize / text::kGlyphSize;
constexpr int kMostGlyphs = kGlyphsPerRow * (kFontAtlasSize - kGlyphsTop) / text::kGlyphSize;
constexpr u32 kInk = 0xFFFFFFFF;

struct Cell {
    int x, y, size;
};

constexpr Cell letter_cell(char32_t code) {
    const int index = static_cast<int>(code - text::kFirstLetter);
    return {index % kLettersPerRow * kLetterSize, index / kLettersPerRow * kLetterSize, kLetterSize};
}

constexpr Cell glyph_cell(int index) {
    return {index % kGlyphsPerRow * text::kGlyphSize, kGlyphsTop + index / kGlyphsPerRow * text::kGlyphSize,
            text::kGlyphSize};
}

std::array<QuadCorner, 6> quad(QuadCorner top_left, QuadCorner bottom_right) {
    const QuadCorner top_right{bottom_right.x, top_left.y, bottom_right.u, top_left.v};
    const QuadCorner bottom_left{top_left.x, bottom_right.y, top_left.u, bottom_right.v};
    return {top_left, top_right, bottom_left, top_right, bottom_right, bottom_left};
}

void push_cell(OverlayBatch& batch, Cell cell, float x, float y, const TextRun& run) {
    constexpr float kInset = 1.0f / 64;  // keeps the sampler off the neighbouring cells
    const auto u = static_cast<float>(cell.x), v = static_cast<float>(cell.y), size = static_cast<float>(cell.size);
    batch.push_quad(quad({x, y, u + kInset, v + kInset},
                         {x + size * run.scale, y + size * run.scale, u + size - kInset, v + size - kInset}),
                    run.colour);
}

void widen_extent(OverlayBatch& batch, float top, float bottom) {
    batch.measured_top = std::min(batch.measured_top, top);
    batch.measured_bottom = std::max(batch.measured_bottom, bottom);
}

template <class Rows>
void paint_cell(std::vector<u32>& atlas, Cell cell, const Rows& rows) {
    for (int y = 0; y < cell.size; ++y)
        for (int x = 0; x < cell.size; ++x)
            if (rows[y] >> (cell.size - 1 - x) & 1) atlas[(cell.y + y) * kFontAtlasSize + cell.x + x] = kInk;
}

}  // namespace

void OverlayBatch::push_quad(const std::array<QuadCorner, 6>& corners, u32 colour) {
    const auto channel = [colour](int shift) { return static_cast<float>(colour >> shift & 0xFF) / 255; };
    const float r = channel(24), g = channel(16), b = channel(8), a = channel(0);
    for (const QuadCorner& corner : corners) vertices.push_back({corner.x, corner.y, corner.u, corner.v, r, g, b, a});
}

void OverlayBatch::fill_rect(float x, float y, float w, float h, u32 colour) {
    if (measuring) return widen_extent(*this, y, y + h);
    constexpr float kWhiteU = letter_cell(kSolidCell).x + 1;
    constexpr float kWhiteV = letter_cell(kSolidCell).y + 1;
    push_quad(quad({x, y, kWhiteU, kWhiteV}, {x + w, y + h, kWhiteU, kWhiteV}), colour);
}

void OverlayBatch::draw_text(const TextRun& run) {
    const float glyph_top = run.y - text::kGlyphRise * run.scale;
    if (measuring) return widen_extent(*this, glyph_top, glyph_top + text::kGlyphSize * run.scale);
    float pen = run.x;
    text::for_each_folded(run.text, [&](char32_t code) {
        if (text::find_glyph(code) < 0) code = U'?';
        const int index = text::find_glyph(code);
        if (code > text::kLastLetter) {
            if (index < kMostGlyphs) push_cell(*this, glyph_cell(index), pen, glyph_top, run);
        } else if (code != U' ') {
            push_cell(*this, letter_cell(code), pen, run.y, run);
        }
        pen += text::glyph(index).advance * run.scale;
    });
}

std::vector<u32> paint_font_atlas() {
    const int glyphs = std::min(text::glyph_count(), kMostGlyphs);
    const auto height = static_cast<std::size_t>(glyph_cell(glyphs - 1).y + text::kGlyphSize);
    std::vector<u32> atlas(kFontAtlasSize * height);
    for (char32_t code = text::kFirstLetter; code <= text::kLastLetter; ++code)
        paint_cell(atlas, letter_cell(code), text::current_letters()[code - text::kFirstLetter]);
    text::Letter solid;
    solid.fill(0xFF);
    paint_cell(atlas, letter_cell(kSolidCell), solid);
    for (int index = 0; index < glyphs; ++index) paint_cell(atlas, glyph_cell(index), text::glyph(index).rows);
    return atlas;
}

void set_rom_font(std::span<const u8, 16 * 8> punctuation, std::span<const u8, 43 * 8> letters) {
    text::Letters font = text::built_in_letters();
    const auto take = [&](ByteSpan rows, char32_t first) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            font[first - text::kFirstLetter + i / kLetterSize][i % kLetterSize] = rows[i];
    };
    take(punctuation, U' ');
    take(letters, U'0');
    take(letters.subspan((U'A' - U'0') * kLetterSize), U'a');
    text::build_glyphs(font);
}

void load_rom_font(ByteSpan rom) {
    constexpr std::size_t kPunctuation = 45829;
    constexpr std::size_t kLetters = 45957;
    constexpr std::size_t kEnd = kLetters + 43 * kLetterSize;
    if (rom.size() > kEnd) set_rom_font(rom.subspan<kPunctuation, 16 * 8>(), rom.subspan<kLetters, 43 * 8>());
}

}  // namespace gfx
