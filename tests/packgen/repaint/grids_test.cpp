/*
 * Checks the helpers that work on whole grids: the colours in use and their counts, the mask of
 * flat square windows, the mask of straight runs and the size of the largest group. Most inputs
 * are tiny grids with results worked out by hand. The flat windows are also compared with
 * flat_by_hand, a slow but plain search, on random grids of several widths. A cell of -1 has no
 * colour.
 */
#include "packgen/repaint/grids.h"

#include <gtest/gtest.h>

#include <random>

#include "packgen/repaint/sketch.h"

namespace test {
namespace {

using namespace packgen;

TEST(ColourGrids, UsedColoursAndCounts) {
    EXPECT_TRUE(used_colours(ColourGrid(4, 3, -1)).empty());
    // The result is sorted, names each colour once and leaves out the cells without one; colour 0
    // is a colour like the others.
    EXPECT_EQ(used_colours(sketch({"ab.", "ca."}, {{'a', 40}, {'b', 2}, {'c', 0}})), (std::vector{0, 2, 40}));

    std::vector<int> cells(10, 5);
    cells.insert(cells.end(), 10, 3);
    cells.insert(cells.end(), 12, -1);
    std::vector<int> values, counts;
    EXPECT_EQ(colour_counts(std::span(cells).first(20), {}, values, counts), 3) << "a tie goes to the smaller";
    // The same vectors are passed again: they must hold this call's results alone, with values
    // ascending and counts in the same order.
    EXPECT_EQ(colour_counts(cells, {}, values, counts), -1) << "-1 is counted too";
    EXPECT_EQ(values, (std::vector{-1, 3, 5}));
    EXPECT_EQ(counts, (std::vector{12, 10, 10}));
}

/// Every square window, tried one by one.
Mask flat_by_hand(const ColourGrid& grid, int window) {
    Mask flat(grid.width, grid.height);
    grid.each([&](int x, int y) {
        const int colour = grid.at(x, y);
        // Without this, areas of -1 would be marked as flat too.
        if (colour < 0) return;
        for (int dy = 0; dy < window; ++dy) {
            for (int dx = 0; dx < window; ++dx) {
                // A cell outside the grid reads as the window's own colour, so it never spoils the
                // window. As windows start at a cell inside, they can only stick out to the right
                // and at the bottom.
                if (grid.get(x + dx, y + dy, colour) != colour) return;
            }
        }
        for (int dy = 0; dy < window; ++dy) {
            for (int dx = 0; dx < window; ++dx) {
                // The whole window is marked, not just its first cell, so windows overlap and a
                // cell may be marked several times.
                if (grid.inside(x + dx, y + dy)) flat.at(x + dx, y + dy) = 1;
            }
        }
    });
    return flat;
}

TEST(ColourGrids, FlatWindowsAreCutOffAtTheRightAndBottomOnly) {
    const Legend legend{{'a', 1}, {'b', 2}, {'s', 7}};
    // A window that starts in the last column has just that column inside, so the single column of
    // s is flat. The same column on the left fails, as its windows take in the a or b beside it.
    const ColourGrid right = sketch({"abs", "bas", "abs"}, legend);
    EXPECT_EQ(flat_mask(right, 2).cells, (std::vector<u8>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
    // The last corner has to be empty: a window starting there has no other cell inside, so any
    // colour in it would be flat.
    const ColourGrid left = sketch({"sab", "sba", "sa."}, legend);
    EXPECT_EQ(flat_mask(left, 2).cells, std::vector<u8>(9, 0));
    EXPECT_EQ(flat_mask(sketch({"..", ".."}, legend), 2).cells, std::vector<u8>(4, 0)) << "no colour, no window";
}

TEST(ColourGrids, FlatWindowsAgreeWithATryOfEverySquare) {
    // Wide enough for rows of three words, with patches of every size, so runs cross the words' edges.
    std::mt19937 random(7);
    // One column, then widths just below, at and just above a word of 64 bits, and one of several
    // words.
    for (const int width : {1, 63, 64, 65, 150}) {
        ColourGrid grid(width, 23, 0);
        for (int patch = 0; patch < width; ++patch) {
            const int x = static_cast<int>(random() % width), y = static_cast<int>(random() % 23);
            // Sizes 1 to 7 lie on both sides of the windows of 2 to 5. Colours run from -1 to 2,
            // so some patches cut holes.
            const int size = 1 + static_cast<int>(random() % 7), colour = static_cast<int>(random() % 4) - 1;
            for (int dy = 0; dy < size; ++dy) {
                for (int dx = 0; dx < size; ++dx) {
                    if (grid.inside(x + dx, y + dy)) grid.at(x + dx, y + dy) = colour;
                }
            }
        }
        for (const int window : {2, 3, 4, 5}) {
            EXPECT_EQ(flat_mask(grid, window), flat_by_hand(grid, window)) << width << " wide, window " << window;
        }
    }
}

TEST(ColourGrids, RunsNeedThreeInARow) {
    const Mask pair = make_grid<u8>(5, 3, [](int x, int y) { return y == 1 && (x == 1 || x == 2); });
    EXPECT_EQ(run_mask(pair, true).cells, std::vector<u8>(15, 0));
    // This run starts at the grid's edge and is still kept whole, its end cells included. The flag
    // picks the direction: true looks along rows, false along columns.
    const Mask three = make_grid<u8>(5, 3, [](int x, int y) { return y == 1 && x <= 2; });
    EXPECT_EQ(run_mask(three, true), three);
    EXPECT_EQ(run_mask(three, false).cells, std::vector<u8>(15, 0));
    const Mask column = make_grid<u8>(3, 4, [](int x, int y) { return x == 2 && y >= 1; });
    EXPECT_EQ(run_mask(column, false), column);
}

TEST(ColourGrids, LargestGroupIsFourConnected) {
    EXPECT_EQ(largest_group(Mask(3, 3)), 0);
    // Two cells that touch only at a corner are two groups of one. In the L below, 3 cells in the
    // column and 2 more in the last row make 5.
    EXPECT_EQ(largest_group(make_grid<u8>(2, 2, [](int x, int y) { return x == y; })), 1);
    EXPECT_EQ(largest_group(make_grid<u8>(4, 3, [](int x, int y) { return x == 0 || (y == 2 && x < 3); })), 5);
}

}  // namespace
}  // namespace test
