// The 256 sprite patterns in their colours, which the renderer draws sprites from.
#pragma once

#include "render/build.h"

namespace render {

/// The pixels last made for each pattern, and all that they depended on. Used only at scale 1 and without the
/// trace; otherwise left as it is.
struct AtlasCache {
    struct Key {
        Pattern pattern{};
        std::array<u8, 16> palette{};
        u32 background = 0;
        bool flashing = false;  ///< the picture has a flash colour
        const ArtPack* art = nullptr;

        bool operator==(const Key&) const = default;
    };

    struct Entry {
        std::optional<Key> key;
        std::array<u32, kTilePixels> pixels{};
    };

    std::array<Entry, kAtlasCells> entries;
};

/// Fills `atlas`, `atlas_hi`, `flash_colour` and `slot_kind3`.
void build_atlas(Build& build, AtlasCache& cache);

/// The opaque colour for a shade code of one of the arena's own tiles, from the player's two colours.
u32 arena_tile_colour(int code, u32 body_rgb, u32 trim_rgb);

}  // namespace render
