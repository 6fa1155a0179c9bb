/*
 * Checks what the repaint's analysis records about a picture: dithers and lone dots, the
 * background, grass tiles, softened speckle and the marks on foliage. Each test draws a small
 * ColourGrid, sends it through looked_at, which runs the stages in order on one RepaintState, and
 * compares cells of that state with values worked out by hand. Tiles are 8 × 8 pixels, so the
 * place of a shape matters as much as its size: moved by one pixel, it touches other tiles.
 */
#include <gtest/gtest.h>

#include "packgen/repaint/sketch.h"
#include "packgen/repaint/state.h"

namespace test {
namespace {

using namespace packgen;

// The triples are the levels of red, green and blue, from 0 to 7.
constexpr int kSky = 0x30;    // (0, 2, 7)
constexpr int kGrey = 0x2A;   // (5, 5, 5)
constexpr int kDark = 0x15;   // (2, 2, 2)
constexpr int kLeaf = 0x08;   // (1, 5, 0)
constexpr int kLight = 0x0C;  // (2, 7, 1)
constexpr int kBrown = 0x06;  // (5, 2, 0)

/// The repaint's findings, up to the stage named.
RepaintState looked_at(const ColourGrid& grid, bool with_foliage = false) {
    RepaintState state(console_picture(grid));
    remove_highlights(state);
    analyse(state);
    // Only the foliage tests need this stage; it comes last, on the state that the two stages
    // before it have worked on.
    if (with_foliage) find_blobs_and_foliage(state);
    return state;
}

// The rectangle is not clipped, so it has to fit in the grid. A later fill overwrites an earlier
// one, which the tests use to build shapes in layers.
void fill(ColourGrid& grid, int left, int top, int width, int height, int colour) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) grid.at(x, y) = colour;
    }
}

TEST(RepaintAnalysis, CheckerboardsAreDithersAndLoneCheckersDots) {
    ColourGrid grid(16, 12, kSky);
    grid.each([&](int x, int y) {
        if (x >= 3 && x < 9 && y >= 3 && y < 9) grid.at(x, y) = (x + y) % 2 == 0 ? kGrey : kDark;
    });
    // A dark pixel in a plus of grey whose corners are dark.
    fill(grid, 11, 3, 3, 3, kDark);
    // The two strokes cross at (12, 4), so that pixel is set back to dark afterwards.
    fill(grid, 11, 4, 3, 1, kGrey);
    fill(grid, 12, 3, 1, 3, kGrey);
    grid.at(12, 4) = kDark;

    const RepaintState state = looked_at(grid);
    grid.each([&](int x, int y) {
        const bool square = x >= 3 && x < 9 && y >= 3 && y < 9;
        const bool corner = (x == 3 || x == 8) && (y == 3 || y == 8);
        EXPECT_EQ(state.dither.at(x, y), square && !corner) << x << ", " << y;
        const bool inner = (x >= 4 && x < 8 && y >= 4 && y < 8) || (x == 12 && y == 4);
        EXPECT_EQ(state.checker.at(x, y), inner) << x << ", " << y;
    });
    // The square has 6 × 6 = 36 pixels; less its four corners, 32 are left. The lone checker at
    // (12, 4) is not among them.
    EXPECT_EQ(state.dither_list.size(), 32u);
    // Dots are stored as cell indices, y × width + x, here 4 × 16 + 12 = 76.
    EXPECT_EQ(state.dots, (std::vector{4 * 16 + 12})) << "no checker corner beside it";
    EXPECT_EQ(state.dither_first.at(12, 4), -1);

    // The sky is the background; the darkest colour is no outline colour, as its luma is 60 or more.
    EXPECT_EQ(state.dominant, kSky);
    EXPECT_EQ(state.keep, render::colour_set(kSky));
    EXPECT_TRUE(std::ranges::none_of(state.outline_top.cells, [](u8 cell) { return cell != 0; }));
}

TEST(RepaintAnalysis, GreenTilesAtHalfFullAreGrassAndKeepTheirNeighboursInside) {
    for (const int green : {32, 31}) {
        // The grey tile above shares no colour with the grass tile below it.
        ColourGrid grid(8, 16, kGrey);
        // Fills the lower tile row by row. With 32 greens its rows 8 to 11 are all green, exactly
        // half of 64 pixels; with 31 the pixel at (7, 11) turns dark and the tile is no longer
        // grass.
        for (int i = 0; i < 64; ++i) grid.at(i % 8, 8 + i / 8) = i < green ? kLeaf : i % 2 == 0 ? kBrown : kDark;
        const RepaintState state = looked_at(grid);
        EXPECT_EQ(state.grass.at(0, 8), green == 32) << green;
        EXPECT_EQ(state.grass.at(0, 15), 0) << "only the tile's own green";
        // The pixel above (0, 8) is grey, which the lower tile lacks, so the pixel's own colour
        // stands in for it. At (0, 9) the green above lies in the same tile and is taken as it is.
        EXPECT_EQ(state.tile_aware[kUp].at(0, 8), kLeaf) << "across the tile's edge grey does not count";
        EXPECT_EQ(state.tile_aware[kUp].at(0, 9), kLeaf);
    }
}

/// Tiles of a leaf green speckled with light green, on the sky.
ColourGrid speckled(int left, int top, int width, int height) {
    ColourGrid grid(40, 32, kSky);
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            // Gives each whole tile 8 + 4 = 12 light pixels among 52 of leaf green, no two of them
            // side by side.
            const bool speck = (x % 4 == 0 && y % 2 == 0) || (x % 4 == 2 && y % 4 == 2);
            grid.at(x, y) = speck ? kLight : kLeaf;
        }
    }
    return grid;
}

TEST(RepaintFoliage, SpeckledGreenTilesAreSoftenedTowardTheirBrighterColour) {
    struct Case {
        const char* what;
        ColourGrid grid;
        int textured;
    };
    ColourGrid clump = speckled(8, 8, 24, 16);
    fill(clump, 9, 9, 3, 3, kLight);
    ColourGrid sparse = speckled(8, 8, 24, 16);
    // Takes 2 × 8 = 16 pixels from the tile at (16, 8); the single pixel below makes it 17, which
    // leaves 64 - 17 = 47.
    fill(sparse, 16, 8, 8, 2, kSky);
    sparse.at(16, 10) = kSky;
    for (const auto& [what, grid, textured] : {
             Case{"six tiles", speckled(8, 8, 24, 16), 384},
             Case{"a clump of 9 light pixels spoils its tile", clump, 320},
             Case{"a tile with 47 pixels besides the sky", sparse, 320},
         }) {
        const RepaintState state = looked_at(grid, true);
        // A tile counts as a whole or not at all: 3 × 2 tiles of 64 pixels make 384, and one
        // spoilt tile brings that down to 320.
        EXPECT_EQ(std::ranges::count(state.texture.cells, 1), textured) << what;
        // Of the two greens, the light one is brighter: the base; the leaf green moves a step toward it.
        const auto softened = state.softened.find(state.softened_key(kLeaf, 8, 16));
        // The key asks about (8, 16), in the lower left tile, which neither the clump nor the sky
        // patch touches, so the same answer holds in all three cases.
        ASSERT_NE(softened, state.softened.end()) << what;
        EXPECT_EQ(softened->second, (Levels{1, 6, 0})) << what;
        EXPECT_FALSE(state.softened.contains(state.softened_key(kLight, 8, 16))) << what;
    }
}

TEST(RepaintFoliage, GreenOnTheBackgroundIsLitAtItsTopAndShadesTheGroundBelow) {
    // The upper green starts at row 9, inside the tile row 8 to 15, so the sky above it is in its
    // own tile. The lower green starts at row 16, on a tile's edge: there the sky in row 15 does
    // not light it, and the green in row 23 does not shade the brown in row 24.
    ColourGrid grid(32, 32, kSky);
    fill(grid, 4, 9, 24, 4, kLeaf);
    fill(grid, 4, 13, 24, 2, kBrown);
    fill(grid, 4, 16, 24, 8, kLeaf);
    fill(grid, 4, 24, 24, 1, kBrown);
    const RepaintState state = looked_at(grid, true);
    struct Expect {
        const char* where;
        int y, mark;
    };
    for (const auto& [where, y, mark] : {
             Expect{"the top row, below the background", 9, 2},
             Expect{"two rows down", 10, 1},
             Expect{"three rows down", 11, 1},
             Expect{"four rows down", 12, 0},
             Expect{"the ground under the green", 13, -1},
             Expect{"the ground's second row", 14, -1},
             Expect{"a tile's top row never looks above it", 16, 0},
             Expect{"nor does the ground's", 24, 0},
         }) {
        // Column 10 is well away from the ends of the bands at columns 4 and 27, so only what lies
        // above and below can count.
        EXPECT_EQ(state.marks.at(10, y), mark) << where;
    }
}

}  // namespace
}  // namespace test
