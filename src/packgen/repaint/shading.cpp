// Each colour in turn: a flat fill in its own levels, then light and shade along the straight edges of its shapes,
// ball shading on its blobs, and for white a grey rim.
//
// A colour's straight-run tests look two pixels along a row or column from its own pixels, so they never leave the
// box of its pixels grown by two on every side, to which they are limited. The work therefore visits the colour's own
// pixels only, on scratch masks of the whole picture that are cleared again after each colour.
#include <algorithm>

#include "packgen/repaint/state.h"

namespace packgen {
namespace {

constexpr int kMostShade = 2;

/// Masks and numbers of the whole picture, set only at the pixels of the colour at work.
struct Scratch {
    std::vector<u8> first, second;
    std::vector<int> shades, balls;

    explicit Scratch(std::size_t pixels) : first(pixels), second(pixels), shades(pixels), balls(pixels) {}
};

/// What one colour's painting works on.
struct ColourWork {
    RepaintState& state;
    Scratch& scratch;
    int colour;
    const std::vector<int>& pixels;  ///< of the colour, ascending

    int x(int i) const { return i % state.width; }
    int y(int i) const { return i / state.width; }

    /// Whether pixel i of `mask` is set and one of three set pixels in a row, along its row or also its column.
    bool in_run(const std::vector<u8>& mask, int i, bool columns_too) const {
        const auto run = [&](int at, int along, int step) {
            const bool before2 = at >= 2 && mask[i - 2 * step], before = at >= 1 && mask[i - step];
            const bool after = at + 1 < along && mask[i + step], after2 = at + 2 < along && mask[i + 2 * step];
            return (before2 && before) || (before && after) || (after && after2);
        };
        if (!mask[i]) return false;
        return run(x(i), state.width, 1) || (columns_too && run(y(i), state.height, state.width));
    }

    /// Sets `mask` where `test(i)` holds, runs `use()`, and clears it again.
    template <class Test, class Use>
    void with_mask(std::vector<u8>& mask, Test test, Use use) const {
        for (const int i : pixels) mask[i] = test(i);
        use();
        for (const int i : pixels) mask[i] = 0;
    }
};

void paint_base(ColourWork& work) {
    RepaintState& state = work.state;
    bool textured = false;
    for (const int i : work.pixels) {
        state.paint_plain(work.x(i), work.y(i));
        textured = textured || state.texture.cells[i];
    }
    if (!textured || state.lumas[work.colour] >= kBrightLuma) return;
    for (const int i : work.pixels) {
        if (!state.texture.cells[i]) continue;
        const int x = work.x(i), y = work.y(i);
        const auto softened = state.softened.find(state.softened_key(work.colour, x, y));
        const Levels t = softened != state.softened.end() ? softened->second : state.triples[work.colour];
        state.paint(x, y, shade(t, state.marks.cells[i]));
    }
}

/// Light along upper-left edges and outlines, shade along lower-right ones, in straight runs only.
void shade_rims(ColourWork& work) {
    const RepaintState& state = work.state;
    Scratch& scratch = work.scratch;
    std::vector<int>& shades = scratch.shades;
    for (const int i : work.pixels) shades[i] = 0;

    std::vector<u8> lit(work.pixels.size()), shaded(work.pixels.size());
    work.with_mask(
        scratch.first,
        [&](int i) { return state.outline_top.cells[i] || (state.flat3.cells[i] && state.light_edge.cells[i]); },
        [&] {
            work.with_mask(
                scratch.second,
                [&](int i) {
                    return !state.outline_top.cells[i] &&
                           (state.outline_bottom.cells[i] || (state.flat3.cells[i] && state.shade_edge.cells[i]));
                },
                [&] {
                    for (std::size_t k = 0; k < work.pixels.size(); ++k) {
                        lit[k] = work.in_run(scratch.first, work.pixels[k], true);
                        shaded[k] = work.in_run(scratch.second, work.pixels[k], true);
                    }
                });
        });
    for (std::size_t k = 0; k < work.pixels.size(); ++k) {
        if (lit[k]) shades[work.pixels[k]] = 1;
        if (shaded[k]) shades[work.pixels[k]] = -1;
    }
    if (state.lumas[work.colour] < kDarkLuma) return;

    // A thick area also darkens its bottom row, and the row above that where the bottom row runs.
    const int width = state.width, height = state.height;
    std::vector<u8> bottom(work.pixels.size()), above(work.pixels.size());
    work.with_mask(
        scratch.first,
        [&](int i) {
            return state.flat5.cells[i] && shades[i] == -1 && state.tile_aware[kDown].cells[i] != work.colour;
        },
        [&] {
            work.with_mask(
                scratch.second, [&](int i) { return work.in_run(scratch.first, i, false); },
                [&] {
                    for (std::size_t k = 0; k < work.pixels.size(); ++k) bottom[k] = scratch.second[work.pixels[k]];
                    work.with_mask(
                        scratch.first,
                        [&](int i) { return shades[i] == 0 && work.y(i) + 1 < height && scratch.second[i + width]; },
                        [&] {
                            for (std::size_t k = 0; k < work.pixels.size(); ++k) {
                                above[k] = work.in_run(scratch.first, work.pixels[k], false);
                            }
                        });
                });
        });
    for (std::size_t k = 0; k < work.pixels.size(); ++k) {
        if (bottom[k]) shades[work.pixels[k]] = -2;
        if (above[k]) shades[work.pixels[k]] = -1;
    }
}

/// Blobs as spheres lit from the upper left; a blob that held a highlight gets a bright spot near its centre.
void shade_balls(ColourWork& work) {
    const RepaintState& state = work.state;
    const Blobs& blobs = state.blobs;
    std::vector<int> ball;
    for (const int i : work.pixels) {
        if (blobs.mask.cells[i]) ball.push_back(i);
    }
    if (ball.empty()) return;

    std::vector<int>& level = work.scratch.balls;
    for (const int i : ball) {
        const double bx = blobs.nx.cells[i], by = blobs.ny.cells[i];
        const double s = 0.55 * bx + 0.85 * by;
        level[i] = s <= -0.62 ? 1 : s >= 1.05 ? -2 : s >= 0.5 ? -1 : 0;
        if (!state.highlighted.cells[i]) continue;
        const double d = (bx + 0.17) * (bx + 0.17) + (by + 0.17) * (by + 0.17);
        if (d <= 0.08) {
            level[i] = 2;
        } else if (d <= 0.3) {
            level[i] = 1;
        }
    }

    // Lone light and deep shade pixels are stray: only straight runs of them stand.
    struct Cleaning {
        bool light;
        int from, to;
    };
    for (const Cleaning cleaning : {Cleaning{true, 1, 0}, Cleaning{false, -2, -1}}) {
        const bool light = cleaning.light;
        const int from = cleaning.from, to = cleaning.to;
        std::vector<int> fallen;
        work.with_mask(
            work.scratch.first,
            [&](int i) { return blobs.mask.cells[i] && (light ? level[i] >= from : level[i] <= from); },
            [&] {
                for (const int i : ball) {
                    if (level[i] == from && !work.in_run(work.scratch.first, i, true)) fallen.push_back(i);
                }
            });
        for (const int i : fallen) level[i] = to;
    }

    for (const int i : ball) {
        int& shade_number = work.scratch.shades[i];
        if (level[i] < 0) {
            shade_number = std::min(shade_number, level[i]);
        } else if (shade_number >= 0) {
            shade_number = std::max(shade_number, level[i]);
        }
    }
}

void paint_shades(ColourWork& work) {
    RepaintState& state = work.state;
    const Levels own = state.triples[work.colour];
    std::array<u32, 2 * kMostShade + 1> ramp{};
    for (int s = -kMostShade; s <= kMostShade; ++s) ramp[s + kMostShade] = levels_rgb(shade(own, s));
    for (const int i : work.pixels) {
        if (state.texture.cells[i]) continue;
        const int shade_number = std::clamp(work.scratch.shades[i] + state.marks.cells[i], -kMostShade, kMostShade);
        if (shade_number != 0) state.paint(work.x(i), work.y(i), ramp[shade_number + kMostShade]);
    }
}

/// A white area at least two pixels thick gets a grey rim along its bottom and right edges.
void rim_white(ColourWork& work) {
    RepaintState& state = work.state;
    const Levels own = state.triples[work.colour];
    const Levels grey{std::max(own.r - 1, 0), std::max(own.g - 1, 0), std::max(own.b - 1, 0)};
    for (const int i : work.pixels) {
        if (!state.flat3.cells[i]) continue;
        const int x = work.x(i), y = work.y(i);
        const auto same = [&](int dx, int dy) { return state.bounded(x + dx, y + dy) == work.colour; };
        const bool up = same(0, -1), down = same(0, 1), left = same(-1, 0), right = same(1, 0);
        const bool up_left = same(-1, -1), up_right = same(1, -1), down_left = same(-1, 1);
        if ((right && !down && up && (up_right || (left && up_left))) || (!right && !down && up && left && up_left) ||
            (!right && down && left && (down_left || (up && up_left)))) {
            state.paint(x, y, grey);
        }
    }
}

}  // namespace

void paint_colours(RepaintState& state) {
    std::array<std::vector<int>, 64> pixels_of;
    for (int i = 0; i < std::ssize(state.colours.cells); ++i) {
        if (state.colours.cells[i] >= 0) pixels_of[state.colours.cells[i]].push_back(i);
    }
    Scratch scratch(state.colours.cells.size());
    for (const int colour : state.used) {
        ColourWork work{state, scratch, colour, pixels_of[colour]};
        paint_base(work);
        if (state.kept(colour)) continue;
        if (state.lumas[colour] < kBrightLuma) {
            shade_rims(work);
            shade_balls(work);
            paint_shades(work);
        } else if (state.triples[colour] == Levels{kTopLevel, kTopLevel, kTopLevel}) {
            rim_white(work);
        }
    }
}

}  // namespace packgen
