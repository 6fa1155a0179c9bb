/*
 * Finishes a backdrop and appends it to the caller's list. add_backdrop decides from the id, flag
 * and variant whether the sky is cloudy; if so, with_clouds puts cloud layers straight after the
 * sky, either one band of stamped pictures or several painted layers. It then fills the record and
 * takes the layers in order through haze and clean_specks. The clouds join before that loop, so
 * they go through the same two passes as the painted pieces. Both passes tell painted pixels from
 * empty ones by tag, which haze preserves.
 */
#include "packgen/scenery/assemble.h"

#include <algorithm>
#include <cmath>

#include "packgen/scenery/rng.h"

namespace packgen {
namespace {

// The catalogue writes this id in decimal, as 48.
constexpr int kSkyBlue = 0x30;
constexpr int kLastCloudyVariant = 31;
constexpr int kStampedVariant = 1;
constexpr int kDenseVariant = 10;
constexpr int kBandWidth = 640;
constexpr int kBandHeight = 192;
constexpr int kStamps = 5;
constexpr int kNeverHazed = kLayerFixed | kLayerUnhazed;

bool opaque(u32 pixel) { return tag_of(pixel) != kEmptyTag; }

/// Five of the game's own clouds at random places, tinted a quarter toward the sky at mid-height.
Layer stamped_cloud_band(const SceneryHandover& handover, const Layer& sky) {
    const std::vector<Image>& clouds = handover.context.clouds;
    // The seed is fixed, and a stamp draws its picture, x and y in that order; an extra draw in
    // between would move the clouds after it.
    SceneryRng rng(kStampedVariant + 100);
    Image band(kBandWidth, kBandHeight);
    for (int stamp = 0; stamp < kStamps; ++stamp) {
        const Image cloud = trim_picture(clouds[rng.draw(0, static_cast<int>(clouds.size()))]);
        // The ranges keep the whole cloud inside the band, so the copy below needs no bounds test.
        // They rely on a trimmed cloud being narrower than 640 and lower than 184.
        const int x = rng.draw(0, kBandWidth - cloud.width);
        const int y = rng.draw(4, kBandHeight - cloud.height - 4);
        cloud.each([&](int c, int r) {
            // Empty pixels are skipped, so a cloud that overlaps an earlier one cuts no rectangle
            // out of it.
            if (opaque(cloud.at(c, r))) band.at(x + c, y + r) = cloud.at(c, r);
        });
    }
    // Half the band is row 96, and 16 more gives sky row 112; the catalogue's own skies start 16
    // rows up. A shorter sky gives its last row.
    const Colour sample = colour_of(sky.get(0, std::min(sky.height - 1, kBandHeight / 2 + 16)));
    for (Pixel& pixel : band.cells) {
        if (opaque(pixel)) pixel = tagged(snap_rgb(blend(colour_of(pixel), sample, 0.25)), tag_of(pixel));
    }
    Layer layer;
    static_cast<Image&>(layer) = std::move(band);
    layer.factor1 = layer.factor2 = 0.2 * 2.5;
    layer.flags = 2;
    layer.extra1 = 0.06;
    return layer;
}

// Expects at least the sky in `layers`, and returns them with the clouds from index 1 on.
std::vector<Layer> with_clouds(const SceneryHandover& handover, const BackdropValues& values,
                               std::vector<Layer> layers) {
    // A reference into the vector: it must not be used after the insert below, which may move the
    // elements.
    const Layer& sky = layers.front();
    std::vector<Layer> clouds;
    if (values.variant == kStampedVariant) {
        clouds.push_back(stamped_cloud_band(handover, sky));
    } else {
        const auto colours = handover.cloud_colours.find(values.variant);
        const auto far = handover.far_colours.find(values.variant);
        const bool dense = values.variant == kDenseVariant;
        paint_cloud_layers(clouds, handover.context, values.variant,
                           colours != handover.cloud_colours.end() ? colours->second : handover.cloud_colours.at(0),
                           far != handover.far_colours.end() ? far->second : handover.default_far, dense ? 6 : 4, &sky,
                           dense);
        // Painted nearest first, at scales 1.5, 1.05 and so on; reversed, the smallest and slowest
        // clouds lie next to the sky.
        std::ranges::reverse(clouds);
    }
    layers.insert(layers.begin() + 1, std::make_move_iterator(clouds.begin()), std::make_move_iterator(clouds.end()));
    return layers;
}

void haze(Layer& layer, Colour colour, double amount) {
    if (amount == 0 || (layer.flags & kNeverHazed) != 0) return;
    // Haze comes in fractions of 1 and pixels in 0 to 255: a green of 0.6 becomes 153.
    const Colour target{colour.r * 255, colour.g * 255, colour.b * 255};
    for (Pixel& pixel : layer.cells) {
        if (opaque(pixel)) pixel = tagged(snap_rgb(blend(colour_of(pixel), target, amount)), tag_of(pixel));
    }
}

/// Lone pixels go, unless they make up most of the layer; then a pixel with nothing beside it in its row is doubled
/// into the one on its right, the row wrapping.
void clean_specks(Layer& layer) {
    const auto opaque_at = [&](int x, int y) { return opaque(layer.get(x, y)); };
    const auto count = std::ranges::count_if(layer.cells, opaque);
    if (count == 0 || count == std::ssize(layer.cells)) return;

    // Collected before any is erased, because the share of lone pixels has to be known first.
    std::vector<std::pair<int, int>> lone;
    layer.each([&](int x, int y) {
        if (!opaque_at(x, y)) return;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx != 0 || dy != 0) && opaque_at(x + dx, y + dy)) return;
            }
        }
        lone.emplace_back(x, y);
    });
    // Of 40 painted pixels, 20 lone ones are erased, but with 21 the layer stays untouched and the
    // doubling is skipped too. This spares sparse layers such as the stars.
    if (2 * std::ssize(lone) > count) return;
    for (const auto& [x, y] : lone) layer.at(x, y) = 0;

    // The doubling tests this copy. With painted pixels in columns 3 and 5 both are doubled,
    // filling 3 to 6; tested on the changing layer, 5 could find 4 filled and stay single.
    const Image before = layer;
    const auto was_opaque = [&](int x, int y) { return opaque(before.at(x, y)); };
    const int w = layer.width;
    before.each([&](int x, int y) {
        // Adding w - 1 rather than subtracting 1 keeps the remainder from going negative at column
        // 0. A pixel in the last column is doubled into column 0.
        if (was_opaque(x, y) && !was_opaque((x + w - 1) % w, y) && !was_opaque((x + 1) % w, y)) {
            layer.at((x + 1) % w, y) = before.at(x, y);
        }
    });
}

}  // namespace

void add_backdrop(const SceneryHandover& handover, const BackdropValues& values, std::vector<Layer> layers) {
    // Only the lowest bit of the flag holds clouds back here, while the record stores whether the
    // flag is nonzero at all.
    const bool cloudy = values.id == kSkyBlue && (values.flag & 1) == 0 && values.variant <= kLastCloudyVariant;
    if (cloudy) layers = with_clouds(handover, values, std::move(layers));

    Backdrop backdrop{values.id,
                      values.variant,
                      {values.haze.r, values.haze.g, values.haze.b, values.haze_amount, values.fifth},
                      values.b_int,
                      values.b_double,
                      snap_rgb(values.colour1),
                      snap_rgb(values.colour2),
                      values.flag != 0,
                      values.group_c,
                      {}};
    for (Layer& layer : layers) {
        // A piece one row high halves to nothing; the pack holds no layer without pixels.
        if (layer.width <= 0 || layer.height <= 0) continue;
        haze(layer, values.haze, values.haze_amount);
        clean_specks(layer);
        backdrop.layers.push_back(std::move(layer));
    }
    handover.out.push_back(std::move(backdrop));
}

}  // namespace packgen
