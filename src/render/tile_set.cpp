/*
 * Keeps a set's decoded tiles in step with video memory, redoing only those whose bytes differ
 * from the copy in `patterns`.
 */
#include "render/tile_set.h"

#include <cstring>

namespace render {

void decode_tiles(TileSet& set, std::span<const u8, tss::kVramSize> vram, u32& tile_version) {
    const bool first_use = set.patterns.empty();
    if (first_use) {
        set.patterns.resize(kVramBytes);
        set.pixels.resize(kTileCount * kTilePixels);
        set.versions.resize(kTileCount);
        set.colours.resize(kTileCount);
        set.colour_masks.resize(kTileCount * kTileColours);
    }
    for (int tile = 0; tile < kTileCount; ++tile) {
        const u8* pattern = &vram[tile * kPatternBytes];
        // On first use the copy is all zeros, so a blank tile would match it and never get its
        // version or colour 0's mask.
        if (!first_use && std::memcmp(pattern, set.pattern(tile), kPatternBytes) == 0) continue;
        std::memcpy(&set.patterns[tile * kPatternBytes], pattern, kPatternBytes);
        set.versions[tile] = ++tile_version;
        unsigned used = 0;
        for (int at = 0; at < kTilePixels; ++at) {
            const int value = pattern_pixel(pattern, at & 7, at >> 3);
            set.pixels[tile * kTilePixels + at] = static_cast<u8>(value);
            used |= 1u << value;
        }
        set.colours[tile] = static_cast<u16>(used);
        for (int colour = 0; colour < kTileColours; ++colour) {
            // The shift binds first, then the `&`: a tile with `used` = 0b101 gets 0xFF in bytes 0
            // and 2.
            set.colour_masks[tile * kTileColours + colour] = used >> colour & 1 ? 0xFF : 0;
        }
    }
}

}  // namespace render
