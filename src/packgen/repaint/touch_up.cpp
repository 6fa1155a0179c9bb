// Rules over the whole picture after the shading: bars, lone pixels, the tint of thick outlines, and gold.
#include <algorithm>
#include <map>

#include "packgen/distinct.h"
#include "packgen/repaint/bars.h"
#include "packgen/repaint/state.h"

namespace packgen {
namespace {

constexpr int kLeastSame = 3;  ///< neighbours of one colour around a lone pixel
// The furthest pixel looked at, counted from the one next to the start.
constexpr int kWhiteReach = 12;
// Five steps inward from a corner land on the sixth pixel of the shape.
constexpr int kCornerReach = 5;

/// A single pixel inside another colour moves a step toward it.
void blend_lone_pixels(RepaintState& state) {
    state.colours.each([&](int x, int y) {
        const int own = state.colour(x, y);
        // The test for -1 comes first because `own` indexes the luma table after it. The binary
        // search needs `dots` ascending, as row-major pixel indices.
        if (own < 0 || own == state.dominant || state.texture.at(x, y) || state.lumas[own] >= kBrightLuma ||
            state.kept(own) || state.dither.at(x, y) || std::ranges::binary_search(state.dots, y * state.width + x)) {
            return;
        }
        std::array<int, 4> around{};
        for (int side = kUp; side <= kRight; ++side) {
            around[side] = state.bounded(x + kSideSteps[side].dx, y + kSideSteps[side].dy);
            // One neighbour of its own colour is enough to make the pixel part of a line or shape.
            if (around[side] == own) return;
        }
        for (const int other : around) {
            // Three of four neighbours must agree, so at most one colour can qualify and the order
            // of the sides does not matter. Places outside the picture are -1: on an edge all
            // three inner neighbours have to agree, and a pixel in the picture's corner never
            // qualifies.
            if (other < 0 || other == state.dominant || std::ranges::count(around, other) < kLeastSame) continue;
            state.paint(x, y, step_toward(state.triples[own], state.triples[other]));
            return;
        }
    });
}

/// Where the outline colour is at least two pixels thick, its outer pixels lean toward the colour they face: half
/// way when it is below or to the right, three tenths when above or to the left.
void tint_outlines(RepaintState& state) {
    if (!state.outlines()) return;
    struct Direction {
        Step step;
        double weight;
    };
    constexpr std::array kDirections{Direction{{0, 1}, 0.5}, Direction{{1, 0}, 0.5}, Direction{{0, -1}, 0.3},
                                     Direction{{-1, 0}, 0.3}};
    struct Tint {
        double weight;
        Levels levels;
    };
    const int dark = state.dark;
    // By pixel index, filled over all four directions before anything is painted.
    std::map<int, Tint> tints;
    for (const Direction& direction : kDirections) {
        const Step step = direction.step;
        const double weight = direction.weight;
        const auto at = [&](int x, int y, int times) {
            return state.clamped(x + times * step.dx, y + times * step.dy);
        };
        // Swapping dx and dy turns the step a quarter, which gives the two neighbours along the
        // outline's edge.
        const auto across = [&](int x, int y, int sign) {
            return state.clamped(x + sign * step.dy, y + sign * step.dx);
        };
        std::vector<int> outer;
        ColourSet faced = 0;
        state.colours.each([&](int x, int y) {
            if (state.colour(x, y) != dark) return;
            const int next = at(x, y, 1), behind = at(x, y, -2);
            // The pixel must face another colour, have outline behind it and outline on both
            // sides. A corner pixel, open on two sides, therefore gets no tint. Clamping makes a
            // pixel at the picture's edge its own neighbour, so it faces nothing outward, but
            // counts as backed or flanked by outline there.
            if (next < 0 || next == dark || at(x, y, -1) != dark || across(x, y, 1) != dark ||
                across(x, y, -1) != dark) {
                return;
            }
            // An outline just two pixels thick between two shapes is left alone: the second pixel
            // behind must be outline too, or have no colour, or be of a kept colour.
            if (behind != -1 && behind != dark && !state.kept(behind)) return;
            outer.push_back(y * state.width + x);
            faced |= render::colour_set(next);
        });
        // Each faced colour gives one tint for all its pixels. Kept colours are left out, so
        // outline facing them stays as it was painted.
        for (const int colour : members(faced & ~state.keep)) {
            const Levels from = state.triples[dark], to = state.triples[colour];
            // Works on one channel: from level 1 toward 5, a weight of 0.5 gives 3, while 0.3
            // gives 2.2 and so 2.
            const auto lean = [&](int a, int b) { return static_cast<int>(round_half_even(a + (b - a) * weight)); };
            const Levels tint{lean(from.r, to.r), lean(from.g, to.g), lean(from.b, to.b)};
            for (const int i : outer) {
                if (at(i % state.width, i / state.width, 1) != colour) continue;
                const auto found = tints.find(i);
                if (found == tints.end() || found->second.weight < weight) tints[i] = {weight, tint};
            }
        }
    }
    for (const auto& [i, tint] : tints) state.paint(i % state.width, i / state.width, tint.levels);
}

// Looks along one direction, past pixels of whatever colour lies between. Places outside the
// picture read as -1, so a search that leaves it finds no white.
bool white_within_reach(const RepaintState& state, int x, int y, Step step) {
    for (int k = 1; k <= kWhiteReach; ++k) {
        if (state.bounded(x + k * step.dx, y + k * step.dy) == kWhite) return true;
    }
    return false;
}

/// A yellow core inside white stays plain.
void plain_yellow_cores(RepaintState& state) {
    state.colours.each([&](int x, int y) {
        if (state.colour(x, y) != kYellow) return;
        const bool sides = white_within_reach(state, x, y, {-1, 0}) && white_within_reach(state, x, y, {0, 1}) &&
                           white_within_reach(state, x, y, {1, 0});
        // Above, a yellow pixel directly adjoining will do instead of white, so a core may be open
        // at its top. Painting the plain levels overwrites any shading the pixel had.
        if (sides && (white_within_reach(state, x, y, {0, -1}) || state.bounded(x, y - 1) == kYellow)) {
            state.paint_plain(x, y);
        }
    });
}

/// The ends of gold runs standing on white: yellow turns pale at the top and left, orange dark at the bottom and right.
void rim_gold(RepaintState& state) {
    struct Rim {
        int colour;
        std::array<Step, 2> steps;
        Levels levels;
    };
    // Each colour has its own two outward steps and one fixed set of levels for the end pixel.
    constexpr std::array kRims{Rim{kYellow, {Step{0, -1}, Step{-1, 0}}, {7, 7, 4}},
                               Rim{kOrange, {Step{0, 1}, Step{1, 0}}, {6, 4, 0}}};
    for (const Rim& rim : kRims) {
        const int gold = rim.colour;
        const Levels& levels = rim.levels;
        for (const Step& step : rim.steps) {
            const int dx = step.dx, dy = step.dy;
            state.colours.each([&](int x, int y) {
                if (state.colour(x, y) != gold) return;
                const int next = state.clamped(x + dx, y + dy);
                // Going inward there must be the gold pixel itself, one more of the same colour,
                // then white, so only ends two pixels deep match. A neighbour of colour 0 rules
                // the rim out, one without a colour does not. At the picture's edge clamping
                // returns the pixel itself, so there is no rim.
                if (next != gold && next != 0 && state.clamped(x - dx, y - dy) == gold &&
                    state.clamped(x - 2 * dx, y - 2 * dy) == kWhite) {
                    state.paint(x, y, levels);
                }
            });
        }
    }
}

/// The outer corners of gold shapes at least six pixels across, on the background, show the backdrop.
void cut_gold_corners(RepaintState& state) {
    // The background is the dominant colour or, when it is kept, the darkest one, whichever covers
    // more pixels.
    std::vector<int> candidates{state.dominant};
    if (state.kept(state.dark) && state.dark != state.dominant) candidates.push_back(state.dark);
    std::array<int, 64> counts{};
    for (const int colour : state.colours.cells) {
        if (colour >= 0) ++counts[colour];
    }
    int background = -1;
    for (const int colour : distinct_values(candidates)) {
        if (background == -1 || counts[colour] > counts[background]) background = colour;
    }

    const ColourSet gold = render::colour_set(kOrange, kYellow), frame = gold | render::colour_set(kWhite);
    const auto is = [&](int x, int y, ColourSet set) {
        const int colour = state.bounded(x, y);
        // False outside the picture, so a gold corner touching the picture's edge is never cut.
        return colour >= 0 && render::holds(set, colour);
    };
    const ColourSet ground = render::colour_set(background);
    // The step points outward. For {-1, -1} and a pixel at (10, 10), the ground must be at (10,
    // 9), (9, 10) and (9, 9), and gold or white at (10, 15) and (15, 10). The pixels between are
    // not looked at.
    for (const Step step : {Step{-1, -1}, Step{1, -1}, Step{-1, 1}, Step{1, 1}}) {
        const int dx = step.dx, dy = step.dy;
        state.colours.each([&](int x, int y) {
            if (!is(x, y, gold)) return;
            if (is(x, y + dy, ground) && is(x + dx, y, ground) && is(x + dx, y + dy, ground) &&
                is(x, y - kCornerReach * dy, frame) && is(x - kCornerReach * dx, y, frame)) {
                // Takes the colour already painted in the result and changes the pixel's tag.
                state.result.at(x, y) = tagged(state.result.rgb(x, y), kBackdropTag);
            }
        });
    }
}

}  // namespace

// The order matters where rules meet on a pixel, since a later paint replaces an earlier one: the
// gold rims have to follow the plain cores, or a core's plain yellow would wipe them out. The
// rules defined above choose their pixels from the colour grid, which they leave unchanged, and
// not from what was painted before.
void touch_up(RepaintState& state) {
    texture_bars(state.colours, state.result, state.triples, state.keep, state.dominant);
    blend_lone_pixels(state);
    tint_outlines(state);
    plain_yellow_cores(state);
    rim_gold(state);
    cut_gold_corners(state);
}

}  // namespace packgen
