#include "arena/draw/patterns.h"

#include "base/bytes.h"

namespace arena {
namespace {

constexpr int kPlanes = 4;

unsigned tile_address(const tss::Vdp& vdp, int tile) {
    return vdp.regs.sprite_patterns() + tss::kPatternBytes * static_cast<unsigned>(tile);
}

/// One row of planar bytes as indices.
void unpack_row(const u8* planes, int count, u8* out) {
    for (int column = 0; column < 8; ++column) {
        int index = 0;
        for (int plane = 0; plane < count; ++plane) index |= (planes[plane] >> (7 - column) & 1) << plane;
        out[column] = static_cast<u8>(index);
    }
}

TilePixels unpack_rom(ByteSpan rom, u32 offset, int planes) {
    TilePixels pixels{};
    for (int row = 0; row < 8; ++row) {
        std::array<u8, kPlanes> bytes{};
        for (int plane = 0; plane < planes; ++plane) bytes[plane] = base::byte_at(rom, offset + planes * row + plane);
        unpack_row(bytes.data(), planes, &pixels[8 * row]);
    }
    return pixels;
}

}  // namespace

TilePixels read_tile(const tss::Vdp& vdp, int tile) {
    const unsigned base = tile_address(vdp, tile);
    TilePixels pixels{};
    for (int row = 0; row < 8; ++row) {
        std::array<u8, kPlanes> bytes{};
        for (int plane = 0; plane < kPlanes; ++plane)
            bytes[plane] = vdp.vram[(base + kPlanes * row + plane) % tss::kVramSize];
        unpack_row(bytes.data(), kPlanes, &pixels[8 * row]);
    }
    return pixels;
}

void write_tile(tss::Vdp& vdp, int tile, const TilePixels& pixels) {
    const unsigned base = tile_address(vdp, tile);
    for (int row = 0; row < 8; ++row) {
        for (int plane = 0; plane < kPlanes; ++plane) {
            int byte = 0;
            for (int column = 0; column < 8; ++column) byte |= (pixels[8 * row + column] >> plane & 1) << (7 - column);
            vdp.vram[(base + kPlanes * row + plane) % tss::kVramSize] = static_cast<u8>(byte);
        }
    }
}

TilePixels rom_tile(ByteSpan rom, u32 offset) { return unpack_rom(rom, offset, kPlanes); }
TilePixels rom_tile3(ByteSpan rom, u32 offset) { return unpack_rom(rom, offset, 3); }

TilePixels mirrored(const TilePixels& pixels) {
    TilePixels out{};
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) out[8 * row + column] = pixels[8 * row + 7 - column];
    return out;
}

int first_row_shown(const TilePixels& pixels) {
    for (int at = 0; at < 64; ++at)
        if (pixels[at]) return at / 8;
    return 8;
}

}  // namespace arena
