// The game's sprites, as the renderer is to draw them.
#pragma once

#include <bitset>

#include "render/build.h"
#include "render/small_list.h"

namespace render {

using GameSprites = SmallList<Sprite, tss::kSpriteCount>;

/// What tells a sprite that flickers from one that has gone.
struct SpriteListState {
    /// An absence is remembered for this many frames after its own.
    static constexpr u32 kFlickerFrames = 4;

    struct Missing {
        u8 cell = 0;
        s16 x = 0, y = 0;
        u32 frame = 0;
    };

    GameSprites last_sprites;  ///< without those that were held
    u32 last_sprites_frame = 0;
    std::vector<Missing> missing;
};

/// Fills `sprites` and `sprite_clip_x`. It leaves out what the background hides, noting those patterns in
/// `unseen_tiles`, and brings back what the game skips on crowded lines.
void list_sprites(Build& build, SpriteListState& state, std::bitset<kAtlasCells>& unseen_tiles);

}  // namespace render
