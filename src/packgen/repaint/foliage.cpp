// Blobs to be shaded as balls, tiles of speckled foliage to be softened, and the marks that light the top of green
// areas on the background and darken the ground under them.
#include <algorithm>

#include "packgen/repaint/state.h"

namespace packgen {
namespace {

/// The limits of a tile of speckled foliage, as shares of its coloured pixels other than the background.
constexpr int kLeastFoliagePixels = 48;
constexpr double kMostBlobOrDither = 0.3;
// A number of pixels, not a share.
constexpr int kMostKept = 4;
constexpr double kLeastSecond = 0.08;
// A share of the tile's minor pixels alone, not of all its coloured ones.
constexpr double kLeastSpeckled = 0.8;
constexpr int kLargestSpeck = 8;
constexpr double kMostFlat = 0.1;
constexpr double kMostMain = 0.85;

// Strict on both sides: a colour with as much red as green does not count, though `is_foliage`
// lets it through.
bool is_green(Levels t) { return t.g > t.r && t.g > t.b; }

// Needs `bright` and `gold` to be set already, since their colours, like the kept, pale and dark
// ones, may not form balls.
void find_balls(RepaintState& state) {
    ColourSet excluded = state.keep | state.bright | state.gold;
    for (const int colour : state.used) {
        if (state.lumas[colour] >= kPaleLuma || state.lumas[colour] < kDarkLuma) excluded |= render::colour_set(colour);
    }
    state.blobs = find_blobs(state.colours, excluded);

    state.highlighted = Mask(state.width, state.height);
    // Indexed by blob label, which works because a label is the index of a cell.
    std::vector<u8> lit(state.colours.cells.size());
    bool any = false;
    for (std::size_t i = 0; i < lit.size(); ++i) {
        const int label = state.blobs.label.cells[i];
        // One accepted pixel is enough to light its whole blob; the loop below passes that on to
        // all pixels with the same label.
        if (state.accepted.cells[i] && label >= 0) lit[label] = any = true;
    }
    if (!any) return;
    for (std::size_t i = 0; i < lit.size(); ++i) {
        const int label = state.blobs.label.cells[i];
        state.highlighted.cells[i] = label >= 0 && lit[label];
    }
}

/// One tile, looked at to tell whether it is speckled foliage.
struct FoliageTile {
    // `right` and `bottom` are one past the last pixel, and less than a full tile away at the
    // picture's edge.
    int left, top, right, bottom;
    int count = 0;                 ///< coloured pixels other than the background
    std::array<int, 64> shares{};  ///< the colours other than the background and the kept ones
    std::vector<int> colours;      ///< those present, ascending
    // Set by `is_foliage`, as are the members above it except the bounds; `soften_tile` relies on
    // them.
    int main = -1;

    template <class Visit>
    void each(Visit visit) const {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) visit(x, y);
        }
    }
};

// Looks for one row, or one column when `rows` is false, in which every pixel passes; a line is
// left at its first failure.
bool line_is(const FoliageTile& tile, bool rows, auto holds) {
    const int lines = rows ? tile.bottom - tile.top : tile.right - tile.left;
    const int length = rows ? tile.right - tile.left : tile.bottom - tile.top;
    for (int line = 0; line < lines; ++line) {
        bool whole = true;
        for (int at = 0; at < length && whole; ++at) {
            whole = rows ? holds(tile.left + at, tile.top + line) : holds(tile.left + line, tile.top + at);
        }
        if (whole) return true;
    }
    return false;
}

/// Whether a whole row or a whole column of the tile passes `holds(x, y)`.
bool has_whole_line(const FoliageTile& tile, auto holds) {
    return line_is(tile, true, holds) || line_is(tile, false, holds);
}

// Fills in the tile as it goes and returns at the first test that fails, so the counts, colours
// and main colour are complete only when it returns true. The background and kept colours never
// enter `shares`, which keeps them from being taken as main or minor colours later.
bool is_foliage(const RepaintState& state, FoliageTile& tile) {
    const int background = state.dominant;
    int blob_or_dither = 0, kept = 0;
    tile.each([&](int x, int y) {
        const int colour = state.colour(x, y);
        // Counted before the return below, so background pixels in a blob or dither weigh against
        // the tile as well.
        blob_or_dither += state.blobs.mask.at(x, y) || state.dither.at(x, y);
        if (colour < 0 || colour == background) return;
        ++tile.count;
        if (state.kept(colour)) {
            ++kept;
        } else {
            ++tile.shares[colour];
        }
    });
    if (tile.count < kLeastFoliagePixels || blob_or_dither > kMostBlobOrDither * tile.count || kept > kMostKept) {
        return false;
    }
    for (int colour = 0; colour < 64; ++colour) {
        if (tile.shares[colour] > 0) tile.colours.push_back(colour);
    }
    // Also guards `counts[1]` below.
    if (tile.colours.size() < 2) return false;
    std::vector<int> counts;
    for (const int colour : tile.colours) counts.push_back(tile.shares[colour]);
    std::ranges::sort(counts, std::greater{});
    // With 60 coloured pixels 0.08 * 60 = 4.8, so the second most frequent colour needs at least
    // 5.
    if (counts[1] < kLeastSecond * tile.count) return false;
    // The colours ascend and the first maximum is taken, so the lower colour wins a tie.
    tile.main = *std::ranges::max_element(tile.colours, {}, [&](int colour) { return tile.shares[colour]; });
    if (!std::ranges::all_of(tile.colours, [&](int colour) {
            const Levels t = state.triples[colour];
            return t.r <= t.g && t.b < t.g;
        })) {
        return false;
    }

    const auto minor = [&](int colour) { return colour >= 0 && tile.shares[colour] > 0 && colour != tile.main; };
    int minors = 0, speckled = 0, flat_main = 0, flat_minor = 0;
    tile.each([&](int x, int y) {
        const int colour = state.colour(x, y);
        if (minor(colour)) {
            ++minors;
            speckled += !state.flat2.at(x, y);
            flat_minor += state.flat3.at(x, y);
        }
        if (colour == tile.main) flat_main += state.flat5.at(x, y);
    });
    // With 10 minor pixels at least 8 must lie outside `flat2`; larger even patches are no
    // speckle.
    if (kLeastSpeckled * minors > speckled) return false;
    for (const int colour : tile.colours) {
        if (colour == tile.main) continue;
        // The mask covers the tile alone, so a patch that runs on into the next tile counts only
        // with its part in here.
        const Mask pieces = make_grid<u8>(tile.right - tile.left, tile.bottom - tile.top, [&](int x, int y) {
            return state.colour(tile.left + x, tile.top + y) == colour;
        });
        if (largest_group(pieces) > kLargestSpeck) return false;
    }
    // The main colour is judged by `flat5` and the minor ones by `flat3`. Each may reach a tenth
    // of the coloured pixels: 6 of 60 pass, 7 do not.
    if (flat_main > kMostFlat * tile.count || flat_minor > kMostFlat * tile.count) return false;
    if (tile.shares[tile.main] > kMostMain * tile.count) return false;
    // A line free of both background and main colour refuses the tile, even when it mixes several
    // minor or kept colours.
    if (has_whole_line(tile, [&](int x, int y) {
            const int colour = state.colour(x, y);
            return colour >= 0 && colour != background && colour != tile.main;
        })) {
        return false;
    }
    for (const int colour : tile.colours) {
        if (colour != tile.main && has_whole_line(tile, [&](int x, int y) { return state.colour(x, y) == colour; })) {
            return false;
        }
    }
    return true;
}

/// The minor colours of a foliage tile move a step toward its base colour.
void soften_tile(RepaintState& state, const FoliageTile& tile) {
    tile.each([&](int x, int y) {
        // Kept colours are marked here too, though they are never softened. `mark_foliage` later
        // leaves marked pixels without ground shade.
        const int colour = state.colour(x, y);
        if (colour >= 0 && colour != state.dominant) state.texture.at(x, y) = 1;
    });
    std::vector<int> by_count = tile.colours;
    std::ranges::stable_sort(by_count, {}, [&](int colour) { return tile.shares[colour]; });
    // Counts ascend, and `is_foliage` has made sure of at least two colours, so this index cannot
    // wrap below zero.
    const int second = by_count[by_count.size() - 2];
    // The brighter of the two is the base, and the main colour when they are equally bright.
    const int base = state.lumas[tile.main] >= state.lumas[second] ? tile.main : second;
    for (const int colour : tile.colours) {
        if (colour == base || state.lumas[colour] >= kBrightLuma) continue;
        // The key holds the tile's corner, so the same colour can stay as it is in other tiles.
        state.softened[state.softened_key(colour, tile.left, tile.top)] =
            step_toward(state.triples[colour], state.triples[base]);
    }
}

void find_foliage_tiles(RepaintState& state) {
    // Created for the whole picture before any tile is judged, since `mark_foliage` reads it even
    // where no foliage was found.
    state.texture = Mask(state.width, state.height);
    for (int top = 0; top < state.height; top += kTileSize) {
        for (int left = 0; left < state.width; left += kTileSize) {
            FoliageTile tile{left, top, std::min(state.width, left + kTileSize),
                             std::min(state.height, top + kTileSize)};
            if (is_foliage(state, tile)) soften_tile(state, tile);
        }
    }
}

/// The top rows of green areas on the background are lit, the ground just under them is shaded. Every look upward
/// stays inside the pixel's tile.
void mark_foliage(RepaintState& state) {
    ColourSet foliage = 0;
    for (const int colour : state.used) {
        if (is_green(state.triples[colour]) && colour != state.dominant && !state.kept(colour)) {
            foliage |= render::colour_set(colour);
        }
    }
    const auto is_leaf = [&](int x, int y) {
        return state.colour(x, y) >= 0 && render::holds(foliage, state.colour(x, y));
    };
    const auto is_background = [&](int x, int y) { return state.colour(x, y) == state.dominant; };
    const ColourSet untouched = state.bright | state.gold | state.keep;

    state.marks = Grid<int>(state.width, state.height);
    state.colours.each([&](int x, int y) {
        // The top row has nothing above it. Further down, a look two or three rows up is made only
        // when `in_tile` is at least that large, so it cannot leave the picture.
        if (y < 1) return;
        const int colour = state.colour(x, y), in_tile = y % kTileSize;
        if (is_leaf(x, y)) {
            if (is_background(x, y - 1)) {
                // Leaves under background in a tile's row 0 get 2 in row 1, 1 in rows 2 and 3, and
                // nothing from row 4 on. A leaf in row 0 itself gets no mark.
                if (in_tile != 0) state.marks.at(x, y) = 2;
            } else if ((in_tile >= 2 && is_background(x, y - 2) && is_leaf(x, y - 1)) ||
                       (in_tile >= 3 && is_background(x, y - 3) && is_leaf(x, y - 1) && is_leaf(x, y - 2))) {
                state.marks.at(x, y) = 1;
            }
            return;
        }
        if (colour < 0 || is_background(x, y) || state.texture.at(x, y) || render::holds(untouched, colour)) return;
        if (is_leaf(x, y - 1)) {
            if (in_tile != 0) state.marks.at(x, y) = -1;
        } else if (in_tile >= 2 && is_leaf(x, y - 2) && state.colour(x, y - 1) == colour) {
            state.marks.at(x, y) = -1;
        }
    });
}

}  // namespace

// The order matters: `find_balls` reads `bright` and `gold`, the foliage test reads the blobs, and
// `mark_foliage` reads the texture mask.
void find_blobs_and_foliage(RepaintState& state) {
    for (const int colour : state.used) {
        if (state.lumas[colour] >= kBrightLuma) state.bright |= render::colour_set(colour);
    }
    state.gold = render::colour_set(kOrange, kYellow);
    find_balls(state);
    find_foliage_tiles(state);
    mark_foliage(state);
}

}  // namespace packgen
