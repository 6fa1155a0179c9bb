// Each colour in turn: a flat fill in its own levels, then light and shade along the straight edges of its shapes,
// ball shading on its blobs, and for white a grey rim.
#include <algorithm>

#include "packgen/repaint/state.h"

namespace packgen {
namespace {

constexpr int kWindowMargin = 2;
constexpr int kMostShade = 2;

/// The box of a colour's pixels, grown by two on every side and clipped to the picture.
struct Window {
    int left, top, right, bottom;  ///< right and bottom are past the end

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

/// A grid over a window, read at picture places.
template <class T>
struct Local {
    Window window;
    Grid<T> grid;

    explicit Local(const Window& box) : window(box), grid(box.width(), box.height()) {}
    T& operator()(int x, int y) { return grid.at(x - window.left, y - window.top); }
    T operator()(int x, int y) const { return grid.at(x - window.left, y - window.top); }
    /// Whether a picture place lies inside the window.
    bool covers(int x, int y) const { return grid.inside(x - window.left, y - window.top); }
};

/// Set where the mask is and forms a straight run of three along its row, or also along its column. Runs stop at
/// the window's edge.
Mask in_runs(const Mask& mask, bool columns_too) {
    Mask runs = run_mask(mask, true);
    if (!columns_too) return runs;
    const Mask down = run_mask(mask, false);
    for (std::size_t i = 0; i < runs.cells.size(); ++i) runs.cells[i] |= down.cells[i];
    return runs;
}

/// The colours' windows, from one pass over the picture.
std::array<Window, 64> find_windows(const RepaintState& state) {
    std::array<Window, 64> boxes;
    boxes.fill({state.width, state.height, -1, -1});
    state.colours.each([&](int x, int y) {
        const int colour = state.colour(x, y);
        if (colour < 0) return;
        Window& box = boxes[colour];
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    });
    for (Window& box : boxes) {
        box = {std::max(0, box.left - kWindowMargin), std::max(0, box.top - kWindowMargin),
               std::min(state.width, box.right + kWindowMargin + 1),
               std::min(state.height, box.bottom + kWindowMargin + 1)};
    }
    return boxes;
}

/// What one colour's painting works on.
struct ColourWork {
    RepaintState& state;
    int colour;
    Window window;
    Local<u8> mine;
    Local<int> shades;

    ColourWork(RepaintState& repaint, int c, const Window& box)
        : state(repaint), colour(c), window(box), mine(box), shades(box) {
        each([&](int x, int y) { mine(x, y) = state.colour(x, y) == colour; });
    }

    template <class Visit>
    void each(Visit visit) const {
        for (int y = window.top; y < window.bottom; ++y) {
            for (int x = window.left; x < window.right; ++x) visit(x, y);
        }
    }
    /// The window's pixels of this colour for which `test(x, y)` holds.
    template <class Test>
    Local<u8> select(Test test) const {
        Local<u8> chosen(window);
        each([&](int x, int y) { chosen(x, y) = mine(x, y) && test(x, y); });
        return chosen;
    }
    /// Those of `chosen` that lie in a straight run of three of `chosen`.
    Local<u8> runs(const Local<u8>& chosen, bool columns_too) const {
        Local<u8> kept(window);
        kept.grid = in_runs(chosen.grid, columns_too);
        return kept;
    }
};

void paint_base(ColourWork& work) {
    RepaintState& state = work.state;
    bool textured = false;
    work.each([&](int x, int y) {
        if (!work.mine(x, y)) return;
        state.paint_plain(x, y);
        textured = textured || state.texture.at(x, y);
    });
    if (!textured || state.lumas[work.colour] >= kBrightLuma) return;
    work.each([&](int x, int y) {
        if (!work.mine(x, y) || !state.texture.at(x, y)) return;
        const auto softened = state.softened.find(state.softened_key(work.colour, x, y));
        const Levels t = softened != state.softened.end() ? softened->second : state.triples[work.colour];
        state.paint(x, y, shade(t, state.marks.at(x, y)));
    });
}

/// Light along upper-left edges and outlines, shade along lower-right ones, in straight runs only.
void shade_rims(ColourWork& work) {
    const RepaintState& state = work.state;
    const Local<u8> light = work.select([&](int x, int y) {
        return state.outline_top.at(x, y) || (state.flat3.at(x, y) && state.light_edge.at(x, y));
    });
    const Local<u8> dark = work.select([&](int x, int y) {
        return !state.outline_top.at(x, y) &&
               (state.outline_bottom.at(x, y) || (state.flat3.at(x, y) && state.shade_edge.at(x, y)));
    });
    const Local<u8> lit = work.runs(light, true), shaded = work.runs(dark, true);
    work.each([&](int x, int y) {
        if (lit(x, y)) work.shades(x, y) = 1;
        if (shaded(x, y)) work.shades(x, y) = -1;
    });
    if (state.lumas[work.colour] < kDarkLuma) return;

    // A thick area also darkens its bottom row, and the row above that where the bottom row runs.
    const Local<u8> bottom = work.runs(work.select([&](int x, int y) {
        return state.flat5.at(x, y) && work.shades(x, y) == -1 && state.tile_aware[kDown].at(x, y) != work.colour;
    }),
                                       false);
    const Local<u8> above = work.select(
        [&](int x, int y) { return work.shades(x, y) == 0 && bottom.covers(x, y + 1) && bottom(x, y + 1); });
    const Local<u8> second = work.runs(above, false);
    work.each([&](int x, int y) {
        if (bottom(x, y)) work.shades(x, y) = -2;
        if (second(x, y)) work.shades(x, y) = -1;
    });
}

/// Blobs as spheres lit from the upper left; a blob that held a highlight gets a bright spot near its centre.
void shade_balls(ColourWork& work) {
    const RepaintState& state = work.state;
    const Blobs& blobs = state.blobs;
    bool any = false;
    work.each([&](int x, int y) { any = any || (work.mine(x, y) && blobs.mask.at(x, y)); });
    if (!any) return;
    const Local<u8> ball = work.select([&](int x, int y) { return blobs.mask.at(x, y) != 0; });

    Local<int> level(work.window);
    work.each([&](int x, int y) {
        if (!ball(x, y)) return;
        const double bx = blobs.nx.at(x, y), by = blobs.ny.at(x, y);
        const double s = 0.55 * bx + 0.85 * by;
        level(x, y) = s <= -0.62 ? 1 : s >= 1.05 ? -2 : s >= 0.5 ? -1 : 0;
        if (!state.highlighted.at(x, y)) return;
        const double d = (bx + 0.17) * (bx + 0.17) + (by + 0.17) * (by + 0.17);
        if (d <= 0.08) {
            level(x, y) = 2;
        } else if (d <= 0.3) {
            level(x, y) = 1;
        }
    });

    // Lone light and deep shade pixels are stray: only straight runs of them stand.
    struct Cleaning {
        bool light;
        int from, to;
    };
    for (const auto [light, from, to] : {Cleaning{true, 1, 0}, Cleaning{false, -2, -1}}) {
        const Local<u8> chosen = work.select(
            [&](int x, int y) { return ball(x, y) && (light ? level(x, y) >= from : level(x, y) <= from); });
        const Local<u8> standing = work.runs(chosen, true);
        work.each([&](int x, int y) {
            if (chosen(x, y) && !standing(x, y) && level(x, y) == from) level(x, y) = to;
        });
    }

    work.each([&](int x, int y) {
        if (!ball(x, y)) return;
        int& shade_number = work.shades(x, y);
        if (level(x, y) < 0) {
            shade_number = std::min(shade_number, level(x, y));
        } else if (shade_number >= 0) {
            shade_number = std::max(shade_number, level(x, y));
        }
    });
}

void paint_shades(ColourWork& work) {
    RepaintState& state = work.state;
    work.each([&](int x, int y) {
        int& shade_number = work.shades(x, y);
        if (work.mine(x, y)) shade_number = state.texture.at(x, y) ? 0 : shade_number + state.marks.at(x, y);
        shade_number = std::clamp(shade_number, -kMostShade, kMostShade);
    });
    const Levels own = state.triples[work.colour];
    std::array<u32, 2 * kMostShade + 1> ramp{};
    for (int s = -kMostShade; s <= kMostShade; ++s) ramp[s + kMostShade] = levels_rgb(shade(own, s));
    work.each([&](int x, int y) {
        if (work.mine(x, y) && !state.texture.at(x, y) && work.shades(x, y) != 0) {
            state.paint(x, y, ramp[work.shades(x, y) + kMostShade]);
        }
    });
}

/// A white area at least two pixels thick gets a grey rim along its bottom and right edges.
void rim_white(ColourWork& work) {
    RepaintState& state = work.state;
    const Levels own = state.triples[work.colour];
    const Levels grey{std::max(own.r - 1, 0), std::max(own.g - 1, 0), std::max(own.b - 1, 0)};
    work.each([&](int x, int y) {
        if (!work.mine(x, y) || !state.flat3.at(x, y)) return;
        const auto same = [&](int dx, int dy) { return state.bounded(x + dx, y + dy) == work.colour; };
        const bool up = same(0, -1), down = same(0, 1), left = same(-1, 0), right = same(1, 0);
        const bool up_left = same(-1, -1), up_right = same(1, -1), down_left = same(-1, 1);
        if ((right && !down && up && (up_right || (left && up_left))) || (!right && !down && up && left && up_left) ||
            (!right && down && left && (down_left || (up && up_left)))) {
            state.paint(x, y, grey);
        }
    });
}

}  // namespace

void paint_colours(RepaintState& state) {
    const std::array<Window, 64> windows = find_windows(state);
    for (const int colour : state.used) {
        ColourWork work(state, colour, windows[colour]);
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
