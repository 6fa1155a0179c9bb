#include "core/vdp_line.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tss {
namespace {

static_assert(std::endian::native == std::endian::little, "rows of pixels are handled as 64-bit words");

constexpr int kTileSize = 8;
constexpr unsigned kRowBytes = 4;
constexpr int kNameTableHeight = kNameTableRows * kTileSize;
constexpr int kLockedLines = 16;
constexpr int kFirstLockedColumn = 24;

// A pixel of a line is a colour index, with a mark where a sprite may not cover it.
constexpr u8 kInFront = 0x20;
constexpr u64 kEachByte = 0x0101010101010101;

/// A line with a tile's width to spare on both sides, so that nothing needs clipping.
struct LineBuffer {
    std::array<u8, kTileSize + kScreenWidth + kTileSize> pixels;
    u8* at(int x) { return &pixels[kTileSize + x]; }
};

/// For each plane byte its eight bits as eight bytes, the leftmost pixel first; then the same mirrored.
constexpr auto kSpread = [] {
    std::array<std::array<u64, 256>, 2> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned x = 0; x < kTileSize; ++x) {
            table[0][byte] |= u64{byte >> (7 - x) & 1} << 8 * x;
            table[1][byte] |= u64{byte >> x & 1} << 8 * x;
        }
    return table;
}();

/// Eight colour numbers from 0 to 15, one to a byte.
inline u64 decode_row(const u8* planes, bool mirrored) {
    const auto& spread = kSpread[mirrored];
    return spread[planes[0]] | spread[planes[1]] << 1 | spread[planes[2]] << 2 | spread[planes[3]] << 3;
}

/// 1 in each byte whose colour number is not 0.
u64 opaque_pixels(u64 row) { return (row + 0x0F * kEachByte) >> 4 & kEachByte; }

u64 load_row(const u8* pixels) {
    u64 row;
    std::memcpy(&row, pixels, sizeof row);
    return row;
}

void store_row(u8* pixels, u64 row) { std::memcpy(pixels, &row, sizeof row); }

// ---- Sprites

struct SpriteRow {
    int x;
    const u8* planes;
};

struct LineSprites {
    std::array<SpriteRow, kSpritesPerLine> rows;
    int count = 0;
};

u64 sprites_on_line(Vdp& vdp, int line) {
    SpriteIndex& index = vdp.sprite_index;
    const u8* y_bytes = &vdp.vram[vdp.regs.sprite_table()];
    const int height = vdp.regs.sprite_height();
    u64 changes = 0;
    for (int i = 0; i < kSpriteCount; i += 8) changes |= load_row(y_bytes + i) ^ load_row(&index.y_bytes[i]);
    if (changes || height != index.height) {
        std::copy_n(y_bytes, kSpriteCount, index.y_bytes.begin());
        index.height = height;
        index.on_line = {};
        for (int sprite = 0; sprite < kSpriteCount && y_bytes[sprite] != kSpriteListEnd; ++sprite) {
            const int top = sprite_top(y_bytes[sprite]);
            const int bottom = std::min(top + height, kScreenHeight);
            for (int y = std::max(top, 0); y < bottom; ++y) index.on_line[y] |= u64{1} << sprite;
        }
    }
    return index.on_line[line];
}

/// Takes the first eight of `wanted`, and raises the overflow flag if there are more.
void fetch_sprites(Vdp& vdp, int line, u64 wanted, LineSprites& sprites) {
    const VdpRegisters& regs = vdp.regs;
    const u8* table = &vdp.vram[regs.sprite_table()];
    const u8* patterns = &vdp.vram[regs.sprite_patterns()];
    const int shift = regs.sprites_shifted() ? kTileSize : 0;
    const unsigned pattern_mask = regs.tall_sprites() ? 0xFE : 0xFF;
    int count = 0;
    for (; wanted && count < kSpritesPerLine; wanted &= wanted - 1) {
        const int sprite = std::countr_zero(wanted);
        const u8* pair = table + kSpritePairsOffset + 2 * sprite;
        const int row = line - sprite_top(table[sprite]);
        sprites.rows[count++] = {pair[0] - shift,
                                 patterns + (pair[1] & pattern_mask) * kPatternBytes + row * kRowBytes};
    }
    sprites.count = count;
    if (wanted) vdp.status |= vdp_status::kOverflow;
}

/// One bit for each pixel that shows on the screen; bit 7 is the leftmost.
unsigned visible_bits(const SpriteRow& row) {
    unsigned bits = row.planes[0] | row.planes[1] | row.planes[2] | row.planes[3];
    if (row.x < 0) bits &= 0xFFu >> -row.x;
    if (row.x > kScreenWidth - kTileSize) bits &= 0xFFu << (row.x - (kScreenWidth - kTileSize));
    return bits;
}

bool any_collide(const LineSprites& sprites) {
    for (int i = 1; i < sprites.count; ++i)
        for (int j = 0; j < i; ++j) {
            const SpriteRow &one = sprites.rows[i], &other = sprites.rows[j];
            const int distance = one.x - other.x;
            if (distance <= -kTileSize || distance >= kTileSize) continue;
            if (visible_bits(one) << kTileSize & visible_bits(other) << (kTileSize + distance)) return true;
        }
    return false;
}

/// The last sprite goes down first, so that the lower index wins.
void draw_sprites(const LineSprites& sprites, LineBuffer& buffer) {
    for (int i = sprites.count - 1; i >= 0; --i) {
        u8* target = buffer.at(sprites.rows[i].x);
        const u64 row = decode_row(sprites.rows[i].planes, false);
        const u64 below = load_row(target);
        const u64 shown = (opaque_pixels(row) & ~(below / kInFront)) * 0xFF;
        store_row(target, (below & ~shown) | ((row | kSpritePalette * kEachByte) & shown));
    }
}

// ---- Background

inline u64 tile_row(const Vdp& vdp, u16 word, int y) {
    const unsigned pattern_row = (word & tile::kFlipY ? ~y : y) & (kTileSize - 1);
    const u8* planes = &vdp.vram[(word & tile::kPattern) * kPatternBytes + pattern_row * kRowBytes];
    u64 row = decode_row(planes, word & tile::kFlipX);
    if (word & tile::kPriority) row |= opaque_pixels(row) * kInFront;
    if (word & tile::kSecondPalette) row |= kSpritePalette * kEachByte;
    return row;
}

/// Draws the screen's tile columns `first` to `last` - 1 from pixel row `y` of the name table.
void draw_columns(const Vdp& vdp, int first, int last, int scroll_x, int y, LineBuffer& buffer) {
    const u8* names = &vdp.vram[vdp.regs.name_table() + y / kTileSize * kNameTableColumns * 2];
    u64 row = 0;
    int last_word = -1;  // Much of a line is one tile repeated.
    for (int column = first; column < last; ++column) {
        const u8* name = names + 2 * ((column - scroll_x / kTileSize) & (kNameTableColumns - 1));
        const u16 word = static_cast<u16>(name[0] | name[1] << 8);
        if (word != last_word) row = tile_row(vdp, word, y);
        last_word = word;
        store_row(buffer.at(column * kTileSize + scroll_x % kTileSize), row);
    }
}

void draw_background(const Vdp& vdp, int line, LineBuffer& buffer) {
    const int scroll_x = line < kLockedLines && vdp.regs.top_rows_locked() ? 0 : vdp.regs.scroll_x();
    draw_columns(vdp, -1, kNameTableColumns, scroll_x, (line + vdp.vscroll) % kNameTableHeight, buffer);
    if (!vdp.regs.right_columns_locked()) return;
    // The lock begins at a fixed pixel, in the middle of a tile if need be.
    constexpr int kLockX = kFirstLockedColumn * kTileSize;
    LineBuffer locked;
    draw_columns(vdp, kFirstLockedColumn - 1, kNameTableColumns, scroll_x, line, locked);
    std::copy(locked.at(kLockX), locked.at(kScreenWidth), buffer.at(kLockX));
}

/// By the pixels of a line, marked or not.
const u32* pixel_words(Vdp& vdp) {
    ExpandedPalette& palette = vdp.palette;
    if (palette.cram != vdp.cram) {
        palette.cram = vdp.cram;
        for (unsigned i = 0; i < kCramSize; ++i)
            palette.words[i] = palette.words[i | kInFront] = expand_colour(vdp.cram[i]);
    }
    return palette.words.data();
}

void draw_line(Vdp& vdp, int line, const LineSprites& sprites) {
    const u32* palette = pixel_words(vdp);
    const u32 border = palette[vdp.regs.border_index()];
    u32* out = &vdp.picture[line * kScreenWidth];
    if (!vdp.regs.display_on()) {
        std::fill_n(out, kScreenWidth, border);
        return;
    }
    LineBuffer buffer{};
    draw_background(vdp, line, buffer);
    draw_sprites(sprites, buffer);
    const u8* pixels = buffer.at(0);
#pragma GCC unroll 4
    for (int x = 0; x < kScreenWidth; x += 2) {
        const u64 pair = palette[pixels[x]] | u64{palette[pixels[x + 1]]} << 32;
        std::memcpy(out + x, &pair, sizeof pair);
    }
    if (vdp.regs.left_column_blank()) std::fill_n(out, kTileSize, border);
}

}  // namespace

void scan_line(Vdp& vdp, int line, bool draw) {
    LineSprites sprites;
    if (const u64 wanted = vdp.regs.display_on() ? sprites_on_line(vdp, line) : 0) {
        fetch_sprites(vdp, line, wanted, sprites);
        if (!(vdp.status & vdp_status::kCollision) && any_collide(sprites)) vdp.status |= vdp_status::kCollision;
    }
    if (draw) draw_line(vdp, line, sprites);
}

}  // namespace tss
