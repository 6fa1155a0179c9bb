// The questions that painting asks about tiles, under line 0's palette. Each is a test of two bit masks.
#pragma once

#include <bit>
#include <span>

#include "render/scene/scene.h"

namespace render {

/// The colours that the castle's water is drawn in.
inline constexpr int kFoam = 0x3C;
inline constexpr int kPaleFoam = 0x3D;
inline constexpr ColourSet kLightColours = colour_set(0x3B, kPaleFoam, kWhite);
inline constexpr ColourSet kWaterColours = kLightColours | colour_set(kWaterBlue, kFoam);

class TileClass {
public:
    /// A plant under water: more than 7 pixels of water, more than 5 of green (0x08 or 0x0C) and none of any other
    /// colour. `values` holds a pattern's colour indexes in reading order and `colours` the console colour of each
    /// index. Gives the first water pixel, 8 × row + column, which a plant that sways out of its tile shows; -1 when
    /// the pattern does not sway.
    static int sway_tile(std::span<const u8, 64> values, std::span<const u8, 16> colours) {
        int water = 0, green = 0, first = -1;
        for (int at = 0; at < 64; ++at) {
            const int colour = colours[values[at]];
            if (colour == kWaterBlue) {
                if (first < 0) first = at;
                ++water;
            } else if ((colour & 0x3B) == 0x08) {
                ++green;
            } else {
                return -1;
            }
        }
        return water > 7 && green > 5 ? first : -1;
    }

    TileClass(const Scene& scene, const TileSet& tiles)
        : scene_(scene),
          tiles_(tiles),
          backdrop_(scene.video.entries_in(colour_set(scene.dominant_colour()))),
          water_(scene.video.entries_in(colour_set(kWaterBlue))),
          watery_(scene.video.entries_in(kWaterColours)),
          foam_(scene.video.entries_in(colour_set(kFoam))) {}

    u32 entries(u16 word) const { return tile_entries(tiles_, word); }

    bool all_backdrop(u16 word) const { return (entries(word) & ~backdrop_) == 0; }
    /// Nothing but the background colour, and nothing to stand on.
    bool backdrop_tile(u16 word) const { return !is_solid(word) && all_backdrop(word); }
    /// Nothing but the background's very palette entry.
    bool backdrop_index(u16 word) const { return entries(word) == 1u << scene_.dominant; }
    bool has_backdrop(u16 word) const { return entries(word) & backdrop_; }

    bool has_water(u16 word) const { return entries(word) & water_; }
    bool only_water(u16 word) const { return (entries(word) & ~watery_) == 0; }
    /// Where water meets air.
    bool has_surface(u16 word) const { return entries(word) & (backdrop_ | foam_); }

    bool single_colour(u16 word) const { return std::has_single_bit(entries(word)); }
    /// The console colour of the pattern's first pixel.
    int first_colour(u16 word) const {
        return scene_.video.colour(tiles_.tile(tile_number(word))[0] + palette_base(word));
    }
    /// One flat colour, for which the renderer shows a backdrop.
    bool open_air(u16 word) const {
        return single_colour(word) && (all_backdrop(word) || scene_.has_backdrop(first_colour(word)));
    }
    /// The console colour of a displayed pixel.
    int colour_at(u16 word, int column, int row) const {
        return scene_.video.colour(tile_entry(tiles_, word, column, row));
    }

private:
    const Scene& scene_;
    const TileSet& tiles_;
    u32 backdrop_, water_, watery_, foam_;
};

}  // namespace render
