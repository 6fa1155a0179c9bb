// An art pack made in a moment, for tests and benchmarks that cannot wait for the generator. Needs `vaskorlo_render`.
#pragma once

#include "core/machine.h"
#include "core/ram_map.h"
#include "render/art_pack.h"
#include "render/colour.h"
#include "render/tile_keys.h"
#include "render/tile_set.h"

namespace test {

/// Shaped like a generated pack: a palette, one frame for each pattern that the machine has loaded, shaded from top to
/// bottom, and backdrops for the sky, the water and the night.
inline render::ArtPack sample_art(const tss::Machine& machine) {
    using namespace render;
    constexpr ColourSet kOpenColours = colour_set(kSkyBlue, kWaterBlue, kNightBlue);
    ArtPack pack;
    pack.has_palette = true;
    for (int colour = 0; colour <= kColourMask; ++colour) {
        pack.palette[colour] =
            map_channels(console_rgb(colour), [](int value) { return kLevels[nearest_level(value)]; });
    }
    const auto shaded = [&](int colour, int share) {
        return kOpaque | map_channels(pack.palette[colour], [=](int value) { return value * share / 256; });
    };
    for (int tile = 0; tile < 2 * kTileCount; ++tile) {
        const u8* pattern = &machine.vdp.vram[tile / 2 * kPatternBytes];
        const u8* colours = &machine.vdp.cram[tile % 2 * 16];
        pack.tiles[key_palette(pattern, colours)] = {.index = static_cast<u32>(pack.pixels.size())};
        for (int at = 0; at < kTilePixels; ++at) {
            const int colour = colours[pattern_pixel(pattern, at % 8, at / 8)] & kColourMask;
            pack.pixels.push_back(holds(kOpenColours, colour) ? 0 : shaded(colour, 256 - at));
        }
    }
    for (const u8 colour : {kSkyBlue, kWaterBlue, kNightBlue}) {
        ArtPack::Layer layer{.width = 256, .height = 224, .row_offset = -16};
        for (int at = 0; at < 256 * 224; ++at) layer.pixels.push_back(shaded(colour, 256 - at / 1024 * 3));
        layer.classify_rows();
        pack.backdrops.push_back({.id = colour, .group_c = 1, .layers = {layer}});
    }
    return pack;
}

}  // namespace test
