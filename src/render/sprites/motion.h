// How far each sprite moved since the previous picture, so that the renderer can draw it at any moment in between.
//
// The game deals its sprites into the table anew each frame, so they are matched by their looks and their places.
#pragma once

#include <vector>

#include "render/frame.h"

namespace render {

/// A sprite either moves with the level, or is the hero's and moves with the screen.
constexpr bool is_level_sprite(const Sprite& sprite, int tile_limit) {
    return sprite.extra || sprite.cell >= tile_limit;
}

/// Lists that every picture fills anew. They are kept for their memory.
struct MotionScratch {
    struct Current {
        int match = -1;
        float distance = 1e9f;  ///< from where its match was expected; the smaller, the surer
        bool crossed = false;   ///< it is nearer to where its match stood than to where that was heading
        bool grouped = false;   ///< its object shows another image than before
    };
    struct Previous {
        bool used = false;
        bool chained = false;  ///< one of several like it side by side, as in a chain
    };
    struct Pair {
        float cost;
        int current, previous;
        auto operator<=>(const Pair&) const = default;
    };

    std::vector<Current> current;
    std::vector<Previous> previous;
    std::vector<Pair> pairs;
    std::vector<int> by_distance;
};

/// Sets `from_x` and `from_y` of `out.sprites`. Linear in the product of the two pictures' sprite counts.
void find_sprite_motion(Frame& out, const Frame& previous, int tile_limit, MotionScratch& scratch);

}  // namespace render
