/*
 * Restyles a grid of colour levels cell by cell. shade_grid gathers the neighbours of a lit cell
 * into one Around, offers them to soften_step, and only when that declines passes cells of solid
 * areas on to shade_block. Neighbours come from the input while results go to a copy, so the order
 * of visiting cells has no effect. Beyond the border grid_at gives black, which the rules treat as
 * a dark neighbour.
 */
#include "packgen/passes/shade_grid.h"

#include <algorithm>
#include <cmath>

namespace packgen {
namespace {

constexpr double kLightLuma = 200;
constexpr double kMostStepLuma = 90;

/// The cells around one, as the input has them.
struct Around {
    // around fills these by position, so a new or moved member must change its list too.
    Levels c, u, d, l, r, ul, ur, dl, dr, u2, u3, d2, l2;
};

Around around(const std::vector<Levels>& grid, int rows, int cols, int y, int x) {
    const auto at = [&](int dy, int dx) { return grid_at(grid, rows, cols, y + dy, x + dx); };
    return {at(0, 0),  at(-1, 0), at(1, 0),  at(0, -1), at(0, 1), at(-1, -1), at(-1, 1),
            at(1, -1), at(1, 1),  at(-2, 0), at(-3, 0), at(2, 0), at(0, -2)};
}

/// A lone diagonal step between two colours becomes their mean.
bool soften_step(const Around& a, Levels& out) {
    const std::array sides{a.u, a.d, a.l, a.r};
    const bool corner_same = a.ul == a.c || a.ur == a.c || a.dl == a.c || a.dr == a.c;
    for (const Levels n : sides) {
        if (is_dark(n) || n == a.c) continue;
        const auto same = std::ranges::count(sides, n);
        const auto dark = std::ranges::count_if(sides, [&](Levels s) { return !(s == n) && is_dark(s); });
        // Two of the four sides must match and a third must match or be dark, so at most one
        // colour can qualify and the order of the sides does not matter.
        if (same >= 2 && same + dark >= 3 && std::abs(luma(n) - luma(a.c)) <= kMostStepLuma && corner_same) {
            out = {(n.r + a.c.r + 1) / 2, (n.g + a.c.g + 1) / 2, (n.b + a.c.b + 1) / 2};
            return true;
        }
    }
    return false;
}

bool in_solid_block(const Around& a) {
    const Levels c = a.c;
    return (a.r == c && a.d == c && a.dr == c) || (a.l == c && a.d == c && a.dl == c) ||
           (a.r == c && a.u == c && a.ur == c) || (a.l == c && a.u == c && a.ul == c);
}

Levels shade_block(const Around& a) {
    const Levels c = a.c;
    if (luma(c) >= kLightLuma) {
        const bool vertical_end = a.u == c && a.u2 == c && !(a.d == c);
        const bool horizontal_end = a.l == c && a.l2 == c && !(a.r == c);
        return vertical_end || horizontal_end ? Levels{std::max(c.r - 1, 0), std::max(c.g - 1, 0), std::max(c.b - 1, 0)}
                                              : c;
    }
    // In a column of five inside a wide block, row 1 is lightened, rows 2 and 3 stay, row 4 goes
    // one step darker and row 5 two, since three equal cells lie above it.
    if (a.u == c) {
        const bool run = a.u2 == c;
        if (a.d == c) return run && !(a.d2 == c) && (a.dl == c || a.dr == c) ? darker(c) : c;
        const bool twice = (is_dark(a.d) && (is_dark(a.l) || is_dark(a.r))) || (run && a.u3 == c);
        return twice ? darker(darker(c)) : darker(c);
    }
    const bool twice = a.l == c && !(a.ul == c) && a.r == c && !(a.ur == c) && is_dark(a.u) && a.d == c && a.d2 == c;
    return twice ? lighter(lighter(c)) : lighter(c);
}

}  // namespace

Levels grid_at(const std::vector<Levels>& grid, int rows, int cols, int y, int x) {
    return y >= 0 && y < rows && x >= 0 && x < cols ? grid[y * cols + x] : Levels{};
}

Levels darker(Levels t) {
    if (is_dark(t)) return t;
    // Blue drops only when it leads: {4, 4, 4} becomes {3, 3, 4}, but {2, 3, 5} becomes {1, 2, 4}.
    return {std::max(t.r - 1, 0), std::max(t.g - 1, 0), t.b > t.r && t.b > t.g ? t.b - 1 : t.b};
}

Levels lighter(Levels t) {
    if (t.r == 7 && t.g == 7) return {7, 7, std::min(t.b + 1, 7)};
    if (std::max({t.r, t.g, t.b}) == 7) return {std::min(t.r + 1, 7), std::min(t.g + 1, 7), t.b};
    if (t == Levels{}) return {1, 1, 0};
    // A channel at 0 stays there, so {3, 0, 2} becomes {4, 0, 2}.
    return {t.r > 0 ? t.r + 1 : 0, t.g > 0 ? t.g + 1 : 0, t.b};
}

std::vector<Levels> shade_grid(const std::vector<Levels>& grid, int rows, int cols) {
    std::vector<Levels> out = grid;
    if (rows < 1 || cols < 1) return out;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const Around a = around(grid, rows, cols, y, x);
            if (is_dark(a.c)) continue;
            Levels& cell = out[y * cols + x];
            if (!soften_step(a, cell) && in_solid_block(a)) cell = shade_block(a);
        }
    }
    return out;
}

}  // namespace packgen
