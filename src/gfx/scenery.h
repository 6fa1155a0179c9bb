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

    bool operator==(const SceneryKey&) const = default;
};

/// The per-layer records are the composite's vec4s.
struct Scenery {
    struct Place {
        float texture_row, width, height, game_line;
    };
    struct Movement {
        float parallax_x, parallax_y, flags, kind;
    };

    Texture* texture = nullptr;  ///< the layers, one below the other; null for no scenery
    int count = 0;
    std::array<Place, kMaxSceneryLayers> places{};
    std::array<Movement, kMaxSceneryLayers> movements{};
    std::array<Vec2, kMaxSceneryLayers> drift_rates{};
};

/// Keeps the textures of the last few sceneries, so that going in and out of a room builds nothing again.
class SceneryCache {
public:
    /// Costs one comparison while the picture's backdrops stay the same.
    void select(Device& device, const render::Frame& frame);
    const Scenery& current() const { return current_; }
    void release(Device& device);

private:
    struct Entry {
        SceneryKey key;
        u64 hash;  ///< tells a backdrop from an earlier one at the same address
        Scenery scenery;
    };

    SceneryKey key_;
    Scenery current_;
    std::vector<Entry> entries_;  ///< the most recently used is last
};

}  // namespace gfx
