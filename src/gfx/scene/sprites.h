// Where a picture's sprites stand part-way through a frame, as vertices and as the composite's occupancy grid.
#pragma once

#include "gfx/picture.h"
#include "gfx/scene/layout.h"

namespace gfx {

/// The attributes aPos, aUV, aAlpha and aBase of the "sprite" program.
struct SpriteVertex {
    float x, y;
    float u, v;
    float alpha;
    float base_x, base_y;  ///< the tile's place in the 1:1 picture of all sprites
};

/// A picture as one refresh shows it.
struct Moment {
    const Picture& picture;
    float lag;  ///< the share of the frame's motion that is still to come
    SubPixel camera_sub, player_sub;
    float left;  ///< the view's left edge in game x, before any shake
    float width;

    Moment(const Picture& shown, const SceneView& view, const SceneLayout& layout);

    /// The rectangle in view, in game coordinates: x, y, width, height.
    Vec4 view_rectangle() const;
    Vec2 position_of(const render::Sprite& sprite) const;
};

/// Both replace `out` with the quads of the sprites, last to first, so that the first is on top.
void moving_sprite_vertices(const Moment& moment, std::vector<SpriteVertex>& out);
void plain_sprite_vertices(const Picture& picture, std::vector<SpriteVertex>& out);

/// A bit for each 16 x 16 cell of the view that a sprite or its shadow may touch: 12 rows of three 16-bit words.
using SpriteCells = std::array<float, 12 * 3>;
SpriteCells sprite_cells(const Moment& moment, float strength);

}  // namespace gfx
