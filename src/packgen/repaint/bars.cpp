/*
 * Gives small bar-shaped regions of one colour a surface that varies from bar to bar. For each
 * colour that qualifies, `texture_bars` flood-fills the regions one at a time, and
 * `look_at_region` tests size, box and fill before `has_shadow` asks for a darker colour below and
 * to the right. A region that passes is drawn on by `texture`. One BarSearch carries the visited
 * mask and the latest region through all of this, so `fill` must run before `look_at_region`.
 */
#include "packgen/repaint/bars.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace packgen {
namespace {

constexpr double kLeastLuma = 60, kMostLuma = 235;
// Higher than kMostPixels, so a region of 241 to 261 pixels is still collected whole and then
// turned down by `look_at_region`.
constexpr std::size_t kAbandonAbove = 260;
constexpr std::size_t kMostPixels = 240;
// Spans are last minus first, so these allow boxes of 6 to 24 columns and 3 to 10 rows.
constexpr int kLeastDx = 5, kMostDx = 23, kLeastDy = 2, kMostDy = 9;
constexpr double kLeastFill = 0.85;
constexpr double kLeastShadow = 0.6;
constexpr int kLeastTexturedWidth = 8, kNotTexturedHeight = 3;

// A dent's place as fractions of the room inside the box, not as pixels.
struct Dent {
    double fx, fy;
};

struct Variant {
    int shade;
    std::vector<Dent> dents;
    std::optional<double> glint;
};

const std::array<Variant, 8> kVariants{{
    {0, {{0.25, 0.5}}, 0.2},
    {-1, {{0.7, 0.3}, {0.6, 0.6}}, {}},
    {0, {}, 0.55},
    {1, {{0.15, 0.3}}, {}},
    {0, {{0.7, 0.3}}, 0.75},
    {-1, {{0.8, 0.5}, {0.35, 0.4}}, {}},
    {0, {}, 0.35},
    {0, {{0.55, 0.5}}, {}},
}};

struct Point {
    int x, y;
};

struct Box {
    int top, bottom, left, right;
    int dx() const { return right - left; }
    int dy() const { return bottom - top; }
};

/// Reads the result's colour back as levels, shades it and writes it again.
void recolour(Image& result, int x, int y, int steps) {
    const u32 rgb = result.rgb(x, y);
    const Levels t{render::nearest_level(red(rgb)), render::nearest_level(green(rgb)),
                   render::nearest_level(blue(rgb))};
    // Only the colour bits are replaced; the other bits of the pixel stay as they were.
    result.at(x, y) = (result.at(x, y) & ~render::kRgbMask) | levels_rgb(shade(t, steps));
}

/// What the pass keeps from one colour to the next.
struct BarSearch {
    const ColourGrid& grid;
    Image& result;
    const std::array<Levels, 64>& triples;
    int dominant;
    Mask visited;
    std::vector<Point> stack, region;

    /// Collects the region of `seed`, or gives false when it grows past the size at which bars are given up.
    bool fill(Point seed, int colour) {
        stack.assign(1, seed);
        region.clear();
        visited.at(seed.x, seed.y) = 1;
        while (!stack.empty()) {
            if (region.size() > kAbandonAbove) return false;
            const Point at = stack.back();
            stack.pop_back();
            region.push_back(at);
            for (const Point next :
                 {Point{at.x, at.y + 1}, Point{at.x, at.y - 1}, Point{at.x + 1, at.y}, Point{at.x - 1, at.y}}) {
                if (grid.get(next.x, next.y, -1) != colour || visited.at(next.x, next.y)) continue;
                // Marked when pushed, not when popped, so that no pixel gets onto the stack twice.
                visited.at(next.x, next.y) = 1;
                stack.push_back(next);
            }
        }
        return true;
    }

    /// The darker colour that most of the row below and the column right of the box have.
    bool has_shadow(const Box& box, int colour) const {
        std::vector<int> strip;
        if (box.bottom + 1 < grid.height) {
            for (int x = box.left; x <= box.right; ++x) strip.push_back(grid.at(x, box.bottom + 1));
        }
        if (box.right + 1 < grid.width) {
            for (int y = box.top; y <= box.bottom; ++y) strip.push_back(grid.at(box.right + 1, y));
        }
        if (strip.empty()) return false;
        std::vector<int> values, counts;
        const int shadow = colour_counts(strip, {}, values, counts);
        const int count = counts[std::ranges::find(values, shadow) - values.begin()];
        // The test against -1 must come before `triples[shadow]`, which it would index out of
        // range. An 8 by 4 box away from the edges has a strip of 8 + 4 = 12 cells, and 0.6 * 12 =
        // 7.2 asks for at least 8 of them.
        return shadow != -1 && shadow != dominant && count >= kLeastShadow * std::ssize(strip) &&
               luma(triples[shadow]) < luma(triples[colour]);
    }

    void texture(const Box& box, int colour) {
        // Place and colour alone decide, so the same picture gives the same surface. With left 8,
        // top 12 and colour 5 this is (1 + 2 * 3 + 5) % 8 = 4: one dent and a glint.
        const int variant = (box.left / 8 % 2 + 2 * (box.top / 4 % 4) + colour) % 8;
        const Variant& look = kVariants[variant];
        struct Mark {
            Point at;
            int shade;
        };
        std::vector<Mark> marks;
        if (box.dx() + 1 >= kLeastTexturedWidth && box.dy() + 1 != kNotTexturedHeight) {
            // Keeps two pixels clear at the left. With left 8 and right 15, f = 0.7 gives 8 + 2 +
            // int(2.1) = 12, and the mark covers 12 and 13.
            const auto across = [&](double f) { return box.left + 2 + static_cast<int>(f * (box.dx() - 4)); };
            for (const Dent dent : look.dents) {
                const int x = across(dent.fx);
                const int y = box.top + 2 + static_cast<int>(dent.fy * std::max(box.dy() - 3, 0));
                marks.push_back({{x, y}, -1});
                marks.push_back({{x + 1, y}, -1});
            }
            if (look.glint) {
                const int x = across(*look.glint);
                marks.push_back({{x, box.top + 1}, 1});
                marks.push_back({{x + 1, box.top + 1}, 1});
            }
        }
        if (look.shade != 0) {
            for (const Point at : region) recolour(result, at.x, at.y, look.shade);
        }
        // Marks come after the overall shade and build on it, so a dent in a variant of shade -1
        // is darkened twice.
        for (const auto [at, steps] : marks) {
            // The box's outline stays unmarked, and so do pixels inside it that have another
            // colour.
            const bool inside = box.top < at.y && at.y < box.bottom && box.left < at.x && at.x < box.right;
            if (inside && grid.at(at.x, at.y) == colour) recolour(result, at.x, at.y, steps);
        }
    }

    void look_at_region(int colour) {
        if (region.empty() || region.size() > kMostPixels) return;
        // Starts inside out, so the first pixel sets all four sides.
        Box box{grid.height, -1, grid.width, -1};
        for (const Point at : region) {
            box = {std::min(box.top, at.y), std::max(box.bottom, at.y), std::min(box.left, at.x),
                   std::max(box.right, at.x)};
        }
        if (box.dx() < kLeastDx || box.dx() > kMostDx || box.dy() < kLeastDy || box.dy() > kMostDy ||
            box.dy() >= box.dx()) {
            return;
        }
        if (static_cast<double>(region.size()) < (box.dx() + 1) * kLeastFill * (box.dy() + 1)) return;
        if (has_shadow(box, colour)) texture(box, colour);
    }
};

}  // namespace

void texture_bars(const ColourGrid& grid, Image& result, const std::array<Levels, 64>& triples, ColourSet keep,
                  int dominant) {
    ColourSet present = colour_set_of(grid);
    if (dominant >= 0) present &= ~render::colour_set(dominant);
    if (present == 0) return;
    // One visited mask serves every colour, since a fill marks only pixels of its own colour.
    BarSearch search{grid, result, triples, dominant, Mask(grid.width, grid.height), {}, {}};
    for (const int colour : members(present)) {
        const double brightness = luma(triples[colour]);
        if (render::holds(keep, colour) || brightness < kLeastLuma || brightness >= kMostLuma) continue;
        grid.each([&](int x, int y) {
            if (grid.at(x, y) != colour || search.visited.at(x, y)) return;
            if (search.fill({x, y}, colour)) search.look_at_region(colour);
        });
    }
}

}  // namespace packgen
