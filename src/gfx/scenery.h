// The backdrops of a picture as one texture, with the values that place each layer.
#pragma once

#include <optional>

#include "gfx/device.h"
#include "render/frame.h"

namespace gfx {

inline constexpr std::size_t kMaxSceneryLayers = 20;

/// Bits of a layer's flags. shaders/composite/backdrop.glsl has them all.
enum LayerFlag : int {
    kLayerSkyDither = 1 << 10,  ///< it drifts, and has the still sky's dither painted into it
    kLayerSeaDither = 1 << 11,  ///< it moves, and every row is a dither of two colours
};

/// Where a layer shows: one backdrop fills the picture, and a pair shares it.
enum class LayerKind { Always, WhereDry, WhereWet, WherePlain, WhereAlternate };

struct SceneryKey {
    const render::ArtPack::Backdrop* single = nullptr;
    const render::ArtPack::Backdrop* first = nullptr;
    const render::ArtPack::Backdrop* second = nullptr;
    bool colour_pair = false;
    u64 serial = 0;  ///< of the pack that the backdrops belong to: a pack loaded anew may reuse their addresses

    bool operator==(const SceneryKey&) const = default;
};

/// The per-layer records are the composite's vec4s.
struct LayerPlace {
    float texture_row, width, height, game_line;
};
struct LayerMovement {
    float parallax_x, parallax_y, flags, kind;
};
using LayerPlaces = std::array<LayerPlace, kMaxSceneryLayers>;
using LayerMovements = std::array<LayerMovement, kMaxSceneryLayers>;
using LayerDriftRates = std::array<Vec2, kMaxSceneryLayers>;

/// One scenery texture that the renderer keeps, so that going in and out of a room builds nothing again.
struct SceneryEntry {
    SceneryKey key;
    u64 hash = 0;                ///< tells a backdrop from an earlier one at the same address
    u64 used = 0;                ///< the renderer's `scenery_clock` when it was last chosen
    Texture* texture = nullptr;  ///< the layers, one below the other
    int count = 0;
    LayerPlaces places{};
    LayerMovements movements{};
    LayerDriftRates drift_rates{};
};

inline constexpr std::size_t kCachedSceneries = 6;

}  // namespace gfx
