// All that the painter needs to know about one pattern under one palette, worked out once.
#pragma once

#include <cstring>
#include <vector>

#include "render/build.h"

namespace render {

/// Masks have bit 8 × row + column for each pixel of the unflipped pattern.
struct TileLook {
    u32 epoch = 0;  ///< the palette, within a picture, for which the look was last checked
    u64 pattern_id = 0;
    u64 stamp = 0;  ///< a hash of everything that the rest was made from; equal stamps paint alike

    u16 used = 0;        ///< bit k: colour index k occurs
    u16 background = 0;  ///< bit k: colour index k shows the picture's background colour
    bool sways = false;
    bool has_water = false;
    bool all_backdrop = false;
    bool bag = false;           ///< a money bag keeps the game's drawing
    bool kept_pattern = false;  ///< a cell's remembered pattern that the video memory no longer holds
    u8 sway_pixel = 0;          ///< the water pixel that shows where a plant has swayed out of its tile
    u8 mesh_colour = 0;
    ArtPack::Tile art;

    u64 interlude_open = 0;   ///< pixels that the settled interlude turns into backdrop...
    u64 interlude_black = 0;  ///< ...and those that it makes part of its black box
    u64 mesh_kept = 0;        ///< of a dithered veil: the pixels that are solid drawing...
    u64 mesh_filled = 0;      ///< ...and those that the renderer draws translucent

    std::array<u8, kTilePixels> values{};  ///< colour indexes
    std::array<u8, 16> colours{};          ///< the console colour of each index
};

/// What a build's tiles are painted from.
struct PaintSources {
    const TileSet* screen_patterns = nullptr;  ///< the picture's video memory, for the name table's tiles
    const TileSet* map_patterns = nullptr;     ///< for the map's cells: the kept video memory while there is one
    const u8* vram_patterns = nullptr;         ///< the raw patterns behind `screen_patterns`
    const ArtPack* palette_pack = nullptr;     ///< whose palette gives the console's colours; null: the console's own

    static PaintSources of(const Scene& scene) {
        return {scene.video.tiles, scene.map_tiles, scene.video.vram,
                scene.art && scene.art->has_palette ? scene.art : nullptr};
    }
    const TileSet& patterns(bool from_map) const { return from_map ? *map_patterns : *screen_patterns; }
    bool kept_set() const { return map_patterns != screen_patterns; }
    u32 rgb(int colour) const { return palette_pack ? palette_pack->colour(colour) : console_rgb(colour); }
};

/// The looks of the picture's patterns, of those kept from before a text box, and of those that cells remember.
/// A look outlives the picture and is only made again when its stamp changes.
class LookTable {
public:
    /// Call when a picture begins and whenever the palette changes within it. `put_key` covers the scene's settings.
    void use_palette(const Build& build, int line, u64 put_key);

    /// `kept` may be null. The result is good until the next call.
    const TileLook& look(u16 word, bool from_map, const Pattern* kept) {
        const TileSet& tiles = sources_.patterns(from_map);
        const int tile = tile_number(word);
        const u8* raw = from_map ? tiles.pattern(tile) : sources_.vram_patterns + tile * kPatternBytes;
        if (kept && std::memcmp(kept->data(), raw, kPatternBytes) != 0) return kept_look(word, *kept);
        TileLook& look =
            looks_[(&tiles == sources_.screen_patterns ? 0 : kPerSet) + tile * 2 + palette_base(word) / 16];
        if (look.epoch != epoch_) refresh(look, word, tiles.versions[tile], raw, false);
        return look;
    }

private:
    static constexpr int kPerSet = 2 * kTileCount;
    static constexpr int kKeptLooks = 256;

    const TileLook& kept_look(u16 word, const Pattern& pattern);
    void refresh(TileLook& look, u16 word, u64 pattern_id, const u8* pattern, bool kept) const;

    std::vector<TileLook> looks_;
    const Build* build_ = nullptr;  ///< valid during a build only
    PaintSources sources_;
    int line_ = 0;
    u64 put_key_ = 0;
    u32 epoch_ = 0;
};

/// Folds a value into a hash so that every bit of it reaches every bit of the result.
constexpr u64 spread_key(u64 hash, u64 value) {
    hash = (hash ^ value) * 0x9E3779B97F4A7C15;
    return hash ^ hash >> 29;
}

/// How far a material has drifted by a frame.
inline int material_drift(const ArtPack::Material& material, u32 number) {
    return material.step * static_cast<int>(number / 8 % 0x400000);
}

}  // namespace render
