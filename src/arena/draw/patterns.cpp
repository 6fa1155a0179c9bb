#include "arena/draw/patterns.h"

#include <bit>
#include <cstring>

#include "base/bytes.h"

namespace game {
namespace {

constexpr int kPlanes = 4;

// A row of eight pixels is handled as one word, its leftmost pixel in the lowest byte.
static_assert(std::endian::native == std::endian::little);

unsigned tile_address(const tss::Vdp& vdp, int tile) {
    return vdp.regs.sprite_patterns() + tss::kPatternBytes * static_cast<unsigned>(tile);
}

/// Byte j of entry b is bit 7 - j of b: a plane byte spread over a row of eight pixels.
constexpr std::array<u64, 256> kSpread = [] {
    std::array<u64, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int j = 0; j < 8; ++j) table[b] |= u64{static_cast<u64>(b >> (7 - j) & 1)} << (8 * j);
    return table;
}();

/// One row of planar bytes as indices.
void unpack_row(const u8* planes, int count, u8* out) {
    u64 row = 0;
    for (int plane = 0; plane < count; ++plane) row |= kSpread[planes[plane]] << plane;
    std::memcpy(out, &row, sizeof row);
}

/// Bit `plane` of eight pixels, the leftmost in bit 7.
u8 gather_plane(u64 row, int plane) {
    constexpr u64 kLowBits = 0x0101010101010101, kGather = 0x8040201008040201;
    return static_cast<u8>(((row >> plane) & kLowBits) * kGather >> 56);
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
        u64 bits = 0;
        std::memcpy(&bits, &pixels[8 * row], sizeof bits);
        for (int plane = 0; plane < kPlanes; ++plane)
            vdp.vram[(base + kPlanes * row + plane) % tss::kVramSize] = gather_plane(bits, plane);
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

}  // namespace game
