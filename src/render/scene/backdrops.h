// Which of the art pack's backdrops stand behind a picture, and the light of the lake's rooms.
#pragma once

#include "base/numbers.h"
#include "render/build.h"

namespace render {

/// The light around the treasure. It is not rewound.
struct Glow {
    int glow_frames = 0;
    float glow_x = 40, glow_y = 40;
};

/// Chooses the main backdrop and the pair. The water line is known by now.
void choose_backdrops(Build& build);

/// Recognises the lake's rooms and gives them their lights and their vignette.
void light_lake_rooms(Build& build, Glow& glow);

/// The backdrop made for one of the lake's rooms, or null.
const ArtPack::Backdrop* room_backdrop(const ArtPack& art, LakeRoom room);

/// A backdrop's farthest layer; null when there is no backdrop, or no pixel in that layer.
inline const ArtPack::Layer* first_layer(const ArtPack::Backdrop* backdrop) {
    return backdrop && !backdrop->layers.empty() && !backdrop->layers[0].pixels.empty() ? &backdrop->layers[0]
                                                                                        : nullptr;
}

/// A layer's pixels on game line `y`. Its first and last row go on for ever.
inline const u32* layer_row(const ArtPack::Layer& layer, int y) {
    return &layer.pixels[std::clamp(y - layer.row_offset, 0, layer.height - 1) * layer.width];
}

/// The colour of a layer at (x, y). It repeats sideways.
inline u32 layer_rgb(const ArtPack::Layer& layer, int x, int y) {
    return layer_row(layer, y)[base::floor_mod(x, layer.width)] & kRgbMask;
}

}  // namespace render
