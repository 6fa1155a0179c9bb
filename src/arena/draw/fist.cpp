/*
 * Builds the big fist for both directions from a character drawing. Its outline and fill entries
 * come from the ROM tile of the punching pose. Each fist is made twice: as palette entries, cut
 * into four tiles and written to the VDP, and as shade codes, cut the same way and kept in
 * tile_blocks. Both versions start from the same picture, so their pixels line up.
 */
#include "arena/draw/art_rom.h"
#include "arena/draw/layouts.h"
#include "arena/draw/patterns.h"
#include "arena/draw/tiles.h"

namespace game {
namespace {

constexpr int kSide = 16;

/// '6' is the outline, '3' the fill.
constexpr std::array<const char*, kSide> kFist{
    "....666666......", "...63333336.....", "..6333333336....", ".633333333336...",
    "63333333333336..", "63333333333336..", "33333333333336..", "33333333333336..",
    "33333666633336..", "33336333333336..", "63363333333336..", "63363333333336..",
    ".633633333336...", "..6336333336....", "...63633336.....", "....666666......",
};

enum class Kind { Empty, Outer, Inner, Body };

// Turns a picture into codes: 0 empty, 1 outer outline, 2 inner line, and 3 to 6 for the body,
// from its upper left edge to its lower right corner. It only refers to the picture, which has to
// outlive it.
struct Shader {
    const FistPicture& picture;
    int outline, fill;

    int value(int x, int y) const { return x < 0 || x >= kSide || y < 0 || y >= kSide ? 0 : picture[y * kSide + x]; }
    Kind kind(int x, int y) const {
        const int here = value(x, y);
        if (here == outline) {
            // An outline pixel with fill on two opposite sides is a crease inside the fist: in row
            // 8 of the drawing, column 6 has fill above and below.
            const bool across = value(x - 1, y) == fill && value(x + 1, y) == fill;
            const bool down = value(x, y - 1) == fill && value(x, y + 1) == fill;
            return across || down ? Kind::Inner : Kind::Outer;
        }
        if (here == 0) return Kind::Empty;
        return here == fill ? Kind::Body : Kind::Empty;
    }
    bool open(int x, int y) const {
        const Kind k = kind(x, y);
        return k != Kind::Body && k != Kind::Inner;
    }
    u8 code(int x, int y) const {
        switch (kind(x, y)) {
            case Kind::Empty: return 0;
            case Kind::Outer: return 1;
            case Kind::Inner: return 2;
            case Kind::Body: break;
        }
        // The first match wins, so creases go before edges: the pixel below a crease gets 3 and
        // the one above it 5.
        if (kind(x, y - 1) == Kind::Inner) return 3;
        if (kind(x, y + 1) == Kind::Inner) return 5;
        if ((open(x + 1, y) && open(x, y + 1)) || (open(x + 1, y + 1) && (open(x + 2, y) || open(x, y + 2)))) return 6;
        if (open(x, y + 1) || open(x + 1, y)) return 5;
        if (open(x, y - 1) || open(x - 1, y)) return 3;
        return 4;
    }
};

/// Of the sprite layout's tile set, the pattern that its rightmost piece shows: the fist of the punch.
TilePixels punching_tile(ByteSpan rom) {
    const Layout pieces = layout_pieces(rom, art::kPunchRight);
    // -128 is the least a signed byte offset can be. Of equal offsets the first piece stays.
    int rightmost = -128, tile = 0;
    for (int i = 0; i < pieces.count; ++i)
        if (pieces.x[i] > rightmost) rightmost = pieces.x[i], tile = pieces.tile[i];
    return rom_tile3(rom, set_tile(rom, layout_set(rom, art::kPunchRight), tile));
}

/// Quarter `quarter` (top left, top right, bottom left, bottom right) of a 16 x 16 picture.
TilePixels quarter_of(const FistPicture& picture, int quarter) {
    TilePixels out{};
    // For quarter 3, pixel 10 comes from row 8 + 1 and column 8 + 2, which is picture[154].
    for (int at = 0; at < 64; ++at) out[at] = picture[(quarter / 2 * 8 + at / 8) * kSide + quarter % 2 * 8 + at % 8];
    return out;
}

}  // namespace

FistPicture fist_picture(int outline, int fill, bool mirror) {
    FistPicture picture{};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const char c = kFist[y][mirror ? kSide - 1 - x : x];
            picture[y * kSide + x] = static_cast<u8>(c == '6' ? outline : c == '3' ? fill : 0);
        }
    }
    return picture;
}

FistPicture fist_shades(int outline, int fill, bool mirror) {
    FistPicture codes{};
    // The mirroring comes before the shading, so both fists have their darkest-numbered codes, 5
    // and 6, towards the lower right.
    const FistPicture picture = fist_picture(outline, fill, mirror);
    const Shader shader{picture, outline, fill};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) codes[y * kSide + x] = shader.code(x, y);
    return codes;
}

void Arena::make_fist_tiles(tss::Machine& machine) {
    const TilePixels source = punching_tile(rom);
    // Pixel 0 of the punching tile is taken as the outline, and pixel 8, the first of its second
    // row, as the fill.
    const int outline = source[0], fill = source[8];
    fist_colours = {fill, outline};
    for (int variant = 0; variant < 2; ++variant) {
        const FistPicture codes = fist_shades(outline, fill, variant == 1);
        const FistPicture picture = fist_picture(outline, fill, variant == 1);
        const int first = variant == 0 ? tiles::kFistRight : tiles::kFistLeft;
        for (int quarter = 0; quarter < 4; ++quarter) {
            tile_blocks[4 * variant + quarter] = quarter_of(codes, quarter);
            write_tile(machine.vdp, first + quarter, quarter_of(picture, quarter));
        }
    }
}

}  // namespace game
