// Looking at the picture from several sides before anything is painted: flat areas, checkerboard dithers, the
// background and outline colours, the colours of each tile, and which edges face the light.
#include <algorithm>

#include "packgen/repaint/state.h"

namespace packgen {
namespace {

constexpr std::array<Step, 4> kCorners{Step{-1, -1}, Step{1, -1}, Step{-1, 1}, Step{1, 1}};

/// A pixel whose four sides have one other colour and whose four corners have its own.
bool is_checker(const RepaintState& state, int x, int y) {
    const int own = state.colour(x, y);
    const int other = state.clamped(x, y - 1);
    // A negative colour means the pixel has none, and such pixels take no part. The side above
    // supplies the other colour that the remaining sides must match.
    if (own < 0 || other < 0 || other == own) return false;
    for (const auto [dx, dy] : kSideSteps) {
        if (state.clamped(x + dx, y + dy) != other) return false;
    }
    for (const auto [dx, dy] : kCorners) {
        if (state.clamped(x + dx, y + dy) != own) return false;
    }
    return true;
}

void mark_dithers(RepaintState& state) {
    const int width = state.width, height = state.height;
    // The whole mask has to exist before the next pass, which looks at corners both behind and
    // ahead of each pixel.
    state.checker = make_grid<u8>(width, height, [&](int x, int y) { return is_checker(state, x, y); });
    state.dither_first = Grid<int>(width, height, -1);
    state.dither_second = Grid<int>(width, height, -1);
    state.dither = Mask(width, height);
    state.checker.each([&](int x, int y) {
        if (!state.checker.at(x, y)) return;
        const bool in_pattern = std::ranges::any_of(
            kCorners, [&](Step corner) { return state.checker.get(x + corner.dx, y + corner.dy) != 0; });
        // In a checkerboard the nearest pixels of the same colour sit at the corners, so a checker
        // without one there is a lone dot, not a dither.
        if (!in_pattern) {
            state.dots.push_back(y * width + x);
            return;
        }
        const int own = state.colour(x, y), other = state.clamped(x, y - 1);
        const auto mark = [&](int px, int py) {
            if (!state.colours.inside(px, py)) return;
            if (state.colour(px, py) != own && state.colour(px, py) != other) return;
            // own is never negative here, so -1 marks a pixel not yet listed and each enters
            // dither_list once. A later checker that covers the pixel still overwrites its pair of
            // colours.
            if (state.dither_first.at(px, py) == -1) state.dither_list.push_back(py * width + px);
            state.dither_first.at(px, py) = own;
            state.dither_second.at(px, py) = other;
            state.dither.at(px, py) = 1;
        };
        mark(x, y);
        for (const auto [dx, dy] : kSideSteps) mark(x + dx, y + dy);
    });
}

void choose_background_and_outline(RepaintState& state) {
    const Mask valid = make_grid<u8>(state.width, state.height, [&](int x, int y) { return state.colour(x, y) >= 0; });
    state.dominant = colour_counts(state.colours, &valid);
    // front needs at least one used colour, so the picture must not be without any.
    state.dark = state.used.front();
    for (const int colour : state.used) {
        if (state.lumas[colour] < state.lumas[state.dark]) state.dark = colour;
    }
    state.keep = render::colour_set(state.dominant);
    if (state.outlines()) state.keep |= render::colour_set(state.dark);
}

/// Tiles at the right and bottom edges may be cut short.
template <class Visit>
void each_tile(const RepaintState& state, Visit visit) {
    for (int top = 0; top < state.height; top += kTileSize) {
        for (int left = 0; left < state.width; left += kTileSize) {
            visit(left, top, std::min(state.width, left + kTileSize), std::min(state.height, top + kTileSize));
        }
    }
}

void look_at_tiles(RepaintState& state) {
    // Rounds up, so a width of 20 gives 3 columns, the last 4 pixels wide.
    const int columns = (state.width + kTileSize - 1) / kTileSize, rows = (state.height + kTileSize - 1) / kTileSize;
    state.tile_colours = Grid<ColourSet>(columns, rows);
    state.grass = Mask(state.width, state.height);
    each_tile(state, [&](int left, int top, int right, int bottom) {
        std::array<int, 64> counts{};
        ColourSet& present = state.tile_colours.at(left / kTileSize, top / kTileSize);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const int colour = state.colour(x, y);
                if (colour < 0) continue;
                present |= render::colour_set(colour);
                ++counts[colour];
            }
        }
        // An empty tile stops here; otherwise max_element would pick colour 0 from counts that are
        // all zero.
        if (present == 0) return;
        const int most = static_cast<int>(std::ranges::max_element(counts) - counts.begin());
        const Levels t = state.triples[most];
        // Grass needs one colour on at least half the tile's area, empty pixels included, with
        // green strictly above red and blue: 32 of 64 pixels suffice, 31 do not. On a tie in
        // counts the lowest colour number is used.
        if (2 * counts[most] < (right - left) * (bottom - top) || t.g <= t.r || t.g <= t.b) return;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) state.grass.at(x, y) = state.colour(x, y) == most;
        }
    });
}

/// Whether the pixel is on the side of a tile that faces `side`.
bool on_tile_edge(int x, int y, int side) {
    switch (side) {
        case kUp: return y % kTileSize == 0;
        case kDown: return y % kTileSize == kTileSize - 1;
        case kLeft: return x % kTileSize == 0;
        default: return x % kTileSize == kTileSize - 1;
    }
}

void find_tile_aware_neighbours(RepaintState& state) {
    for (int side = kUp; side <= kRight; ++side) {
        const int dx = kSideSteps[side].dx, dy = kSideSteps[side].dy;
        state.tile_aware[side] = make_grid<int>(state.width, state.height, [&](int x, int y) {
            const int next = state.clamped(x + dx, y + dy), own = state.colour(x, y);
            if (!on_tile_edge(x, y, side) || own < 0) return next;
            // Across a tile border a neighbour counts only when its colour is in the pixel's tile
            // set and the pixel isn't grass. Otherwise the pixel's own colour stands in, so later
            // comparisons see no edge there.
            const bool counts = next >= 0 && render::holds(state.tile_set(x, y), next) && !state.grass.at(x, y);
            return counts ? next : own;
        });
    }
}

void find_edges(RepaintState& state) {
    const int width = state.width, height = state.height;
    // -1 sorts pixels without a colour below a luma of 0, so a coloured pixel next to one is the
    // brighter.
    state.luma = make_grid<double>(
        width, height, [&](int x, int y) { return state.colour(x, y) < 0 ? -1.0 : state.lumas[state.colour(x, y)]; });
    const auto luma_at = [&](int x, int y) {
        return state.luma.at(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1));
    };
    const auto& aware = state.tile_aware;
    state.light_edge = make_grid<u8>(width, height, [&](int x, int y) {
        const int own = state.colour(x, y);
        const double here = state.luma.at(x, y);
        // Two tests must hold: the tile-aware neighbour differs, and the real neighbour above is
        // darker. Where a tile border hides a change, the first fails whatever the lumas say.
        if (aware[kUp].at(x, y) != own && here > luma_at(x, y - 1)) return true;
        return aware[kLeft].at(x, y) != own && here > luma_at(x - 1, y);
    });
    state.shade_edge = make_grid<u8>(width, height, [&](int x, int y) {
        const int own = state.colour(x, y);
        // Needs no comparison of luma; a pixel that qualifies both ways counts as light.
        return !state.light_edge.at(x, y) && (aware[kDown].at(x, y) != own || aware[kRight].at(x, y) != own);
    });
    // Sized before the return, so both masks can be read, all zero, when outlines are off.
    state.outline_top = Mask(width, height);
    state.outline_bottom = Mask(width, height);
    if (!state.outlines()) return;
    const int dark = state.dark;
    state.colours.each([&](int x, int y) {
        // The pixel's own colour isn't asked, so dark pixels beside dark ones are marked too; top
        // wins over bottom.
        state.outline_top.at(x, y) = aware[kUp].at(x, y) == dark || aware[kLeft].at(x, y) == dark;
        state.outline_bottom.at(x, y) =
            !state.outline_top.at(x, y) && (aware[kDown].at(x, y) == dark || aware[kRight].at(x, y) == dark);
    });
}

}  // namespace

// Runs the steps in the order their results are needed: used feeds the choice of dark,
// look_at_tiles fills grass, which find_tile_aware_neighbours reads, and find_edges reads
// tile_aware and dark. Reordering these would make a step read empty or stale state.
void analyse(RepaintState& state) {
    state.used = used_colours(state.colours);
    // Highlight removal measured the picture before it changed it.
    if (std::ranges::any_of(state.accepted.cells, [](u8 cell) { return cell != 0; })) {
        state.flat2 = flat_mask(state.colours, 2);
    }
    state.flat3 = flat_mask(state.colours, 3);
    state.flat5 = flat_mask(state.colours, 5);
    mark_dithers(state);
    choose_background_and_outline(state);
    look_at_tiles(state);
    find_tile_aware_neighbours(state);
    find_edges(state);
}

}  // namespace packgen
