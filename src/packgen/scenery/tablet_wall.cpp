/*
 * Builds the wall in three steps: cut fixed rectangles from the tablet picture and clear their
 * background by colour, redraw what is left as carved shapes, then stamp these over a staggered
 * grid. `out` is assigned only when the wall is complete, so every false return leaves it as it
 * was.
 */
#include "packgen/scenery/tablet_wall.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "packgen/colour.h"

namespace packgen {
namespace {

// x1 and y1 are exclusive: {86, 48, 106, 64} is 20 × 16 pixels.
struct Rectangle {
    int x0, y0, x1, y1;
};

/// Where the figures stand in the close-up.
constexpr std::array<Rectangle, 6> kFigures{{
    {86, 48, 106, 64},
    {86, 72, 104, 88},
    {110, 53, 131, 74},
    {112, 80, 127, 97},
    {111, 104, 129, 120},
    {86, 118, 106, 138},
}};

constexpr int kWallWidth = 256;
constexpr int kWallHeight = 224;
constexpr std::array kRowTops{8, 52, 96, 140, 184};
constexpr int kPerRow = 4;
constexpr int kSpacing = 64;

/// The figure's own pixels: the grey stone and the blue ground around it go.
Image figure_in(const Image& tablet, Rectangle r) {
    const int x0 = std::clamp(r.x0, 0, tablet.width), y0 = std::clamp(r.y0, 0, tablet.height);
    // Clamping from x0 and y0 upward gives an empty figure, not a negative size, when the tablet
    // is smaller than the rectangle.
    const int x1 = std::clamp(r.x1, x0, tablet.width), y1 = std::clamp(r.y1, y0, tablet.height);
    return make_grid<u32>(x1 - x0, y1 - y0, [&](int x, int y) -> u32 {
        const u32 rgb = tablet.rgb(x0 + x, y0 + y);
        const int R = red(rgb), G = green(rgb), B = blue(rgb);
        // (100, 90, 80) counts as stone and goes, while a dark (40, 40, 40) stays in the figure.
        const bool grey = std::abs(R - G) <= 23 && std::abs(G - B) <= 23 && R > 60;
        const bool ground = B > 150 && R <= 89 && G <= 89;
        return grey || ground ? 0 : tagged(rgb);
    });
}

/// The shape as if cut into the wall: its inside in the fill colour, its upper and left edge darker, and a rim of
/// light just outside its lower right.
Image carved(const Image& figure) {
    const u32 fill = snap_rgb(0, 0, 70), edge = snap_rgb(0, 0, 30), rim = snap_rgb(52, 87, 172);
    // The margin of one pixel on each side gives the rim room, so figure coordinates are one less
    // than picture coordinates.
    Image picture(figure.width + 2, figure.height + 2);
    const auto in_shape = [&](int x, int y) { return figure.get(x - 1, y - 1) != 0; };
    picture.each([&](int x, int y) {
        if (in_shape(x, y)) {
            // A pixel lacking a neighbour above or to its left is edge, so a line one pixel wide
            // has no fill at all.
            picture.set(x, y, in_shape(x, y - 1) && in_shape(x - 1, y) ? fill : edge);
        } else if ((in_shape(x - 1, y) || in_shape(x, y - 1)) && !in_shape(x + 1, y) && !in_shape(x, y + 1)) {
            // A clear pixel with the shape again to its right or below gets no rim, so narrow gaps
            // inside a figure stay clear.
            picture.set(x, y, rim);
        }
    });
    return picture;
}

}  // namespace

bool paint_tablet_wall(const SceneryContext& context, Image& out) {
    const Image* tablet = context.find_picture("tablet", "f00950_bg");
    if (!tablet) return false;
    std::vector<Image> figures;
    for (const Rectangle& r : kFigures) {
        const Image figure = figure_in(*tablet, r);
        if (std::ranges::any_of(figure.cells, [](u32 pixel) { return pixel != 0; })) {
            figures.push_back(carved(trim_picture(figure)));
        }
    }
    // Also keeps the remainder by the number of figures below from dividing by zero.
    if (figures.empty()) return false;

    Image wall(kWallWidth, kWallHeight);
    for (int k = 0; k < std::ssize(kRowTops); ++k) {
        const int y = kRowTops[k];
        for (int j = 0; j < kPerRow; ++j) {
            // Odd rows are shifted by 32, half a spacing; their last figure starts at 40 + 3 × 64
            // = 232.
            const int x = (k % 2 == 0 ? 8 : 40) + j * kSpacing;
            const Image& figure = figures[(kPerRow * k + j) % figures.size()];
            // A figure that doesn't fit is left out whole. The widest rectangle gives 21 + 2 = 23
            // pixels, which fits the 24 left at column 232.
            if (y + figure.height > kWallHeight || x + figure.width > kWallWidth) continue;
            figure.each([&](int c, int r) {
                if (figure.tag(c, r) != kEmptyTag) wall.at(x + c, y + r) = figure.at(c, r);
            });
        }
    }
    out = std::move(wall);
    return true;
}

}  // namespace packgen
