/*
 * Five painters share one path: each fills a StripJob and passes it with its fixed Member to
 * `paint_strip`. That prepares the pictures, has them laid out as a strip, adds a ground band
 * where the Member asks for one, and sets the layer's position and factors.
 */
#include "packgen/scenery/strip_layers.h"

#include <algorithm>

#include "packgen/scenery/gradients.h"
#include "packgen/scenery/pictures.h"
#include "packgen/scenery/restyle.h"
#include "packgen/scenery/strip.h"

namespace packgen {
namespace {

constexpr int kStripWidth = 512;
constexpr double kStrength = 0.62;

enum class Prepare { Restyle, RestyleAndHalve, Tint };

/// What tells the five painters apart.
struct Member {
    Prepare prepare;
    // Largest share of its rows a piece may lose. At 0 the draw itself is skipped, which changes
    // the random choices that follow.
    double sink;
    bool band;
    int lift;  ///< rows the strip stands lower than its base says
    int flags;
};

constexpr Member kBanded{Prepare::Restyle, 0.45, true, 0, 12};
constexpr Member kSunk{Prepare::Restyle, 0.5, false, 1, 8};
constexpr Member kHalved{Prepare::RestyleAndHalve, 0, true, 0, 12};
constexpr Member kCloud{Prepare::Restyle, 0, false, 0, 8};
constexpr Member kTinted{Prepare::Tint, 0, true, 0, 284};

/// The values of one painting.
struct StripJob {
    // Held by reference, so the pictures must outlive the job. The painters fill this struct by
    // position, so moving a field means changing their lists too.
    const std::vector<Image>& pictures;
    Colour colour;
    double strength = kStrength;
    u64 seed = 0;
    int gap_min = 0, gap_max = 0;
    // Read only when the Member has a band; the others pass a colour just to fill the place.
    Colour band;
    int base = 0;  ///< the screen row of the strip's foot
    int extra_flags = 0;
    double factor1 = 0, factor2 = 0, extra1 = 0;
};

/// Every other pixel of every other row.
Image halved_once_more(const Image& picture) {
    // Rounding up keeps the last column of an odd width: 5 pixels give 3, read from 0, 2 and 4.
    return make_grid<u32>((picture.width + 1) / 2, (picture.height + 1) / 2,
                          [&](int x, int y) { return picture.at(2 * x, 2 * y); });
}

Image prepared(const Member& member, const StripJob& job, const Image& picture) {
    switch (member.prepare) {
        case Prepare::Restyle: return restyle_picture(picture, job.colour, true, job.strength);
        case Prepare::RestyleAndHalve:
            // Restyling has already halved the piece, so 64 pixels come to 32 and then 16. It also
            // keeps its size when shapes are cleared, so the margins are trimmed afterwards.
            return trim_picture(halved_once_more(restyle_picture(picture, job.colour, true, job.strength)));
        case Prepare::Tint: return tint_picture(picture, job.colour, job.strength);
    }
    return picture;
}

Layer paint_strip(const Member& member, const StripJob& job) {
    std::vector<Image> pieces;
    int tallest = 0;
    for (const Image& picture : job.pictures) {
        pieces.push_back(prepared(member, job, picture));
        tallest = std::max(tallest, pieces.back().height);
    }
    // The tallest piece sets the height because no piece may be taller than its strip. There must
    // be at least one picture, as a piece is picked without checking for an empty list.
    const Image strip = make_strip(pieces, kStripWidth, tallest, job.seed, job.gap_min, job.gap_max, member.sink);

    Layer layer;
    // Assigns only the picture part of the layer; its other fields are set below or keep their
    // defaults.
    static_cast<Image&>(layer) = strip;
    if (member.band) {
        const Image band = depth_band(job.band);
        layer.height += band.height;
        // Cells are stored row by row, so appending them puts the band under the strip, provided
        // the band is exactly kStripWidth wide.
        layer.cells.insert(layer.cells.end(), band.cells.begin(), band.cells.end());
    }
    // The top row, worked out from the foot: base 150 and a tallest piece of 60 give 90. The band
    // is not counted, so without a lift it begins at row `base`.
    layer.row_offset = job.base - tallest + member.lift;
    layer.flags = job.extra_flags | member.flags;
    layer.factor1 = job.factor1;
    layer.factor2 = job.factor2;
    layer.extra1 = job.extra1;
    return layer;
}

// With a keep of 0.3, a channel of 100 becomes 208.5.
Colour toward_white(Colour c, double keep) {
    return {(c.r - 255) * keep + 255, (c.g - 255) * keep + 255, (c.b - 255) * keep + 255};
}

// With a share of 0.15, a channel of 200 becomes 170.
Colour darker(Colour c, double share) {
    return {(0 - c.r) * share + c.r, (0 - c.g) * share + c.g, (0 - c.b) * share + c.b};
}

}  // namespace

Layer banded_strip_layer(const std::vector<Image>& pictures, Colour c, int base, u64 seed, double p, int gap_min,
                         int gap_max, std::optional<Colour> band, int extra_flags, double strength) {
    return paint_strip(kBanded, {pictures, c, strength, seed, gap_min, gap_max, band.value_or(c), base, extra_flags,
                                 follow_factor(p), follow_factor(p * 0.5)});
}

Layer sunk_strip_layer(const std::vector<Image>& pictures, Colour c, int base, u64 seed, double p, int gap_min,
                       int gap_max) {
    return paint_strip(
        kSunk, {pictures, c, kStrength, seed, gap_min, gap_max, c, base, 0, follow_factor(p), follow_factor(p * 0.5)});
}

Layer halved_strip_layer(const SceneryContext& context, Colour c, int base, u64 seed) {
    // The gap can be as low as -8, so neighbours may overlap, and with a negative minimum the
    // strip gets no adjustment at its seam.
    return paint_strip(kHalved,
                       {context.level2_pieces, c, kStrength, seed, -8, 4, c, base, 0, 2.5 * 0.07, 2.5 * 0.035});
}

Layer cloud_strip_layer(const SceneryContext& context, Colour c) {
    return paint_strip(kCloud,
                       {context.clouds, toward_white(c, 0.3), kStrength, 10, 6, 40, c, 147, 0, 0.075, 0.075, 0.02});
}

Layer tinted_strip_layer(const SceneryContext& context, Colour c, std::optional<Colour> band) {
    return paint_strip(kTinted,
                       {context.level3_pieces, c, 0.6, 5, 24, 80, band.value_or(darker(c, 0.15)), 150, 0, 0.75, 0});
}

}  // namespace packgen
