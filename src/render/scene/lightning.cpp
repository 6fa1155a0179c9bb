/*
 * Decides when lightning strikes, where it leaves the clouds and how much of it shows. A strike
 * comes from a bolt of the game's own or, in the storm level, from a timetable computed from the
 * picture's number. `strike` then finds a drifting cloud layer and a spot beneath it, and stores
 * both in `Lightning`. Each picture derives the visible bolt from the age of that stored strike.
 */
#include "render/scene/lightning.h"

#include <cmath>
#include <optional>

#include "base/numbers.h"

namespace render {
namespace {

using Layer = ArtPack::Layer;

constexpr u8 kBoltKind = 0x41;
constexpr int kBoltSlots = 31;

// Depends on its input alone, so the same picture number gives the same strike again.
u32 scramble(u32 value) {
    value = (value ^ 0x9E3779B9) * 0x85EBCA6B;
    return (value ^ value >> 13) * 0xC2B2AE35;
}

bool game_has_bolt(const Build& build) {
    for (int slot = 1; slot <= kBoltSlots; ++slot) {
        // The mask ignores the top bit of the kind. Slot 0 is not searched.
        if ((build.ram(static_cast<u16>(ram::kEntities + slot * ram::entity::kSize)) & 0x7F) == kBoltKind) return true;
    }
    return false;
}

/// A random number when lightning strikes now. The storm strikes once in each period, at a frame of its own.
std::optional<u32> trigger(const Build& build, Lightning& lightning) {
    constexpr u32 kPeriod = 330;
    const bool seen_before = lightning.bolt_seen;
    lightning.bolt_seen = game_has_bolt(build);
    // Only the first picture with a bolt triggers, however long the bolt stays. This path skips
    // the level test and the waiting time below.
    if (lightning.bolt_seen && !seen_before) return scramble(build.number);
    if (build.scene.level != kStormLevel || static_cast<s32>(build.number - lightning.bolt_frame) <= 150) return {};
    const u32 draw = scramble(build.number / kPeriod + 77);
    // The draw is the same throughout a period and picks one of its first 300 frames. After a
    // strike at frame 299 the wait covers frames up to 449, so a draw below 120 in the next period
    // is passed over.
    return build.number % kPeriod == draw % 300 ? std::optional{draw >> 7} : std::nullopt;
}

/// The farthest drifting layer that may carry lightning, or -1.
int cloud_layer(const ArtPack::Backdrop& backdrop) {
    int best = -1;
    for (int index = 0; index < std::min(static_cast<int>(backdrop.layers.size()), 8); ++index) {
        const Layer& layer = backdrop.layers[index];
        // A layer with zero `extra1` does not drift. On equal `factor1` the earlier layer wins.
        if (layer.extra1 == 0 || (layer.flags & layer_flag::kNoLightning)) continue;
        if (best < 0 || layer.factor1 < backdrop.layers[best].factor1) best = index;
    }
    return best;
}

/// The underside of the clouds at one screen x.
struct CloudBase {
    int column = 0;
    int row = -1;  ///< -1: clear sky
};

CloudBase cloud_base(const Build& build, const Layer& layer, int x) {
    // Screen x plus the layer's share of the camera, less its drift so far. Doubles keep the
    // fraction exact enough when the picture number is large.
    const double shifted = x + double{build.out.bd_cam_x} * layer.factor1 - double{layer.extra1} * build.number;
    const double wrapped = std::fmod(std::floor(shifted), layer.width);
    // A remainder that is not finite can't be converted to an integer, so it counts as clear sky.
    if (!std::isfinite(wrapped)) return {};
    // `fmod` keeps the sign, and `floor_mod` brings it into the layer: -3 in a width of 256
    // becomes 253. The search then climbs from the bottom row to the first pixel with its top bit
    // set, or ends at -1.
    CloudBase base{base::floor_mod(static_cast<int>(wrapped), layer.width), layer.height - 1};
    while (base.row >= 0 && !(layer.pixels[base.row * layer.width + base.column] >> 31)) --base.row;
    return base;
}

/// The screen x nearest to a random one that has a cloud above it.
std::optional<int> strike_x(const Build& build, const Layer& layer, u32 random) {
    const int left = build.out.level_left, right = build.out.level_right;
    if (right <= left) return {};
    const int aim = left + static_cast<int>(random % static_cast<u32>(right - left));
    for (int attempt = 0; attempt < right - left; ++attempt) {
        // Tries aim, aim - 1, aim + 1, aim - 2 and so on, and takes only places at least 8 pixels
        // inside the level's edges.
        const int x = attempt % 2 ? aim - (attempt + 1) / 2 : aim + attempt / 2;
        if (x > left + 7 && x < right - 7 && cloud_base(build, layer, x).row >= 0) return x;
    }
    return {};
}

void strike(const Build& build, Lightning& lightning, u32 random) {
    const int index = cloud_layer(*build.out.backdrop);
    if (index < 0) return;
    const Layer& layer = build.out.backdrop->layers[index];
    // The clouds are that layer's, so a layer without pixels gives no lightning.
    if (layer.width <= 0 || layer.height <= 0 || layer.pixels.empty()) return;
    const std::optional<int> aim = strike_x(build, layer, random);
    if (!aim) return;
    // The bolt starts from the lowest cloud within 12 pixels of the aim. The aim itself has a
    // cloud, so a row is always found.
    CloudBase lowest;
    for (int x = *aim - 12; x <= *aim + 12; ++x) {
        if (const CloudBase base = cloud_base(build, layer, x); base.row > lowest.row) lowest = base;
    }
    // Written only once all checks have passed. A failed try keeps the old bolt and starts no new
    // wait.
    lightning.bolt_frame = build.number;
    lightning.bolt_layer = index;
    lightning.bolt_col = static_cast<float>(lowest.column);
    lightning.bolt_row = static_cast<float>(lowest.row + 1);
    const float to_ground = 150.0f - layer.row_offset - lightning.bolt_row + build.out.bd_cam_y * layer.factor2;
    lightning.bolt_len = std::clamp(to_ground, 24.0f, 110.0f);
}

/// The renderer numbers a pair's layers through both backdrops.
int layer_number(const Frame& out, int layer) {
    if (!out.backdrop_c || out.backdrop == out.backdrop_b) return layer;
    // If `backdrop_b` has 3 layers, layer 2 of `backdrop_c` is number 5. A main backdrop that is
    // in neither half gives -1, and no bolt is shown.
    return out.backdrop == out.backdrop_c ? layer + static_cast<int>(out.backdrop_b->layers.size()) : -1;
}

}  // namespace

void strike_lightning(Build& build, Lightning& lightning) {
    Frame& out = build.out;
    // `trigger` runs even without a backdrop, which keeps `bolt_seen` up to date.
    if (const std::optional<u32> random = trigger(build, lightning); random && out.backdrop) {
        strike(build, lightning, *random);
    }
    const s32 age = static_cast<s32>(build.number - lightning.bolt_frame);
    // Two short spans with a dark gap between them make the bolt flicker.
    const bool lit = base::within(age, 0, 6) || base::within(age, 9, 11);
    out.bolt_x = build.scene.art && lit ? layer_number(out, lightning.bolt_layer) : -1;
    // The bolt grows by 20 pixels a frame, 20 at age 0 and 60 at age 2, until it reaches its full
    // length.
    out.bolt = {lightning.bolt_col - 1, lightning.bolt_row, std::min((age + 1.0f) * 20, lightning.bolt_len)};
}

}  // namespace render
