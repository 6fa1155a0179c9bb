// The tile patterns of one video memory image, decoded to a byte a pixel.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "base/types.h"
#include "core/vdp.h"

namespace render {

inline constexpr int kTileCount = 512;
inline constexpr int kPatternBytes = 32;
inline constexpr int kTilePixels = 64;
inline constexpr int kVramBytes = kTileCount * kPatternBytes;
inline constexpr int kTileColours = 16;

using Pattern = std::array<u8, kPatternBytes>;

/// The colour index 0..15 of one pixel of a pattern: four bit planes a row, bit 7 leftmost.
constexpr int pattern_pixel(const u8* pattern, int column, int row) {
    int value = 0;
    for (int plane = 0; plane < 4; ++plane) value |= (pattern[row * 4 + plane] >> (7 - column) & 1) << plane;
    return value;
}

struct TileSet {
    std::vector<u8> patterns;      ///< the bytes the set was decoded from; empty before the first use
    std::vector<u8> pixels;        ///< colour index of tile t, row r, column c at t × 64 + r × 8 + c
    std::vector<u32> versions;     ///< per tile, a number that no other pattern of any set has had
    std::vector<u16> colours;      ///< per tile, bit k set when it uses colour index k
    std::vector<u8> colour_masks;  ///< per tile, 16 bytes: byte k is 0xFF when it uses colour index k, else 0

    const u8* pattern(int tile) const { return &patterns[tile * kPatternBytes]; }
    std::span<const u8, kTilePixels> tile(int tile) const {
        return std::span<const u8, kTilePixels>{&pixels[tile * kTilePixels], kTilePixels};
    }
    std::span<const u8, kTileColours> colour_mask(int tile) const {
        return std::span<const u8, kTileColours>{&colour_masks[tile * kTileColours], kTileColours};
    }
};

/// Decodes the tiles that differ from the set's copy, giving each the next value of `tile_version`.
void decode_tiles(TileSet& set, std::span<const u8, tss::kVramSize> vram, u32& tile_version);

}  // namespace render
