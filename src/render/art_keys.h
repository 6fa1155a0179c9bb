// The tiles that get a treatment of their own, named by their hashes. They differ from one ROM image to another.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace render {

struct ArtKeys {
    struct HallTile {
        u64 key;     ///< `key_palette`
        int offset;  ///< of the tile in its column of 16 pixels: 0 or 8
    };
    struct Pixel {
        int column, row;
    };
    struct Edit {
        u64 key;
        std::vector<Pixel> pixels;
    };

    /// The bricks of level 17 by `key_palette`: per colouring, the left half and the right half.
    std::array<std::array<u64, 2>, 2> bricks;

    /// The hall of level 14: the tiles of its columns, and its other tiles by `key_palette`.
    std::array<HallTile, 6> hall_columns;
    std::array<u64, 3> hall_others;

    /// The patterns of flat curtains, by `key_any`.
    std::array<u64, 3> curtain_marks;

    /// One pixel of one tile is copied over all those of `edits`.
    u64 edit_source_key;
    Pixel edit_source;
    std::vector<Edit> edits;

    /// The 32-bit FNV-1a of patterns 5 to 8 while they hold the question box.
    u32 box_hash;

    int edit_pixel_count() const;
};

/// The game's.
const ArtKeys& default_art_keys();

/// The keys of the image whose untouched bytes have this SHA-1: the default ones unless it brings its own.
const ArtKeys& art_keys_for(std::string_view sha1);

}  // namespace render
