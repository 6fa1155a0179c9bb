#include "packgen/repaint/blobs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "packgen/repaint/sketch.h"

namespace test {
namespace {

using namespace packgen;

constexpr int kGround = 2, kBall = 9;

/// A disc of diameter 8 whose box starts at (left, top), on a 24 × 20 ground.
ColourGrid disc_at(int left, int top) {
    ColourGrid grid(24, 20, kGround);
    grid.each([&](int x, int y) {
        const double dx = x - left - 3.5, dy = y - top - 3.5;
        if (dx * dx + dy * dy <= 16) grid.at(x, y) = kBall;
    });
    return grid;
}

/// A band three pixels thick that runs `length` pixels right, back and right again. Its core is a path of
/// 3 × (length - 2) + 2 pixels, along which the largest label needs that many sweeps less one to spread.
ColourGrid zigzag(int length) {
    ColourGrid grid(length + 2, 13, kGround);
    for (const int top : {1, 5, 9}) {
        for (int y = top; y < top + 3; ++y) {
            for (int x = 1; x <= length; ++x) grid.at(x, y) = kBall;
        }
    }
    for (int y = 4; y <= 8; ++y) {
        for (int x = 0; x < 3; ++x) grid.at(y < 5 ? length - x : 1 + x, y) = kBall;
    }
    return grid;
}

int blob_pixels(const Blobs& blobs) { return static_cast<int>(std::ranges::count(blobs.mask.cells, 1)); }

TEST(Blobs, ADiscAwayFromTheEdgesIsOne) {
    const ColourGrid grid = disc_at(8, 6);
    const Blobs blobs = find_blobs(grid, render::colour_set(kGround));
    EXPECT_EQ(blob_pixels(blobs), static_cast<int>(std::ranges::count(grid.cells, kBall)));
    // Its box spans columns and rows 8 to 15 and 6 to 13: a span of 7, so the divisor is 3.5.
    EXPECT_EQ(blobs.nx.at(8, 9), -1.0);
    EXPECT_EQ(blobs.nx.at(15, 9), 1.0);
    EXPECT_EQ(blobs.ny.at(11, 6), -1.0);
    EXPECT_DOUBLE_EQ(blobs.nx.at(10, 9), (10 - 11.5) / 3.5);
    const int label = blobs.label.at(11, 9);
    EXPECT_GE(label, 0);
    grid.each([&](int x, int y) {
        if (grid.at(x, y) == kBall) {
            EXPECT_EQ(blobs.label.at(x, y), label);
        } else {
            EXPECT_TRUE(std::isnan(blobs.nx.at(x, y)) && std::isnan(blobs.ny.at(x, y)));
            EXPECT_EQ(blobs.label.at(x, y), -1);
        }
    });
}

TEST(Blobs, ShapesThatAreNone) {
    struct Case {
        const char* what;
        ColourGrid grid;
        ColourSet excluded;
    };
    const Case cases[] = {
        {"a full square fills more than nineteen twentieths of its box", with_box(20, 20, kGround, 7, 7, 5, 5, kBall),
         0},
        {"a disc on the top row", disc_at(8, 0), 0},
        {"a disc on the last column", disc_at(16, 6), 0},
        {"a disc of an excluded colour", disc_at(8, 6), render::colour_set(kBall)},
        {"a line one pixel wide", with_box(20, 20, kGround, 3, 9, 12, 1, kBall), 0},
        {"a band whose labels need more than 48 sweeps", zigzag(17), 0},
    };
    for (const auto& [what, grid, excluded] : cases) {
        const Blobs blobs = find_blobs(grid, excluded | render::colour_set(kGround));
        EXPECT_EQ(blob_pixels(blobs), 0) << what;
    }
}

TEST(Blobs, LabelsSpreadOverAtMost48Sweeps) {
    // 150 pixels whose core is 47 steps long; a core of 50 steps, in 159 pixels, does not settle.
    const ColourGrid grid = zigzag(16);
    EXPECT_EQ(std::ranges::count(grid.cells, kBall), 150);
    EXPECT_EQ(blob_pixels(find_blobs(grid, render::colour_set(kGround))), 150);
    EXPECT_EQ(std::ranges::count(zigzag(17).cells, kBall), 159);
}

TEST(Blobs, AnExcludedColourDoesNotGrowIntoItsNeighbours) {
    // The disc is excluded; the ground, which is not, is far too large to be a blob itself.
    const Blobs blobs = find_blobs(disc_at(8, 6), render::colour_set(kBall));
    EXPECT_EQ(blob_pixels(blobs), 0);
    EXPECT_TRUE(find_blobs(ColourGrid(0, 0), 0).mask.cells.empty());
}

}  // namespace
}  // namespace test
