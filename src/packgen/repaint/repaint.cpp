#include "packgen/repaint/repaint.h"

#include <cmath>

#include "packgen/repaint/state.h"

namespace packgen {
namespace {

constexpr int kLeastHighlight = 4;   ///< pixels of one bright colour inside one other colour
constexpr int kHighlightWindow = 2;  ///< rows and columns each way
constexpr int kLeastNearby = 3;

/// The colour that every neighbour of a bright pixel has but its own, or -1 when there is not exactly one such
/// colour. Outside the picture counts as neither.
int surrounding_colour(const RepaintState& state, int x, int y) {
    const int own = state.colour(x, y);
    int other = -1;
    for (const auto [dx, dy] : kSideSteps) {
        const int next = state.bounded(x + dx, y + dy);
        if (next == -1 || (next != own && other != -1 && next != other)) return -1;
        if (next != own) other = next;
    }
    return other;
}

}  // namespace

RepaintState::RepaintState(const Image& picture)
    : width(picture.width),
      height(picture.height),
      result(picture),
      colours(make_grid<int>(
          width, height,
          [&](int x, int y) { return is_painted(picture.at(x, y)) ? console_colour(picture.rgb(x, y)) : -1; })),
      accepted(width, height) {
    for (int colour = 0; colour < 64; ++colour) {
        triples[colour] = colour_levels(colour);
        lumas[colour] = packgen::luma(triples[colour]);
    }
}

/// Bright pixels drawn inside a shape take the shape's colour, where they sit in a blob among other such pixels.
/// The shading later gives those blobs a bright spot of its own.
void remove_highlights(RepaintState& state) {
    const std::vector<int> used = used_colours(state.colours);
    Mask valid = make_grid<u8>(state.width, state.height, [&](int x, int y) { return state.colour(x, y) >= 0; });
    const int dominant = colour_counts(state.colours, &valid);
    ColourSet guard = render::colour_set(dominant);
    for (const int colour : used) {
        if (state.lumas[colour] >= kPaleLuma || state.lumas[colour] < kDarkLuma) guard |= render::colour_set(colour);
    }
    state.flat2 = flat_mask(state.colours, 2);
    const Mask& flat = state.flat2;

    ColourGrid work = state.colours;
    Mask changed(state.width, state.height);
    bool any = false;
    for (const int bright : used) {
        if (state.lumas[bright] < kPaleLuma) continue;
        // The bright colour's pixels outside flat areas, grouped by the one colour around each of them.
        std::array<std::vector<int>, 64> by_surrounding;
        state.colours.each([&](int x, int y) {
            if (state.colour(x, y) != bright || flat.at(x, y)) return;
            const int around = surrounding_colour(state, x, y);
            if (around >= 0 && !render::holds(guard, around)) by_surrounding[around].push_back(y * state.width + x);
        });
        for (int around = 0; around < 64; ++around) {
            if (std::ssize(by_surrounding[around]) < kLeastHighlight) continue;
            for (const int i : by_surrounding[around]) {
                work.cells[i] = around;
                changed.cells[i] = 1;
            }
            any = true;
        }
    }
    if (!any) return;

    const Mask blob = find_blobs(work, guard).mask;
    state.colours.each([&](int x, int y) {
        if (!changed.at(x, y) || !blob.at(x, y)) return;
        int nearby = 0;
        for (int dy = -kHighlightWindow; dy <= kHighlightWindow; ++dy) {
            for (int dx = -kHighlightWindow; dx <= kHighlightWindow; ++dx) nearby += changed.get(x + dx, y + dy);
        }
        if (nearby >= kLeastNearby) state.accepted.at(x, y) = 1;
    });
    state.colours.each([&](int x, int y) {
        if (state.accepted.at(x, y)) state.colours.at(x, y) = work.at(x, y);
    });
}

Image repaint(const Image& picture) {
    RepaintState state(picture);
    if (colour_set_of(state.colours) == 0) return state.result;
    remove_highlights(state);
    analyse(state);
    find_blobs_and_foliage(state);
    paint_colours(state);
    touch_up(state);
    finish(state);
    return std::move(state.result);
}

}  // namespace packgen
