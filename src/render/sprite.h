#pragma once

#include <array>
#include <cstdlib>
#include <span>

#include "base/types.h"

namespace render {

/// One image of 8 × 8 or 8 × 16 pixels that the renderer draws over the canvas.
struct Sprite {
    s16 x = 0, y = 0;              ///< its top-left corner, in game coordinates
    u8 cell = 0;                   ///< its pattern, which is its cell in the atlas
    bool tall = false;             ///< `cell` + 1 is drawn below it
    u8 order = 0;                  ///< lower ones are in front
    float from_x = 0, from_y = 0;  ///< how far it moved since the previous picture
    float alpha = 1;
    float alpha_x = 0;          ///< the game x at which its fade began; if that is out of view, it is drawn opaque
    bool extra = false;         ///< the builder added it; it moves with the level
    bool raw = false;           ///< drawn from the unprocessed images
    bool second_shift = false;  ///< it takes `Frame::player_sub_x` rather than `Frame::cam_sub_x`
    u16 trace_index = 0;        ///< its line in the wing trace, from 1
    u32 object_id = 0;          ///< the game object that it belongs to; 0 when unknown

    static constexpr int kWidth = 8;
    constexpr int height() const { return tall ? 16 : 8; }

    bool lies_near(const Sprite& other, int across, int down) const {
        return std::abs(x - other.x) <= across && std::abs(y - other.y) <= down;
    }
    int distance_squared(const Sprite& other) const {
        return (x - other.x) * (x - other.x) + (y - other.y) * (y - other.y);
    }

    bool operator==(const Sprite&) const = default;
};

/// Two hashes for the picture log: of what the sprites show and where, and of how they move.
std::array<u64, 2> sprite_digest(std::span<const Sprite> sprites);

}  // namespace render
