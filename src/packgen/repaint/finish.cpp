// The last passes: lone dots, dither gradients, white specks, one special scene and the cave floors.
#include "packgen/repaint/finish.h"

#include <algorithm>

#include "base/switch.h"
#include "packgen/repaint/state.h"

namespace packgen {
namespace {

const base::Switch kOldCaveFloor{"VO_CAVE_FLOOR_OLD"};

constexpr double kGradientTop = 0.3, kGradientLength = 0.45, kEvenShare = 0.5;
constexpr int kEvenSpan = 2;
constexpr int kSceneYellow = 47, kSceneGreen = 8;
constexpr int kLeastScenePixels = 500;

/// A lone checker pixel takes the already repainted colour above it.
void cover_dots(RepaintState& state) {
    for (const int i : state.dots) {
        const int x = i % state.width, y = i / state.width;
        state.paint(x, y, state.result.rgb(x, y - 1));
    }
}

/// The pixels joined to `seed` whose dither pair is the seed's, either way round. Marks them seen.
std::vector<int> dither_region(const RepaintState& state, int seed, Mask& seen) {
    const int first = state.dither_first.cells[seed], second = state.dither_second.cells[seed];
    const auto joins = [&](int x, int y) {
        if (!state.colours.inside(x, y) || seen.at(x, y) || state.colour(x, y) < 0) return false;
        const int a = state.dither_first.at(x, y), b = state.dither_second.at(x, y);
        return (a == first && b == second) || (a == second && b == first);
    };
    std::vector<int> region, stack{seed};
    seen.cells[seed] = 1;
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        region.push_back(at);
        const int x = at % state.width, y = at / state.width;
        for (const auto [dx, dy] : kSideSteps) {
            if (!joins(x + dx, y + dy)) continue;
            seen.at(x + dx, y + dy) = 1;
            stack.push_back(at + dy * state.width + dx);
        }
    }
    return region;
}

/// Each checkerboard of two colours becomes a vertical gradient between them, from 30 % of the way to the bottom
/// colour at its top row to 75 % at its bottom row; one at most three rows high is even, at 50 %.
void smooth_dithers(RepaintState& state) {
    Mask seen(state.width, state.height);
    for (const int seed : state.dither_list) {
        if (seen.cells[seed]) continue;
        const int c1 = state.dither_first.cells[seed], c2 = state.dither_second.cells[seed];
        const std::vector<int> region = dither_region(state, seed, seen);

        int top = state.height, bottom = -1, votes1 = 0, votes2 = 0;
        for (const int i : region) {
            const int y = i / state.width;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            // The colour that lies over the pattern, outside any dither, is its top.
            if (y == 0 || state.dither_first.cells[i - state.width] != -1) continue;
            votes1 += state.colours.cells[i - state.width] == c1;
            votes2 += state.colours.cells[i - state.width] == c2;
        }
        const bool first_on_top = votes1 != votes2 ? votes1 > votes2 : state.lumas[c1] >= state.lumas[c2];
        const Levels high = state.triples[first_on_top ? c1 : c2], low = state.triples[first_on_top ? c2 : c1];

        const int span = bottom - top;
        for (const int i : region) {
            const int y = i / state.width;
            const double t = span <= kEvenSpan ? kEvenShare : (y - top) * kGradientLength / span + kGradientTop;
            const auto level = [&](int a, int b) { return static_cast<int>(round_half_even(a + (b - a) * t)); };
            state.paint(i % state.width, y, Levels{level(high.r, low.r), level(high.g, low.g), level(high.b, low.b)});
        }
    }
}

/// Small white details on black, such as stars and letters, are pure white with pure black around.
void clear_specks(RepaintState& state) {
    const Mask flat4 = flat_mask(state.colours, 4);
    const auto dark_or_white = [&](int colour) { return colour == kWhite || colour == 0 || colour == -1; };
    const Mask specks = make_grid<u8>(state.width, state.height, [&](int x, int y) {
        if (state.colour(x, y) != kWhite || flat4.at(x, y)) return false;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dark_or_white(state.bounded(x + dx, y + dy))) return false;
            }
        }
        return true;
    });
    if (std::ranges::none_of(specks.cells, [](u8 cell) { return cell != 0; })) return;
    state.colours.each([&](int x, int y) {
        if (specks.at(x, y)) state.paint_plain(x, y);
    });
    state.colours.each([&](int x, int y) {
        if (state.colour(x, y) == 0 && any_around(specks, x, y)) state.paint_plain(x, y);
    });
}

/// The most frequent colour; the lower one on a tie.
int most_frequent(const RepaintState& state, std::array<int, 64>& counts) {
    for (const int colour : state.colours.cells) {
        if (colour >= 0) ++counts[colour];
    }
    return static_cast<int>(std::ranges::max_element(counts) - counts.begin());
}

/// A black scene with much pale yellow and green keeps its green plain.
void plain_scene_green(RepaintState& state, int most, const std::array<int, 64>& counts) {
    if (most != 0 || counts[kSceneYellow] < kLeastScenePixels || counts[kSceneGreen] < kLeastScenePixels) return;
    state.colours.each([&](int x, int y) {
        if (state.colour(x, y) == kSceneGreen) state.paint_plain(x, y);
    });
}

/// The floor ramp from shade -2 to +2; shade 0 is the light cave colour's own levels.
constexpr std::array<Levels, 5> kFloorRamp{Levels{3, 1, 0}, Levels{4, 1, 0}, Levels{5, 2, 0}, Levels{6, 3, 0},
                                           Levels{7, 4, 1}};
constexpr int kFloorBand = 16;
constexpr int kLowerPartFrom = 4;  ///< of a block of 8 rows; twelve of a block of 16

/// Whether the cell holds only the two cave colours, and both.
bool is_floor_cell(const ColourGrid& grid, int left, int top) {
    bool dark = false, light = false;
    for (int y = top; y < top + kTileSize; ++y) {
        for (int x = left; x < left + kTileSize; ++x) {
            const int colour = grid.at(x, y);
            if (colour != kCaveDark && colour != kCaveLight) return false;
            (colour == kCaveDark ? dark : light) = true;
        }
    }
    return dark && light;
}

void shade_floor_block(const ColourGrid& grid, Image& result, int left, int top, int rows) {
    const auto dark = [&](int k, int l) { return grid.at(left + l, top + k) == kCaveDark; };
    const auto streak = [&](int k, int l) {
        if (k >= rows || !dark(k, l)) return 0;
        return (l > 0 && dark(k, l - 1)) || (l + 1 < kTileSize && dark(k, l + 1)) ? 1 : 0;
    };
    const int lower_from = rows == kTileSize ? kLowerPartFrom : kFloorBand - kLowerPartFrom;
    for (int k = 0; k < rows; ++k) {
        for (int l = 0; l < kTileSize; ++l) {
            if (dark(k, l)) continue;
            int shade_number = 0;
            if (k == 0) {
                shade_number = 2 - streak(1, l);
            } else {
                shade_number = streak(k - 1, l) - streak(k + 1, l) - (k >= lower_from) - (k == rows - 1);
            }
            const Levels t = kFloorRamp[std::max(shade_number, -2) + 2];
            result.at(left + l, top + k) = (result.at(left + l, top + k) & ~render::kRgbMask) | levels_rgb(t);
        }
    }
}

}  // namespace

void cave_floor(const ColourGrid& grid, Image& result, int most_frequent) {
    if (most_frequent != kCaveDark || kOldCaveFloor.present() || grid.height < kTileSize || grid.width < kTileSize) {
        return;
    }
    for (int top = 0; top / kTileSize < grid.height / kTileSize; top += kFloorBand) {
        for (int left = 0; left + kTileSize <= grid.width; left += kTileSize) {
            if (!is_floor_cell(grid, left, top)) continue;
            const bool lower = top + kFloorBand <= grid.height && is_floor_cell(grid, left, top + kTileSize);
            shade_floor_block(grid, result, left, top, lower ? kFloorBand : kTileSize);
        }
    }
}

void finish(RepaintState& state) {
    cover_dots(state);
    smooth_dithers(state);
    clear_specks(state);
    std::array<int, 64> counts{};
    const int most = most_frequent(state, counts);
    plain_scene_green(state, most, counts);
    cave_floor(state.colours, state.result, most);
}

}  // namespace packgen
