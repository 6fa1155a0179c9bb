/*
 * Extracts one figure from a captured background, reduces it to row edges, and repaints that
 * outline as mounds of random size along a wrapping band. The figure is isolated and measured
 * once; each mound then rescales the same edges and picks its tones from the position across the
 * row. The generator has a fixed seed and its draws run in a set order (start, then scale, sink
 * and gap for each mound), so adding or moving a draw changes the whole layout.
 */
#include "packgen/scenery/mound.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/numbers.h"
#include "packgen/masks.h"
#include "packgen/scenery/rng.h"

namespace packgen {
namespace {

constexpr int kBandWidth = 512;
constexpr int kBandHeight = 72;
constexpr int kMinBright = 121;

/// The figure of the capture: its brownish shape alone, each row cut to a pixel beyond its bright span.
Image cut_figure(const Image& capture) {
    const int w = capture.width, h = capture.height;
    // The window is columns 99 to 124 and rows 40 to 63. A smaller capture shrinks it, possibly to
    // nothing, instead of reading outside.
    const int x0 = std::min(w, 99), x1 = std::min(w, 125), y0 = std::min(h, 40), y1 = std::min(h, 64);
    Image figure = make_grid<u32>(x1 - x0, y1 - y0, [&](int x, int y) {
        const u32 pixel = capture.at(x0 + x, y0 + y);
        // Green may exceed red only while it is at most 84: (60, 80, 40) stays, (90, 120, 60)
        // goes.
        return green(pixel) > std::max(red(pixel), 84) ? 0 : pixel;
    });

    const Components blobs = label_components(
        make_grid<u8>(figure.width, figure.height, [&](int x, int y) { return figure.tag(x, y) != kEmptyTag; }),
        Connectivity::Four);
    if (!blobs.sizes.empty()) {
        // Keeps the largest connected blob, the first on a tie, so stray pixels of similar colour
        // can't widen the outline.
        const int largest = static_cast<int>(std::ranges::max_element(blobs.sizes) - blobs.sizes.begin());
        figure.each([&](int x, int y) {
            if (blobs.labels.at(x, y) != largest) figure.at(x, y) = 0;
        });
    }

    for (int y = 0; y < figure.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < figure.width; ++x) {
            const u32 pixel = figure.at(x, y);
            if (tag_of(pixel) == kEmptyTag || red(pixel) + green(pixel) + blue(pixel) < kMinBright) continue;
            if (first < 0) first = x;
            last = x;
        }
        // A row with no bright pixel has no span to cut to and is left whole.
        if (first < 0) continue;
        for (int x = 0; x < figure.width; ++x) {
            if (x < std::max(first - 1, 0) || x > last + 1) figure.at(x, y) = 0;
        }
    }
    return trim_picture(figure);
}

// Half-open and in figure pixels: `right` is one past the last opaque column. Fractions appear
// once the edges are interpolated.
struct Edges {
    double left = 0, right = 0;
};

/// For each row of the figure its first opaque column and one past its last; none for a row without one.
std::vector<std::optional<Edges>> row_edges(const Image& figure) {
    std::vector<std::optional<Edges>> edges(figure.height);
    for (int y = 0; y < figure.height; ++y) {
        for (int x = 0; x < figure.width; ++x) {
            if (figure.tag(x, y) == kEmptyTag) continue;
            if (!edges[y]) edges[y] = Edges{static_cast<double>(x), 0};
            edges[y]->right = x + 1;
        }
    }
    return edges;
}

/// One mound: the outline made symmetric about the centre of its top row and scaled by `scale`, shaded in three tones.
Image shaped_mound(const std::vector<std::optional<Edges>>& figure_edges, int figure_height, double scale,
                   Colour colour) {
    std::vector<int> rows;
    std::vector<Edges> edges(figure_edges.size());
    for (int r = 0; r < std::ssize(figure_edges); ++r) {
        if (!figure_edges[r]) continue;
        rows.push_back(r);
        edges[r] = *figure_edges[r];
    }
    const int t0 = rows.front(), tl = rows.back();
    const double twice_centre = edges[t0].left + edges[t0].right;
    // The left side is the mirror image of the right, so the figure's own left outline counts only
    // on the top row. With a top row of 8 to 12, a row whose right edge is 15 gets 20 − 15 = 5 on
    // the left.
    for (const int r : rows) edges[r].left = twice_centre - edges[r].right;
    // Moves the leftmost edge to column 0; mirroring can push it below zero.
    double shift = edges[t0].left, widest = 0;
    for (const int r : rows) shift = std::min(shift, edges[r].left);
    for (const int r : rows) {
        edges[r].left -= shift;
        edges[r].right -= shift;
        widest = std::max(widest, edges[r].right);
    }

    const int height = base::nearest_int(scale * figure_height), width = base::nearest_int(widest * scale) + 1;
    const u32 light = snap_rgb(170.256, 128.72, 121.68), dark = snap_rgb(134.895, 94.775, 87.975);
    const u32 middle = snap_rgb(colour);
    Image mound(width, height);
    for (int i = 0; i < height; ++i) {
        // Maps the centre of an output row back to figure rows: at scale 2, rows 0, 1 and 2 read
        // −0.25, 0.25 and 0.75. Rows that fall above the outline stay clear, and those past its
        // end repeat the last edges.
        const double source = (i + 0.5) / scale - 0.5;
        if (source < t0) continue;
        Edges at = edges[source >= tl ? tl : t0];
        if (source > t0 && source < tl) {
            // Rows without edges are absent from `rows`, so interpolation bridges them. The source
            // lies strictly between the first and last entries, so both neighbours exist.
            const auto next = std::ranges::upper_bound(rows, source, {}, [](int r) { return static_cast<double>(r); });
            const int below = *next, above = *(next - 1);
            const double share = (source - above) / (below - above);
            at = {edges[above].left + (edges[below].left - edges[above].left) * share,
                  edges[above].right + (edges[below].right - edges[above].right) * share};
        }
        const int first = std::max(0, base::nearest_int(at.left * scale)),
                  end = std::min(width, base::nearest_int(at.right * scale));
        if (first >= end) continue;
        const int last = end - 1;
        const double centre = (first + last) * 0.5;
        for (int x = first; x < end; ++x) {
            // Light covers what is more than 15 % of the width left of the centre, and dark begins
            // more than a pixel right of it. For columns 0 to 20 that gives light 0 to 6, middle 7
            // to 11 and dark 12 to 20.
            mound.set(x, i, centre - (last - first) * 0.15 > x ? light : x > centre + 1 ? dark : middle);
        }
    }
    return mound;
}

}  // namespace

bool paint_mound_band(SceneryContext& context, Colour colour, Layer& out) {
    SceneryRng rng(61);
    const Image* capture = context.background(7, 280);
    if (!capture) return false;
    const Image figure = cut_figure(*capture);
    const std::vector<std::optional<Edges>> edges = row_edges(figure);
    const bool has_outline = std::ranges::any_of(edges, [](const auto& row) { return row.has_value(); });

    Image band(kBandWidth, kBandHeight);
    for (int x = rng.draw(10, 60); has_outline && x < kBandWidth;) {
        const double scale = rng.real(1.6, 2.4);
        const Image mound = shaped_mound(edges, figure.height, scale, colour);
        // Sinks a mound by up to about two fifths of its height, so equal outlines still differ in
        // what shows.
        const int sink = rng.draw(0, 2 * mound.height / 5 + 1);
        const int shown = mound.height - sink;
        for (int j = 0; j < shown; ++j) {
            // The shown part ends on the bottom row: 40 shown rows fill 32 to 71. What would rise
            // above row 0 is cut off.
            const int y = kBandHeight - shown + j;
            if (y < 0) continue;
            for (int i = 0; i < mound.width; ++i) {
                // Columns wrap, so a mound crossing the right edge continues at the left and the
                // band repeats without a break. It may paint over the first mound.
                if (mound.tag(i, j) != kEmptyTag) band.at((x + i) % kBandWidth, y) = mound.at(i, j);
            }
        }
        const int gap = rng.draw(10, 90);
        x += mound.width + gap;
    }

    // Assigns just the picture part of the layer; the placement fields are set one by one below.
    static_cast<Image&>(out) = band;
    out.row_offset = 76;
    out.flags = 12;
    out.factor1 = 0.125;
    out.factor2 = 0.0625;
    out.extra1 = out.extra2 = 0;
    return true;
}

}  // namespace packgen
