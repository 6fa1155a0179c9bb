/*
 * Turns a picture's sprites into vertices and into a grid of occupied cells. A `Moment` fixes how
 * much of the frame's motion is still to come, and its `position_of` serves both the moving
 * vertices and the grid, so the two agree on where a sprite stands. The plain vertices ignore the
 * moment and use the whole-pixel places, which every vertex also carries as its base.
 */
#include "gfx/scene/sprites.h"

#include <algorithm>
#include <cmath>

#include "gfx/switches.h"

namespace gfx {
namespace {

using render::Sprite;

constexpr int kTile = 8;
constexpr int kTilesPerRow = render::kAtlasSize / kTile;
/// Keeps a quad at a fractional position from sampling the neighbouring tile.
constexpr float kTexelInset = 1.0f / 64;
/// Added to `base_x`, it tells the shader not to repaint.
constexpr float kNoRepaint = 4096;

constexpr int kCellSize = 16;
constexpr int kCellRows = render::kGameHeight / kCellSize;
constexpr int kCellColumns = render::kCanvasWidth / kCellSize;
constexpr int kCellsPerWord = 16;
// Three words of 16 bits hold 48 columns. `kCellColumns` must not exceed that, or a row's last
// bits would land in the next row's words.
constexpr int kWordsPerRow = 3;

struct Quad {
    Vec2 position;
    float inset = 0;
    float alpha = 1;
    float base_shift = 0;
};

// Adds two triangles for each 8-pixel tile, going down the sprite and one cell further in the
// atlas each time: cell 5 at height 16 gives cells 5 and 6. The base ignores `quad.position`, so a
// moving tile still finds its own pixels in the 1:1 picture.
void add_sprite(std::vector<SpriteVertex>& out, const Sprite& sprite, const Quad& quad) {
    constexpr std::array<std::array<bool, 2>, 6> kCorners{{{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}}};
    for (int down = 0; down < sprite.height(); down += kTile) {
        const int cell = sprite.cell + down / kTile;
        const float u = float(cell % kTilesPerRow * kTile);
        // NOLINTNEXTLINE(bugprone-integer-division): the atlas row of the cell
        const float v = float(cell / kTilesPerRow * kTile);
        for (const auto [right, bottom] : kCorners) {
            out.push_back({.x = quad.position[0] + (right ? kTile : 0),
                           .y = quad.position[1] + float(down + (bottom ? kTile : 0)),
                           .u = u + (right ? kTile - quad.inset : quad.inset),
                           .v = v + (bottom ? kTile - quad.inset : quad.inset),
                           .alpha = quad.alpha,
                           .base_x = float(sprite.x + render::kGameLeft) + quad.base_shift,
                           .base_y = float(sprite.y + render::kGameTop + down)});
        }
    }
}

// Positions outside the view count as its nearest edge. The last `min` is for a position equal to
// the extent: 192 / 16 is 12, but the last of 12 rows is 11.
int cell_of(float position, int cells, float extent) {
    return std::min(static_cast<int>(std::min(extent, std::max(0.0f, position))) / kCellSize, cells - 1);
}

}  // namespace

// Keeps a reference, so the picture must outlive the moment. With subpixel shifts off, the two
// shifts keep their defaults, but sprites still glide by their own `from_x` and `from_y`. A phase
// of 0.25 gives a lag of 0.75.
Moment::Moment(const Picture& shown, const SceneView& view, const SceneLayout& layout)
    : picture(shown), lag(1 - view.phase), left(layout.left()), width(float(layout.picture_width)) {
    if (kSubpixel.number(view.subpixel) == 0) return;
    camera_sub = shown.camera_sub;
    player_sub = shown.player_sub;
}

Vec4 Moment::view_rectangle() const {
    return {left - float(picture.view_x), float(-picture.view_y), width, render::kGameHeight};
}

// Steps back from the final place by the motion still to come. With x 100, offset 0.5, velocity 1,
// `from_x` 3 and lag 0.25, the sprite stands at 100.5 - 4 * 0.25 = 99.5. The subpixel shift
// applies to x alone.
Vec2 Moment::position_of(const Sprite& sprite) const {
    const SubPixel& sub = sprite.second_shift ? player_sub : camera_sub;
    return {sprite.x + sub.offset - (sub.velocity + sprite.from_x) * lag, sprite.y - sprite.from_y * lag};
}

void moving_sprite_vertices(const Moment& moment, std::vector<SpriteVertex>& out) {
    out.clear();
    for (auto sprite = moment.picture.sprites.rbegin(); sprite != moment.picture.sprites.rend(); ++sprite) {
        // What appeared out of sight has nothing to hide, so it does not fade in.
        const bool unseen = sprite->alpha_x >= moment.left + moment.width + 8 || sprite->alpha_x <= moment.left - 16;
        add_sprite(
            out, *sprite,
            {moment.position_of(*sprite), kTexelInset, unseen ? 1 : sprite->alpha, sprite->raw ? kNoRepaint : 0});
    }
}

// Positions are whole here, so no inset is needed, and alpha stays 1 so that fading sprites are
// stored at full strength.
void plain_sprite_vertices(const Picture& picture, std::vector<SpriteVertex>& out) {
    out.clear();
    for (auto sprite = picture.sprites.rbegin(); sprite != picture.sprites.rend(); ++sprite)
        add_sprite(out, *sprite, {{float(sprite->x), float(sprite->y)}});
}

// Each sprite's box is widened by its shadow and the slack before its cells are marked. At
// strength 1 these are 3 and 3.5, so a sprite 16 high at y 40 covers 33.5 to 62.5, which is rows 2
// and 3.
SpriteCells sprite_cells(const Moment& moment, float strength) {
    const auto [view_x, view_y, width, height] = moment.view_rectangle();
    const float shadow = 3 * std::abs(strength);
    const float slack = 1.5f * std::abs(strength) + 2;  // for stereo and rounding
    std::array<u16, kCellRows * kWordsPerRow> words{};
    for (const Sprite& sprite : moment.picture.sprites) {
        const Vec2 position = moment.position_of(sprite);
        const float x = position[0] - view_x;
        const float y = position[1] - view_y;
        const int first_column = cell_of(x - shadow - slack, kCellColumns, width);
        const int last_column = cell_of(x + Sprite::kWidth + shadow + slack, kCellColumns, width);
        const int last_row = cell_of(y + float(sprite.height()) + std::max(2.0f, shadow) + slack, kCellRows, height);
        for (int row = cell_of(y - shadow - slack, kCellRows, height); row <= last_row; ++row)
            for (int column = first_column; column <= last_column; ++column)
                words[row * kWordsPerRow + column / kCellsPerWord] |= static_cast<u16>(1 << column % kCellsPerWord);
    }
    SpriteCells cells;
    // The copy turns each word into a float, which holds any 16-bit whole number exactly.
    std::ranges::copy(words, cells.begin());
    return cells;
}

}  // namespace gfx
