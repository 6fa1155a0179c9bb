// The arena's sprites: everything that moves, drawn once a frame into the sprite table and for the frame builder.
#pragma once

#include "arena/arena.h"
#include "arena/draw/layouts.h"

namespace game {

/// The builder's record of working-list entry `index`.
SpritePiece sprite_piece(const Arena::SpriteEntry& entry, int index);

/// Whether a power-up timer shows: it blinks through its last 120 frames.
constexpr bool power_visible(int timer, int frame) { return timer > 0 && (timer > 120 || (frame / 6) % 2 == 1); }

/// What the parts of the pass share while one frame is drawn.
struct Pass {
    Arena& arena;
    tss::Machine& machine;
    std::vector<Arena::SpriteEntry>& list;
    float motion_x = 0, motion_y = 0;  ///< stamped into what is appended
    int leader_wins = 0;               ///< the most wins among those present
    int boats = 0;                     ///< lying about, drawn in this frame

    void add(int x, int y, int tile, float shade = 1) { list.push_back({x, y, tile, motion_x, motion_y, shade}); }
    /// A 2 x 2 block with tiles `a` to `a` + 3.
    void add_block(int x, int y, int a) {
        add(x, y, a), add(x + 8, y, a + 1), add(x, y + 8, a + 2), add(x + 8, y + 8, a + 3);
    }
    void set_motion(float x, float y) { motion_x = x, motion_y = y; }
};

// The parts of the pass.
void draw_player(Pass& pass, int p);
void draw_enemies(Pass& pass);
void draw_storm(Pass& pass);
void draw_items(Pass& pass);

/// Nearest, halves away from zero; and towards zero.
inline int round_px(float value) { return static_cast<int>(std::round(value)); }
inline int trunc_px(float value) { return static_cast<int>(value); }

}  // namespace game
