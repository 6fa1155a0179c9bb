#include "packgen/repaint/repaint.h"

#include <gtest/gtest.h>

#include "base/switch.h"
#include "packgen/repaint/bars.h"
#include "packgen/repaint/finish.h"
#include "packgen/repaint/sketch.h"

namespace test {
namespace {

using namespace packgen;

constexpr int kSky = 0x30;      // (0, 2, 7), the background of most fixtures
constexpr int kBrown = 0x06;    // (5, 2, 0)
constexpr int kRed = 0x07;      // (7, 2, 0)
constexpr int kDarkRed = 0x01;  // (2, 0, 0)
constexpr int kCyan = 0x3C;     // (0, 7, 7)
constexpr int kWhite = render::kWhite;
constexpr int kYellow = 0x0F;

u32 rgb(Levels t) { return levels_rgb(t); }

Image repainted(const ColourGrid& grid) { return repaint(console_picture(grid)); }

void fill(ColourGrid& grid, int left, int top, int width, int height, int colour) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) grid.at(x, y) = colour;
    }
}

TEST(Repaint, PixelsWithoutAConsoleColourKeepTheirBytes) {
    Image picture(6, 4);
    picture.each([&](int x, int y) { picture.at(x, y) = tagged(0x123456 * (x + 1), static_cast<u8>(y * 40)); });
    EXPECT_EQ(repaint(picture), picture) << "no tag of 0x80 or more";

    picture = console_picture(ColourGrid(6, 4, kBrown));
    picture.set(2, 1, 0x56AA00);
    const Image result = repaint(picture);
    EXPECT_EQ(result.at(2, 1), picture.at(2, 1)) << "not one of the console's colours";
    EXPECT_EQ(result.rgb(0, 0), rgb({5, 2, 0}));
}

TEST(Repaint, AnAreaIsLitAlongItsUpperLeftAndShadedAlongItsLowerRight) {
    // A box of 12 × 10 on the sky: brighter than the sky, too square for a blob, without a shadow for a bar. Its
    // edges are inside tiles that also hold the sky.
    const ColourGrid grid = with_box(32, 32, kSky, 9, 9, 12, 10, kBrown);
    const Image result = repainted(grid);
    struct Expect {
        const char* where;
        int x, y;
        Levels levels;
    };
    for (const auto& [where, x, y, levels] : {
             Expect{"top", 12, 9, {6, 3, 0}},
             Expect{"left", 9, 12, {6, 3, 0}},
             Expect{"inside", 13, 12, {5, 2, 0}},
             Expect{"right", 20, 12, {4, 1, 0}},
             Expect{"bottom rim", 13, 18, {3, 0, 0}},
             Expect{"the row above it", 13, 17, {4, 1, 0}},
             Expect{"the sky, the background, flat", 2, 2, {0, 2, 7}},
         }) {
        EXPECT_EQ(result.rgb(x, y), rgb(levels)) << where;
    }

    // Across a tile's top or left edge, a colour that the tile lacks is not a neighbour.
    const Image on_tiles = repainted(with_box(32, 32, kSky, 8, 8, 12, 10, kBrown));
    EXPECT_EQ(on_tiles.rgb(12, 8), rgb({5, 2, 0}));
    EXPECT_EQ(on_tiles.rgb(8, 12), rgb({5, 2, 0}));
}

/// A disc of diameter 9 around (12, 12), with a plus of white at its centre when `highlight` is set.
ColourGrid ball(bool highlight) {
    ColourGrid grid(28, 28, kSky);
    grid.each([&](int x, int y) {
        if ((x - 12) * (x - 12) + (y - 12) * (y - 12) <= 20) grid.at(x, y) = kBrown;
    });
    if (highlight) {
        for (const auto& [x, y] : {std::pair{12, 12}, {11, 12}, {13, 12}, {12, 11}, {12, 13}}) grid.at(x, y) = kWhite;
    }
    return grid;
}

TEST(Repaint, ABlobIsShadedAsABallLitFromTheUpperLeft) {
    const Image plain = repainted(ball(false));
    EXPECT_EQ(plain.rgb(10, 10), rgb({6, 3, 0})) << "s = -0.7, in a row of lit pixels";
    EXPECT_EQ(plain.rgb(11, 11), rgb({5, 2, 0})) << "s = -0.35";
    EXPECT_EQ(plain.rgb(14, 14), rgb({4, 1, 0})) << "s = 0.7";

    // The white arms are drawn in the ball's colour; the ball gets a bright spot of its own instead.
    const Image highlighted = repainted(ball(true));
    EXPECT_EQ(highlighted.rgb(11, 11), rgb({7, 4, 0}));
    EXPECT_EQ(highlighted.rgb(12, 11), rgb({7, 4, 0}));
    EXPECT_EQ(highlighted.rgb(14, 14), rgb({4, 1, 0}));
    EXPECT_EQ(highlighted.rgb(12, 12), 0xFFFFFFu) << "the centre has no ball colour around it on every side";
}

TEST(Repaint, FourBrightPixelsInsideABlobAreAHighlight) {
    // A white line inside the ball: three pixels stay white; four take the ball's colour and its shading.
    for (const int length : {3, 4}) {
        ColourGrid grid = ball(false);
        fill(grid, 11, 12, length, 1, kWhite);
        const Image result = repainted(grid);
        EXPECT_EQ(result.rgb(12, 12), length == 3 ? 0xFFFFFFu : rgb({7, 4, 0})) << length << ": a bright spot";
    }
}

TEST(Repaint, ALonePixelMovesAStepTowardWhatSurroundsIt) {
    constexpr int kGrey = 0x2A, kDarkGrey = 0x15;  // (5, 5, 5) and (2, 2, 2)
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        Levels at_first;
    };
    for (const auto& [what, pixels, at_first] : {
             Case{"inside grey", {{11, 11}}, {3, 3, 3}},
             Case{"beside one of its colour", {{11, 11}, {11, 12}}, {2, 2, 2}},
             Case{"at the edge, the background beside it", {{8, 11}}, {3, 3, 3}},
         }) {
        ColourGrid grid = with_box(24, 24, kSky, 8, 8, 8, 8, kGrey);
        for (const auto& [x, y] : pixels) grid.at(x, y) = kDarkGrey;
        EXPECT_EQ(repainted(grid).rgb(pixels[0].first, pixels[0].second), rgb(at_first)) << what;
    }
}

TEST(Repaint, ABlackSceneWithMuchPaleYellowKeepsItsGreenPlain) {
    constexpr int kPaleYellow = 0x2F, kGreen = 0x08;  // green is (1, 5, 0)
    for (const int green_pixels : {499, 500}) {
        ColourGrid grid(64, 64, render::kBlack);
        fill(grid, 3, 3, 25, 20, kPaleYellow);
        fill(grid, 3, 35, 25, 20, kGreen);
        if (green_pixels == 499) grid.at(27, 54) = render::kBlack;
        const Image result = repainted(grid);
        EXPECT_EQ(result.rgb(12, 35), rgb(green_pixels == 500 ? Levels{1, 5, 0} : Levels{3, 7, 0}))
            << green_pixels << ": else lit as an edge, and as the top of foliage on the background";
    }
}

TEST(Repaint, ThickOutlinesLeanTowardWhatTheyFace) {
    // Black bands above and below a cyan area: half way toward it from above, three tenths from below.
    for (const int thickness : {1, 3}) {
        ColourGrid grid(24, 24, kSky);
        fill(grid, 4, 7 - thickness, 16, thickness, render::kBlack);
        fill(grid, 4, 7, 16, 6, kCyan);
        fill(grid, 4, 13, 16, thickness, render::kBlack);
        const Image result = repainted(grid);
        if (thickness == 1) {
            EXPECT_EQ(result.rgb(10, 6), 0u) << "a thin outline is not tinted";
            EXPECT_EQ(result.rgb(10, 13), 0u);
            continue;
        }
        EXPECT_EQ(result.rgb(10, 6), rgb({0, 4, 4})) << "3.5 rounds to 4";
        EXPECT_EQ(result.rgb(10, 13), rgb({0, 2, 2}));
        EXPECT_EQ(result.rgb(10, 5), 0u);
        EXPECT_EQ(result.rgb(4, 6), 0u) << "the band's end has the sky beside it";
        EXPECT_EQ(result.rgb(10, 4), 0u) << "facing the background";
    }
}

TEST(Repaint, GoldShapesSixPixelsAcrossLoseTheirOuterCorners) {
    for (const int size : {5, 8}) {
        const Image result = repainted(with_box(24, 24, kSky, 8, 8, size, size, kYellow));
        const int last = 8 + size - 1;
        for (const auto& [x, y] : {std::pair{8, 8}, {last, 8}, {8, last}, {last, last}}) {
            EXPECT_EQ(result.tag(x, y), size == 8 ? kBackdropTag : kPaintedTag) << size << " wide, " << x << ", " << y;
        }
        EXPECT_EQ(result.tag(9, 8), kPaintedTag);
    }
}

TEST(Repaint, ACheckerboardBecomesOneGradient) {
    constexpr int kPale = 0x3E;  // (5, 7, 7)
    struct Case {
        const char* what;
        int above;
        std::array<Levels, 4> rows;
    };
    // The brighter colour is on top, unless the colour above the pattern, outside it, votes for the other one.
    for (const auto& [what, above, rows] : {
             Case{"on a third colour", kSky, {Levels{4, 5, 5}, {4, 4, 4}, {3, 3, 3}, {3, 2, 2}}},
             Case{"under a dark sky", kDarkRed, {Levels{3, 2, 2}, {3, 3, 3}, {4, 4, 4}, {4, 5, 5}}},
         }) {
        ColourGrid grid(24, 12, kSky);
        fill(grid, 4, 0, 16, 4, above);
        grid.each([&](int x, int y) {
            if (x >= 4 && x < 20 && y >= 4 && y < 8) grid.at(x, y) = (x + y) % 2 == 0 ? kPale : kDarkRed;
        });
        const Image result = repainted(grid);
        // 60 pixels, 4 rows at 0.3, 0.45, 0.6 and 0.75 of the way from the top colour to the bottom one.
        int painted = 0;
        for (int y = 4; y < 8; ++y) {
            for (int x = 4; x < 20; ++x) painted += result.rgb(x, y) == rgb(rows[y - 4]);
        }
        EXPECT_EQ(painted, 60) << what;
        for (const auto& [x, y] : {std::pair{4, 4}, {19, 4}, {4, 7}, {19, 7}}) {
            EXPECT_NE(result.rgb(x, y), rgb(rows[y - 4])) << what << ": the corners are not in the pattern";
        }
    }
}

TEST(Repaint, WhiteSpecksOnBlackArePure) {
    ColourGrid grid(16, 16, render::kBlack);
    grid.at(5, 5) = kWhite;
    fill(grid, 9, 9, 4, 4, kWhite);
    const Image result = repainted(grid);
    EXPECT_EQ(result.rgb(5, 5), 0xFFFFFFu);
    EXPECT_EQ(result.rgb(4, 4), 0u);
    EXPECT_EQ(result.rgb(12, 12), rgb({6, 6, 6})) << "a 4 × 4 area keeps its grey rim";
}

/// A bar of 12 × 4 at (8, 4) on the sky, over a shadow row and column.
ColourGrid bar(int colour) {
    ColourGrid grid = with_box(32, 16, kSky, 8, 4, 12, 4, colour);
    fill(grid, 8, 8, 13, 1, kDarkRed);
    fill(grid, 20, 4, 1, 4, kDarkRed);
    return grid;
}

/// The plain colours of a grid, as the bars find them after the shading.
Image plain_picture(const ColourGrid& grid) {
    Image image(grid.width, grid.height);
    grid.each([&](int x, int y) { image.set(x, y, colour_rgb(grid.at(x, y))); });
    return image;
}

std::array<Levels, 64> triple_table() {
    std::array<Levels, 64> triples;
    for (int colour = 0; colour < 64; ++colour) triples[colour] = colour_levels(colour);
    return triples;
}

TEST(Bars, TheVariantOfABarSetsItsShadeDentsAndGlint) {
    // At column 8 and row 4 the variant is (1 + 2 + colour) mod 8.
    struct Case {
        const char* what;
        int colour;
        Levels body;
        std::vector<std::pair<int, int>> marks;
        Levels mark;
    };
    for (const auto& [what, colour, body, marks, mark] : {
             Case{"variant 1: darker, two dents on the same two pixels",
                  kBrown,
                  {4, 1, 0},
                  {{14, 6}, {15, 6}},
                  {2, 0, 0}},
             Case{"variant 2: a glint at 0.55", kRed, {7, 2, 0}, {{13, 5}, {14, 5}}, {7, 3, 0}},
         }) {
        const ColourGrid grid = bar(colour);
        Image result = plain_picture(grid);
        texture_bars(grid, result, triple_table(), render::colour_set(kSky), kSky);
        for (int y = 4; y < 8; ++y) {
            for (int x = 8; x < 20; ++x) {
                const bool marked = std::ranges::count(marks, std::pair{x, y}) > 0;
                EXPECT_EQ(result.rgb(x, y), rgb(marked ? mark : body)) << what << " at " << x << ", " << y;
            }
        }
        EXPECT_EQ(result.rgb(8, 8), colour_rgb(kDarkRed)) << "the shadow is left";
    }
}

TEST(Bars, OnlyBarsOfTheRightShapeOverAShadowAreTextured) {
    struct Case {
        const char* what;
        ColourGrid grid;
    };
    ColourGrid on_background = bar(kBrown);
    fill(on_background, 8, 8, 13, 1, kSky);
    fill(on_background, 20, 4, 1, 4, kSky);
    ColourGrid too_wide = with_box(40, 16, kSky, 8, 4, 25, 4, kBrown);
    fill(too_wide, 8, 8, 26, 1, kDarkRed);
    ColourGrid too_large = with_box(40, 16, kSky, 8, 1, 24, 11, kBrown);
    fill(too_large, 8, 12, 25, 1, kDarkRed);
    for (const auto& [what, grid] : {Case{"the shadow is the background", on_background},
                                     Case{"25 pixels wide", too_wide}, Case{"24 × 11, beyond 260", too_large}}) {
        Image result = plain_picture(grid);
        texture_bars(grid, result, triple_table(), render::colour_set(kSky), kSky);
        EXPECT_EQ(result, plain_picture(grid)) << what;
    }
}

TEST(Bars, AtTheEdgesOnlyTheStripInsideCountsAndThreeRowsGetNoMarks) {
    // A bar on the bottom rows has only the column to its right as shadow. At (8, 12) brown is variant
    // (1 + 2 × 3 + 6) mod 8 = 5: the whole bar a step darker, with a dent at (15, 14) a step darker again.
    ColourGrid bottom = with_box(32, 16, kSky, 8, 12, 12, 4, kBrown);
    fill(bottom, 20, 12, 1, 4, kDarkRed);
    // In the bottom right corner it has no strip at all.
    const ColourGrid corner = with_box(20, 16, kSky, 8, 12, 12, 4, kBrown);
    // Red at (8, 4) is variant (1 + 2 + 7) mod 8 = 2, a glint at (13, 5) and (14, 5) on four rows, none on three.
    ColourGrid three_rows = with_box(32, 16, kSky, 8, 4, 12, 3, kRed);
    fill(three_rows, 8, 7, 13, 1, kDarkRed);
    fill(three_rows, 20, 4, 1, 3, kDarkRed);
    struct Case {
        const char* what;
        const ColourGrid& grid;
        int x, y;
        Levels levels;
    };
    for (const auto& [what, grid, x, y, levels] : {
             Case{"on the bottom edge", bottom, 9, 12, {4, 1, 0}},
             Case{"its dent", bottom, 15, 14, {3, 0, 0}},
             Case{"in the corner", corner, 9, 12, {5, 2, 0}},
             Case{"three rows, no glint", three_rows, 13, 5, {7, 2, 0}},
         }) {
        Image result = plain_picture(grid);
        texture_bars(grid, result, triple_table(), render::colour_set(kSky), kSky);
        EXPECT_EQ(result.rgb(x, y), rgb(levels)) << what;
    }
}

/// Cave floor on the dark cave colour: a block of two cells at (0, 0), with a streak and a lone dark pixel.
ColourGrid cave(int lower_third_colour) {
    ColourGrid grid(16, 32, kCaveDark);
    fill(grid, 0, 0, 8, 16, kCaveLight);
    fill(grid, 2, 3, 3, 1, kCaveDark);
    grid.at(5, 10) = kCaveDark;
    if (lower_third_colour >= 0) grid.at(7, 15) = lower_third_colour;
    return grid;
}

TEST(CaveFloor, BlocksGetTheBrownRamp) {
    constexpr Levels kLit{7, 4, 1}, kLight{6, 3, 0}, kOwn{5, 2, 0}, kShaded{4, 1, 0}, kDeep{3, 1, 0};
    const ColourGrid grid = cave(-1);
    Image result = plain_picture(grid);
    cave_floor(grid, result, kCaveDark);
    struct Expect {
        const char* where;
        int x, y;
        Levels levels;
    };
    for (const auto& [where, x, y, levels] : {
             Expect{"top row", 3, 0, kLit},
             Expect{"above the streak", 3, 2, kShaded},
             Expect{"the streak keeps its colour", 3, 3, {2, 0, 0}},
             Expect{"under the streak", 3, 4, kLight},
             Expect{"beside it", 6, 4, kOwn},
             Expect{"over a lone dark pixel", 5, 9, kOwn},
             Expect{"the lower part", 1, 12, kShaded},
             Expect{"the last row", 1, 15, kDeep},
         }) {
        EXPECT_EQ(result.rgb(x, y), rgb(levels)) << where;
    }

    // With a third colour in the lower cell, the block is the upper cell alone.
    const ColourGrid short_block = cave(kSky);
    result = plain_picture(short_block);
    cave_floor(short_block, result, kCaveDark);
    EXPECT_EQ(result.rgb(1, 5), rgb(kShaded));
    EXPECT_EQ(result.rgb(1, 7), rgb({3, 1, 0}));
    EXPECT_EQ(result.rgb(1, 12), colour_rgb(kCaveLight));
}

TEST(CaveFloor, OnlyInCavesAndNotWhenSwitchedOff) {
    const ColourGrid grid = cave(-1);
    Image result = plain_picture(grid);
    cave_floor(grid, result, 2);
    EXPECT_EQ(result, plain_picture(grid));
    const base::SwitchOverride old{"VO_CAVE_FLOOR_OLD", ""};
    cave_floor(grid, result, kCaveDark);
    EXPECT_EQ(result, plain_picture(grid));
}

}  // namespace
}  // namespace test
