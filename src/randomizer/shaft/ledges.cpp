// Features for the open middle of a shaft. Each attempt reads its draws at fixed steps from a base value and sets the
// running state to stated points, so that an attempt's draws do not depend on how far its cells got.
#include "randomizer/level/addresses.h"
#include "randomizer/shaft/parts.h"

namespace stagegen {
namespace {

constexpr int kAttempts = 40;

// Computes the k-th value after base directly, without moving the state; whoever uses it must set
// the state past the last value read.
u32 draw_at(u64 base, int k) { return static_cast<u32>(mix64(base + static_cast<u64>(k) * kGoldenGamma) >> 16); }

struct Ledges {
    BlockGrid& grid;
    int air;
    int ledge;
    bool mixed;
    const BlockTable& table;
    u64& state;

    bool free(int row, int column) const { return grid.get(row, column) == air; }

    bool free_area(int top, int bottom, int left, int right) const {
        return air_within_sections(grid, air, top, bottom, left, right);
    }

    /// The block of one written cell; takes a draw only when it mixes.
    int next_block(bool forced) {
        // A missing ledge block gets here only when mixed is true, because place_shaft_ledges
        // turns away the other case; star boxes then stand in for it.
        if (forced || ledge < 0) return block::kStarBox;
        if (!mixed) return ledge;
        // One value in four, the 0, gives a star box.
        return (static_cast<u32>(rng_next(state)) & 3) != 0 ? ledge : block::kStarBox;
    }

    bool cluster(u64 base, int top, u32 w) {
        const int width = static_cast<int>(w & 1) + 2;
        const int height = static_cast<int>(draw_at(base, 3) & 1) + 1;
        // The cluster ends up within columns 2 to 13: with width 3, x is at most 9 and the last
        // column is 9 + 2 + 2 = 13.
        const int x = static_cast<int>(draw_at(base, 4) % static_cast<u32>(13 - width));
        state = base + 5 * kGoldenGamma;
        const int y = top + 2 + static_cast<int>(draw_at(base, 5) % static_cast<u32>(9 - height));
        // Asks for two clear rows above, one below and one column on each side.
        if (!free_area(y - 2, y + height, x + 1, x + width + 2)) return false;

        // Half of the mixed clusters get one cell that is certain to be a star box. The state
        // stops at step 7 when that cell is drawn, at step 6 when it is not, and at step 5 for
        // unmixed clusters.
        int forced = -1;
        if (mixed) {
            if (draw_at(base, 6) & 1) {
                state = base + 7 * kGoldenGamma;
                forced = static_cast<int>(draw_at(base, 7) % static_cast<u32>(width * height));
            } else {
                state = base + 6 * kGoldenGamma;
            }
        }
        for (int k = 0; k < width * height; ++k) grid.set(y + k / width, x + 2 + k % width, next_block(k == forced));
        return true;
    }

    bool gapped_floor(u64 base, int top, u32 w) {
        state = base + 2 * kGoldenGamma;
        const int row = top + 3 + static_cast<int>(w % 7);
        int first = 0;
        while (first < grid.columns && !free(row, first)) ++first;
        if (first == grid.columns) return false;
        int last = first;
        while (last + 1 < grid.columns && free(row, last + 1)) ++last;
        // The run of air needs at least six cells, with two clear rows above and below it. Just
        // the first run in the row is considered.
        if (last - first <= 4 || !free_area(row - 2, row + 2, first, last)) return false;

        state = base + 3 * kGoldenGamma;
        // The two-cell gap leaves at least one block at each end: for a run from 2 to 13, gap is 3
        // to 11, so the opening reaches column 12 at the furthest.
        const int gap = first + 1 + static_cast<int>(draw_at(base, 3) % static_cast<u32>(last - first - 2));
        for (int column = first; column <= last; ++column) {
            if (column != gap && column != gap + 1) grid.set(row, column, next_block(false));
        }
        return true;
    }

    bool step(u64 base, int top, u32 w) {
        state = base + 3 * kGoldenGamma;
        const int x = static_cast<int>(w % 11);
        const int extra = static_cast<int>(draw_at(base, 3) & 1);
        const int left = x + 1, right = x + extra + 3;
        const auto fits = [&](int row) {
            for (int column = left; column <= right; ++column) {
                const int below = grid.get(row + 1, column);
                const bool box = below == block::kQuestionBox || below == block::kStarBox;
                // The step needs solid footing along its whole width and one column to each side,
                // and a box does not count as footing.
                if (!free(row, column) || !table.solid(below) || box) return false;
            }
            // Three clear rows above the footing row leave at least two over a step of height 2.
            return free_area(row - 3, row, left, right);
        };
        // Searches downwards and takes the highest row that fits.
        int row = top + 2;
        while (row <= top + 10 && !fits(row)) ++row;
        if (row > top + 10) return false;

        state = base + 4 * kGoldenGamma;
        const int height = static_cast<int>(draw_at(base, 4) & 1) + 1;
        for (int y = row; y > row - height; --y) {
            for (int column = x + 2; column <= x + extra + 2; ++column) grid.set(y, column, next_block(false));
        }
        return true;
    }

    void section(int top) {
        // Value 0 decides how many features are wanted, so attempts read from value 1 on. Later
        // attempts start at the state the last one left, which is the last value used, and so
        // again begin with a fresh value 1.
        u64 base = state + kGoldenGamma;
        int wanted = static_cast<int>(draw_at(base, 0) & 1) + 2;
        for (int attempt = 0; attempt < kAttempts && wanted > 0; ++attempt) {
            if (attempt > 0) base = state;
            const u32 kind = draw_at(base, 1) % 3;
            const u32 w = draw_at(base, 2);
            // Each of the three moves the state before it can fail; otherwise the next attempt
            // would repeat the same draws.
            const bool placed = kind == 0   ? cluster(base, top, w)
                                : kind == 1 ? gapped_floor(base, top, w)
                                            : step(base, top, w);
            if (placed) --wanted;
        }
    }
};

}  // namespace

void place_shaft_ledges(BlockGrid& grid, int air, int ledge, bool mixed, const BlockTable& table, u64& state) {
    // With nothing to build from, returns before any draw, so the state is untouched.
    if (ledge < 0 && !mixed) return;
    Ledges ledges{grid, air, ledge, mixed, table, state};
    for (int section = 0; section < kSections; ++section) ledges.section(kFirstSectionRow + kRows * section);
}

}  // namespace stagegen
