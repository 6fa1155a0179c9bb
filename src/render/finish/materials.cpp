/*
 * Brings back some of the original colours that a material covers. A distance map first tells how
 * far each material pixel is from other drawing. Patches that reach near the edge are then
 * recoloured whole, together with the dark pixels around them, and dark pixels right at the edge
 * follow last. The distances, the list of near pixels and the visited marks are shared through
 * `MaterialScratch`, and the distances have to be measured before the other steps use them.
 */
#include "render/finish/materials.h"

#include <cstring>
#include <utility>

#include "render/flood_fill.h"
#include "render/paint/map_piece.h"

namespace render {
namespace {

constexpr u8 kFar = 14;
constexpr std::size_t kLargestDetail = 256;

using DistanceRow = std::array<u8, kCanvasWidth>;

/// One step of a chamfer: from the three neighbours in the row before, then along the row in direction `way`.
void relax(u8* row, const u8* before, int way) {
    // A border of `kFar` on both sides gives the first and the last pixel three neighbours too.
    // `padded[x + 1]` is the pixel in the same column; without a row before, all of them stay far.
    std::array<u8, kCanvasWidth + 2> padded;
    padded.fill(kFar);
    if (before) std::memcpy(&padded[1], before, kCanvasWidth);
    for (int x = 0; x < kCanvasWidth; ++x) {
        // Straight and diagonal steps both cost 1, so a distance is the larger of the two offsets:
        // 3 across and 2 down makes 3.
        row[x] = std::min<u8>(row[x], std::min({padded[x], padded[x + 1], padded[x + 2]}) + 1);
    }
    int nearest = kFar;
    for (int x = way > 0 ? 0 : kCanvasWidth - 1, left = kCanvasWidth; left > 0; x += way, --left) {
        nearest = std::min<int>(row[x], nearest + 1);
        row[x] = static_cast<u8>(nearest);
    }
}

/// Measures how far the material's pixels are from other drawing, and lists those that are nearer than `kFar`.
void measure_distances(const Build& build, MaterialScratch& scratch) {
    const Bytes& mask = build.planes.material_mask;
    const auto marked_row = [&](auto found, auto origin) { return static_cast<int>(found - origin) / kCanvasWidth; };
    // Only rows within 14 of the material can matter, so both passes keep to them. The mask must
    // hold a marked pixel, which the caller checks through `any_material`.
    const int top = std::max(marked_row(std::ranges::find(mask, 1), mask.begin()) - kFar, 0);
    const int end = std::min(kCanvasHeight - marked_row(std::find(mask.rbegin(), mask.rend(), 1), mask.rbegin()) + kFar,
                             kCanvasHeight);

    scratch.distance.assign(kCanvasPixels, kFar);
    for (int y = top; y < end; ++y) {
        const int first = canvas_index(0, y);
        DistanceRow row;
        for (int x = 0; x < kCanvasWidth; ++x) {
            const bool drawing = (build.out.canvas[first + x] & (kPainted | kBackdrop)) == kPainted;
            row[x] = drawing && !mask[first + x] ? 0 : kFar;
        }
        relax(row.data(), y > top ? &scratch.distance[first - kCanvasWidth] : nullptr, 1);
        std::ranges::copy(row, &scratch.distance[first]);
    }
    // The first pass cannot see drawing that lies below a pixel or to its right in the same row.
    // This one runs the opposite way to bring it in.
    for (int y = end - 1; y >= top; --y) {
        u8* row = &scratch.distance[canvas_index(0, y)];
        relax(row, y < end - 1 ? row + kCanvasWidth : nullptr, -1);
    }
    scratch.near_edge.clear();
    for (int at = canvas_index(0, top); at < canvas_index(0, end); ++at) {
        if (mask[at] && scratch.distance[at] < kFar) scratch.near_edge.push_back(at);
    }
}

/// A detail further in comes back less often. The draw goes by its place in the level, so it does not flicker.
bool comes_back(const Scene& scene, int seed, int distance) {
    if (distance <= 1) return true;
    const int x = (scene.following ? scene.camera_x : 0) + seed % kCanvasWidth - kGameLeft;
    const int y = (scene.following ? scene.camera_y : 0) + seed / kCanvasWidth - kGameTop;
    // At distance 7 nearness is 0.5, so about a quarter of the details come back; at 13 it is
    // about one in 200.
    const double nearness = 1 - static_cast<double>(distance) / kFar;
    return (scatter(x, y) & 0xFFFF) / 65536.0 < nearness * nearness;
}

void restore_outline(Build& build, int centre, u32 darkest) {
    for (int around = 0; around < 9; ++around) {
        const int x = centre % kCanvasWidth + around % 3 - 1, y = centre / kCanvasWidth + around / 3 - 1;
        const int at = canvas_index(x, y);
        if (on_canvas(x, y) && build.planes.material_mask[at] && build.planes.material_colour[at] == darkest) {
            build.canvas.recolour(at, darkest);
        }
    }
}

/// A detail is a connected patch of anything but the darkest colour.
void restore_details(Build& build, MaterialScratch& scratch, u32 darkest) {
    const Planes& planes = build.planes;
    scratch.visited.assign(kCanvasPixels, 0);
    const auto join = [&](int at) {
        // The exchange comes last, so that only pixels of a detail are marked. The mark also keeps
        // a patch with several near pixels from being handled more than once.
        return planes.material_mask[at] && planes.material_colour[at] != darkest &&
               !std::exchange(scratch.visited[at], 1);
    };
    for (const int seed : scratch.near_edge) {
        if (!join(seed)) continue;
        flood_fill(seed, kCanvasWidth, kCanvasHeight, scratch.region, join);
        // The pixels stay marked, so a patch that is too large is not filled again from its next
        // near pixel.
        if (scratch.region.size() > kLargestDetail) continue;
        const int nearest = std::ranges::min(scratch.region, {}, [&](int at) { return scratch.distance[at]; });
        if (!comes_back(build.scene, seed, scratch.distance[nearest])) continue;
        for (const int at : scratch.region) {
            build.canvas.recolour(at, planes.material_colour[at]);
            restore_outline(build, at, darkest);
        }
    }
}

}  // namespace

void restore_material_details(Build& build, MaterialScratch& scratch) {
    const Planes& planes = build.planes;
    if (!build.scene.art_materials || !planes.any_material) return;
    measure_distances(build, scratch);
    // The search for the darkest colour needs at least one pixel.
    if (scratch.near_edge.empty()) return;

    const auto brightness = [&](int at) {
        const u32 rgb = planes.material_colour[at];
        return 3 * red(rgb) + 6 * green(rgb) + blue(rgb);
    };
    const u32 darkest = planes.material_colour[std::ranges::min(scratch.near_edge, {}, brightness)];
    restore_details(build, scratch, darkest);
    // Outline pixels belong to no detail, so those that touch other drawing, also diagonally, are
    // restored here whether or not a detail beside them came back.
    for (const int at : scratch.near_edge) {
        if (scratch.distance[at] < 2 && planes.material_colour[at] == darkest) build.canvas.recolour(at, darkest);
    }
}

}  // namespace render
