/*
 * Finds compact one-colour areas and gives each of their pixels a position within the area's box.
 * Pixels surrounded by their own colour become cores, joined cores agree on one label, labels grow
 * outward over the rim, and the labelled areas are then measured and accepted or refused. The
 * phases share one Search and must run in the order `find_blobs` calls them, since each reads the
 * labels the one before left. Labels that did not settle in time are noted while spreading and
 * refused while measuring.
 */
#include "packgen/repaint/blobs.h"

#include <algorithm>
#include <array>
#include <limits>

namespace packgen {
namespace {

constexpr int kMaxSweeps = 48;
constexpr int kGrowSweeps = 2;
constexpr int kLeastPixels = 12, kMostPixels = 160;
// Last minus first row or column, so an area may be 4 to 20 pixels across.
constexpr int kLeastSpan = 3, kMostSpan = 19;

/// Up, down, left, right: bits 0 to 3 of a neighbour set.
enum Side { kUp, kDown, kLeft, kRight };

struct Area {
    int count = 0;
    int top, bottom = -1, left, right = -1;
    bool accepted = false;

    int box() const { return (bottom - top + 1) * (right - left + 1); }
};

/// What the phases of the search share.
struct Search {
    const ColourGrid& grid;
    ColourSet excluded;
    int width, height;
    std::vector<u8> eligible;
    // By pixel, -1 for none. A label is itself the index of a pixel, which is why `area_of` can
    // have one entry per cell.
    std::vector<int> labels;
    std::vector<u8> sides;  ///< per core pixel, its core neighbours of its colour
    // Labels found side by side within one connected core; a label may appear several times.
    std::vector<int> unsettled;
    std::vector<int> area_of;  ///< by label
    std::vector<Area> areas;

    Search(const ColourGrid& colours, ColourSet left_out)
        : grid(colours),
          excluded(left_out),
          width(colours.width),
          height(colours.height),
          eligible(colours.cells.size()),
          labels(colours.cells.size(), -1),
          sides(colours.cells.size()),
          area_of(colours.cells.size(), -1) {}

    int colour(int i) const { return grid.cells[i]; }
    // In the order of Side, so that a side's number indexes its step.
    std::array<int, 4> steps() const { return {-width, width, -1, 1}; }
    // Needed because a step on the flat index would wrap round: in a grid 10 wide, one to the left
    // of pixel 20 is 19, the end of the row above.
    bool has_side(int i, int side) const {
        const int x = i % width, y = i / width;
        switch (side) {
            case kUp: return y >= 1;
            case kDown: return y + 1 < height;
            case kLeft: return x >= 1;
            default: return x + 1 < width;
        }
    }
};

void find_cores(Search& search) {
    const auto steps = search.steps();
    for (std::size_t i = 0; i < search.eligible.size(); ++i) {
        const int c = search.colour(static_cast<int>(i));
        search.eligible[i] = c >= 0 && !render::holds(search.excluded, c);
    }
    // The outermost pixels are never cores, so the four steps below need no edge test.
    for (int y = 1; y + 1 < search.height; ++y) {
        for (int x = 1; x + 1 < search.width; ++x) {
            const int i = y * search.width + x;
            if (!search.eligible[i]) continue;
            if (std::ranges::all_of(steps, [&](int step) { return search.colour(i + step) == search.colour(i); })) {
                search.labels[i] = i;
            }
        }
    }
    // A second pass, since a side can be set only once it is known whether the neighbour is a core
    // too. At this point a core is recognised by being labelled with its own index.
    for (int i = 0; i < std::ssize(search.labels); ++i) {
        if (search.labels[i] != i) continue;
        for (int side = kUp; side <= kRight; ++side) {
            const int next = i + steps[side];
            if (search.has_side(i, side) && search.labels[next] == next && search.colour(next) == search.colour(i)) {
                search.sides[i] |= 1 << side;
            }
        }
    }
}

/// Each connected core takes the largest index in it, unless the sweeps run out first.
void spread_labels(Search& search) {
    const auto steps = search.steps();
    std::vector<int> frontier, next;
    for (int i = 0; i < std::ssize(search.labels); ++i) {
        if (search.labels[i] == i) frontier.push_back(i);
    }
    // New labels collect here and reach `labels` only after the sweep, so a label travels one
    // pixel per sweep whatever the order of the frontier. Three cores in a row, 11, 12, 13, become
    // 12, 13, 13 and then 13, 13, 13.
    std::vector<int> raised = search.labels;
    std::vector<u8> queued(search.labels.size());
    for (int sweep = 0; sweep < kMaxSweeps && !frontier.empty(); ++sweep) {
        next.clear();
        for (const int i : frontier) {
            for (int side = kUp; side <= kRight; ++side) {
                if (!(search.sides[i] >> side & 1)) continue;
                const int n = i + steps[side];
                if (raised[n] >= search.labels[i]) continue;
                raised[n] = search.labels[i];
                if (!queued[n]) {
                    queued[n] = 1;
                    next.push_back(n);
                }
            }
        }
        for (const int n : next) {
            search.labels[n] = raised[n];
            queued[n] = 0;
        }
        // Only pixels whose label has just risen can raise a neighbour in the next sweep.
        std::swap(frontier, next);
    }
    // Neighbouring cores that still differ mean the sweeps ran out. In a connected core with
    // several labels each label touches another, so every part of it is noted here.
    for (int i = 0; i < std::ssize(search.labels); ++i) {
        if (search.sides[i] == 0) continue;
        for (int side = kUp; side <= kRight; ++side) {
            const int n = i + steps[side];
            if ((search.sides[i] >> side & 1) && search.labels[n] != search.labels[i]) {
                search.unsettled.push_back(search.labels[i]);
                search.unsettled.push_back(search.labels[n]);
            }
        }
    }
}

/// Blobs take in a rim of their own colour up to two pixels wide.
void grow_labels(Search& search) {
    const auto steps = search.steps();
    for (int sweep = 0; sweep < kGrowSweeps; ++sweep) {
        // Reading the old labels while writing the copy limits growth to one pixel per sweep. A 5
        // by 5 square has 9 cores; the first sweep adds 12 pixels along its sides, the second its
        // 4 corners.
        std::vector<int> grown = search.labels;
        for (int i = 0; i < std::ssize(grown); ++i) {
            if (search.labels[i] != -1 || !search.eligible[i]) continue;
            for (int side = kUp; side <= kRight; ++side) {
                const int n = i + steps[side];
                if (search.has_side(i, side) && search.colour(n) == search.colour(i)) {
                    // Where two labels meet, the larger one wins; with no labelled neighbour the
                    // pixel stays at -1.
                    grown[i] = std::max(grown[i], search.labels[n]);
                }
            }
        }
        search.labels = std::move(grown);
    }
}

void measure_areas(Search& search) {
    for (int i = 0; i < std::ssize(search.labels); ++i) {
        const int label = search.labels[i];
        if (label < 0) continue;
        if (search.area_of[label] < 0) {
            search.area_of[label] = static_cast<int>(search.areas.size());
            search.areas.push_back({0, search.height, -1, search.width, -1});
        }
        Area& area = search.areas[search.area_of[label]];
        const int x = i % search.width, y = i / search.width;
        ++area.count;
        area.top = std::min(area.top, y);
        area.bottom = std::max(area.bottom, y);
        area.left = std::min(area.left, x);
        area.right = std::max(area.right, x);
    }
    for (Area& area : search.areas) {
        const auto span_fits = [](int span) { return span >= kLeastSpan && span <= kMostSpan; };
        // A full 5 by 5 square fails the last test, as 20 * 25 = 500 is not below 19 * 25 = 475.
        // Without its corners it has 21 pixels and passes, as 420 is below 475.
        area.accepted = area.count >= kLeastPixels && area.count <= kMostPixels && span_fits(area.bottom - area.top) &&
                        span_fits(area.right - area.left) && area.top > 0 && area.left > 0 &&
                        area.bottom < search.height - 1 && area.right < search.width - 1 &&
                        2 * area.count >= area.box() && 20 * area.count < 19 * area.box();
    }
    // Growing leaves existing labels alone, so each label noted here still has pixels and
    // therefore an area.
    for (const int label : search.unsettled) search.areas[search.area_of[label]].accepted = false;
}

}  // namespace

Blobs find_blobs(const ColourGrid& grid, ColourSet excluded) {
    const int width = grid.width, height = grid.height;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    Blobs blobs{Mask(width, height), Grid<double>(width, height, kNaN), Grid<double>(width, height, kNaN),
                Grid<int>(width, height, -1)};
    if (width == 0 || height == 0) return blobs;

    Search search(grid, excluded);
    find_cores(search);
    spread_labels(search);
    grow_labels(search);
    measure_areas(search);

    for (int i = 0; i < std::ssize(search.labels); ++i) {
        const int label = search.labels[i];
        if (label < 0 || !search.areas[search.area_of[label]].accepted) continue;
        const Area& area = search.areas[search.area_of[label]];
        const int x = i % width, y = i / width;
        blobs.mask.cells[i] = 1;
        // With left 10 and right 14 the centre is 12 and the half span 2, so x = 11 gives -0.5.
        // Accepted spans are at least 3, so the divisor is never zero.
        blobs.nx.cells[i] = (x - (area.left + area.right) * 0.5) / std::max((area.right - area.left) * 0.5, 1.0);
        blobs.ny.cells[i] = (y - (area.top + area.bottom) * 0.5) / std::max((area.bottom - area.top) * 0.5, 1.0);
        blobs.label.cells[i] = label;
    }
    return blobs;
}

}  // namespace packgen
