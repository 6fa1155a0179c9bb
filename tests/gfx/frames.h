// Hand-made pictures for the renderer.
#pragma once

#include <algorithm>

#include "render/canvas.h"

namespace gfx_test {

using Backdrop = render::ArtPack::Backdrop;
using Layer = render::ArtPack::Layer;

inline constexpr u32 kOpaque = 0xFF000000;

/// `word` is a colour under canvas flags. The rectangle is in game coordinates.
inline void paint(render::Frame& frame, int x, int y, int w, int h, u32 word) {
    for (int row = y; row < y + h; ++row) std::fill_n(&frame.canvas[render::game_index(x, row)], w, word);
}

inline u32& atlas_pixel(render::Frame& frame, int cell, int x, int y) {
    return frame.atlas[(cell / 16 * 8 + y) * render::kAtlasSize + cell % 16 * 8 + x];
}

/// A sprite of one colour, in an atlas cell of its own.
inline render::Sprite& add_block_sprite(render::Frame& frame, s16 x, s16 y, u32 rgb) {
    const auto cell = static_cast<u8>(frame.sprites.size() + 17);
    for (int i = 0; i < 64; ++i) atlas_pixel(frame, cell, i % 8, i / 8) = kOpaque | rgb;
    return frame.sprites.emplace_back(render::Sprite{.x = x, .y = y, .cell = cell});
}

/// A layer at the top of the picture whose every row repeats `pattern`.
inline Layer striped_layer(int width, int height, std::initializer_list<u32> pattern, int flags = 0) {
    Layer layer{.width = width, .height = height, .flags = flags};
    for (int i = 0; i < width * height; ++i) layer.pixels.push_back(std::data(pattern)[i % width % pattern.size()]);
    return layer;
}

}  // namespace gfx_test
