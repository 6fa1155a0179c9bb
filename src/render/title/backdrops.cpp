#include "render/title/backdrops.h"

#include "base/switch.h"

namespace render {
namespace {

const base::Switch kKeepWater{"VO_TITLE_WATER_OLD"};

using Backdrop = ArtPack::Backdrop;
using Layer = ArtPack::Layer;

/// A copy with its layers moved down by `rows`, and never shown as water.
Backdrop placed(Backdrop backdrop, int rows) {
    for (Layer& layer : backdrop.layers) {
        layer.row_offset += rows;
        if (!kKeepWater.present()) layer.flags &= ~layer_flag::kWater;
    }
    return backdrop;
}

/// A level's scenery, without its weather.
std::optional<Backdrop> borrow(const ArtPack& pack, int colour, int level, int rows) {
    const Backdrop* const source = pack.exact_backdrop(colour, level, false);
    if (!source) return std::nullopt;
    Backdrop backdrop = placed(*source, rows);
    backdrop.b_int = 0;
    backdrop.group_c = 1;
    return backdrop;
}

bool is_opaque(u32 pixel) { return pixel & kArtOpaque; }

/// Dithers away the first rows that fill the layer's width.
void fade_top_edge(Layer& layer) {
    const auto row_of = [&](int row) { return std::span{layer.pixels}.subspan(row * layer.width, layer.width); };
    int top = 0;
    while (top < layer.height && std::ranges::count_if(row_of(top), is_opaque) * 10 < layer.width * 9) ++top;
    for (int row = top; row < std::min(top + 3, layer.height); ++row) {
        for (int column = 0; column < layer.width; ++column) {
            if (bayer(column, row) >= 4 * (row - top + 1)) row_of(row)[column] &= kRgbMask;
        }
    }
    layer.classify_rows();
}

/// The storm's dark land would swallow the title's black lettering.
void brighten_land(Backdrop& backdrop) {
    constexpr u32 kGlow = 0x773955;
    for (Layer& layer : backdrop.layers) {
        if (!(layer.flags & layer_flag::kNoLightning)) continue;
        for (u32& pixel : layer.pixels) {
            if (!is_opaque(pixel) || red(pixel) + green(pixel) + blue(pixel) > 360) continue;
            const auto add = [](int value, int glow) { return kLevels[nearest_level(value + glow)]; };
            pixel = recoloured(pixel, map_channels(pixel, kGlow, add));
        }
        fade_top_edge(layer);
    }
}

/// Slows the cave down, and gives it a plain floor for the lettering to stand on.
void calm_cave(Backdrop& backdrop) {
    constexpr float kFastest = 0.35f;
    for (Layer& layer : backdrop.layers) {
        if (layer.factor1 <= kFastest) continue;
        layer.factor2 *= kFastest / layer.factor1;
        layer.factor1 = kFastest;
    }

    Layer& floor = backdrop.layers.emplace_back(
        Layer{.width = 64, .height = 68, .row_offset = 144, .flags = layer_flag::kFillsBelow});
    for (int row = 0; row < floor.height; ++row) {
        for (int column = 0; column < floor.width; ++column)
            floor.pixels.push_back(row < 4 && (row + column) % 2 ? 0 : 0xFF340000);
    }
    floor.classify_rows();
}

/// The first is left for the title's own backdrop.
std::unique_ptr<TitleBackdrops::Slots> make_slots(const ArtPack& pack) {
    auto sea = borrow(pack, kSkyBlue, kCrashLevel, 7);
    auto storm = borrow(pack, kSkyBlue, kStormLevel, -3);
    auto cave = borrow(pack, kCaveRed, 0, 0);
    if (storm) brighten_land(*storm);
    if (cave) calm_cave(*cave);
    return std::make_unique<TitleBackdrops::Slots>(
        TitleBackdrops::Slots{std::nullopt, std::move(sea), std::move(storm), std::move(cave), make_night_sky()});
}

}  // namespace

void choose_title_backdrop(Build& build, const TitleState& title, TitleBackdrops& backdrops) {
    const ArtPack* const pack = build.scene.art;
    if (!shows_title(build) || !pack || build.scene.dominant_colour() != kPaleYellow) return;
    if (pack != backdrops.title_pack) {
        backdrops = {make_slots(*pack), pack};
    }

    Frame& out = build.out;
    TitleBackdrops::Slots& slots = *backdrops.title_slots;
    if (!slots[0] && out.backdrop && !out.backdrop->layers.empty()) slots[0] = placed(*out.backdrop, -28);
    const auto backdrop_of = [&](int item) { return slots[item] ? &*slots[item] : out.backdrop; };
    const Backdrop* const shown = backdrop_of(title.title_shown);
    const Backdrop* const previous = backdrop_of(title.title_previous);

    // An item without scenery fades into one with scenery as well: from none.
    out.backdrop = shown;
    if (title.changing() && title.title_time < kBackdropChangeFrames && shown && shown != previous) {
        out.backdrop = out.backdrop_b = previous;
        out.backdrop_c = shown;
        out.backdrop_lit = true;
    }
}

}  // namespace render
