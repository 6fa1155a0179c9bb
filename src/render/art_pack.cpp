/*
 * Answers what a loaded pack shows for a tile, a material's pixel, a console colour or a backdrop.
 * Frames and jitter are chosen by hashing the position with fixed seeds, so a point looks the same
 * in every picture without any stored state. Backdrop lookups instead go through a mutable cache
 * that holds one level's answers.
 */
#include "render/art_pack.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "render/colour.h"
#include "render/tile_keys.h"

namespace render {
namespace {

constexpr u32 kFrameSeed = 0x64938489;
constexpr u32 kCellChoiceSeed = 0x9A89214D;
constexpr u32 kCellOffsetSeed = 0x028FA9CB;

// The casts to unsigned make the products wrap around, for negative coordinates too, where signed
// ones would overflow.
u32 hash_point(int x, int y, u32 seed) {
    u32 hash = static_cast<u32>(x) * 0x9E3779B1 ^ static_cast<u32>(y) * 0x85EBCA77 ^ seed;
    hash = (hash ^ hash >> 15) * 0x2C1B3C6D;
    hash = (hash ^ hash >> 12) * 0x297A2D39;
    return hash ^ hash >> 15;
}

/// A place between the middles of two jitter cells, along one axis.
struct CellBlend {
    // The nearer to zero or below of the two cells along the axis; it is -1 in the first half of
    // cell 0.
    int cell;
    float next_weight;
};

// Only the middle 40% of the way between two cell middles blends. With cells of 32, position 16
// gives place 0.016, so cell 0 with weight 0; position 31 gives 0.484, so t is 0.46 and the next
// cell weighs about 0.44.
CellBlend blend_cells(int position, int cell_size) {
    const float place = (static_cast<float>(position) + 0.5f) / static_cast<float>(cell_size) - 0.5f;
    const float cell = std::floor(place);
    const float t = std::clamp((place - cell - 0.3f) / 0.4f, 0.0f, 1.0f);
    return {static_cast<int>(cell), t * t * (3 - 2 * t)};
}

/// The hash of the cell that a pixel shows. Near a border it draws lots among four, so that cells dissolve into each
/// other.
u32 jitter_at(int x, int y, int cell_size) {
    const auto [column, across] = blend_cells(x, cell_size);
    const auto [row, down] = blend_cells(y, cell_size);
    const float lot = static_cast<float>(hash_point(x, y, kCellChoiceSeed) & 0xFFFF) / 65536;
    // The fourth weight is left out: corner 3 is what remains when the loop runs out, so rounding
    // in the sum can't leave a lot without a cell.
    const std::array weights{(1 - across) * (1 - down), across * (1 - down), (1 - across) * down};
    int corner = 0;
    for (float sum = 0; corner < 3; ++corner) {
        sum += weights[corner];
        if (sum > lot) break;
    }
    // Bit 0 of the corner steps one column and bit 1 one row, in the order of the weights.
    return hash_point(column + (corner & 1), row + (corner >> 1), kCellOffsetSeed);
}

}  // namespace

void ArtPack::Layer::classify_rows() {
    rows.clear();
    for (auto row = pixels.begin(); row != pixels.end(); row += width) {
        // An alpha of exactly 0x80 does not count as solid.
        const auto solid = std::count_if(row, row + width, [](u32 pixel) { return pixel >> 24 > 0x80; });
        rows.push_back(solid == 0 ? RowClass::Clear : solid == width ? RowClass::Opaque : RowClass::Mixed);
    }
}

ArtPack::Tile ArtPack::find(const u8* pattern, const u8* colours) const {
    if (tiles.empty()) return {};
    // A key made with the colours wins over one made from the pattern alone.
    auto found = tiles.find(key_palette(pattern, colours));
    if (found == tiles.end()) found = tiles.find(key_any(pattern));
    if (found == tiles.end()) return {};
    const Entry& entry = found->second;
    if (entry.kind == Kind::Material) return {.material = &materials[entry.index]};
    return {.frames = &pixels[entry.index], .count = static_cast<int>(entry.count)};
}

int ArtPack::pick_frame(int count, int x, int y) const {
    const int edge = 8 * scale;
    return static_cast<int>(hash_point(x / edge, y / edge, kFrameSeed) % static_cast<u32>(count));
}

u32 ArtPack::material_pixel(const Material& material, int x, int y) const {
    if (material.jitter) {
        const u32 jitter = jitter_at(x, y, scale * material.cell);
        x += static_cast<int>(jitter % static_cast<u32>(material.width));
        y += static_cast<int>((jitter >> 16) % static_cast<u32>(material.height));
    }
    // The point may be negative or far outside the picture, so both coordinates are wrapped into
    // it.
    return material.pixels[base::floor_mod(y, material.height) * material.width + base::floor_mod(x, material.width)];
}

u32 ArtPack::colour(int console_colour) const {
    return has_palette ? palette[console_colour & kColourMask] & kRgbMask : console_rgb(console_colour);
}

const ArtPack::Backdrop* ArtPack::exact_backdrop(int id, int variant, bool flagged) const {
    for (const Backdrop& entry : backdrops) {
        if (entry.flag == flagged && entry.id == (id & kColourMask) && entry.variant == variant) return &entry;
    }
    return nullptr;
}

template <class LookUp>
const ArtPack::Backdrop* ArtPack::cached(int id, int variant, bool flagged, LookUp look_up) const {
    // The level is shared by both tables, so a change of level in either kind of lookup empties
    // both.
    if (variant != caches.cached_variant) {
        caches.clear();
        caches.cached_variant = variant;
    }
    std::optional<const Backdrop*>& slot = (flagged ? caches.flagged_cache : caches.backdrop_cache)[id & kColourMask];
    // A null answer is stored as well, so a fruitless search isn't repeated.
    if (!slot) slot = look_up();
    return *slot;
}

const ArtPack::Backdrop* ArtPack::backdrop(int id, int variant) const {
    return cached(id, variant, false, [&] {
        // The level's own entry hides the one for any level, wherever the two stand in the list.
        const Backdrop* const exact = exact_backdrop(id, variant, false);
        return exact ? exact : exact_backdrop(id, 0, false);
    });
}

const ArtPack::Backdrop* ArtPack::flagged_backdrop(int id, int variant) const {
    return cached(id, variant, true, [&] { return exact_backdrop(id, variant, true); });
}

}  // namespace render
