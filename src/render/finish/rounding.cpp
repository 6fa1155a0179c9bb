#include "render/finish/rounding.h"

#include <cmath>

#include "base/log.h"
#include "base/switch.h"

namespace render {
namespace {

const base::Switch kRound{"VO_ROUND"};
const base::Switch kSideOld{"VO_LAVA_SIDE_OLD"};
const base::Switch kFrameOld{"VO_LAVA_FRAME_OLD"};
const base::Switch kEdgeOld{"VO_LAVA_EDGE_OLD"};
const base::Switch kNoRound{"VO_NO_ROUND"};
const base::Switch kRoundDebug{"VO_ROUND_DEBUG"};

constexpr int kRadius = 6;
constexpr int kGroundKind = 4;
constexpr std::array kRoundedLevels{1, 3, 5, 8, 9, 13};

/// One corner of a cell. Its coordinates count from the corner into the cell, so -1 lies in the neighbours that meet
/// there.
struct Corner {
    Build& build;
    int column, row;
    int way_x, way_y;  ///< 1 from a left or a top corner, else -1

    u16 cell(int across, int down) const { return build.scene.map.cell(column + across * way_x, row + down * way_y); }

    /// Where a pixel or a sub-pixel lies in a square of `size`.
    int inward_x(int across, int size) const { return way_x > 0 ? across : size - 1 - across; }
    int inward_y(int down, int size) const { return way_y > 0 ? down : size - 1 - down; }

    int canvas_x(int across) const { return column * 8 + inward_x(across, 8) - build.scene.camera_x + kGameLeft; }
    int canvas_y(int down) const { return row * 8 + inward_y(down, 8) - build.scene.camera_y + kGameTop; }

    bool shows_backdrop(int across, int down) const {
        const int x = canvas_x(across), y = canvas_y(down);
        return on_canvas(x, y) && is_open(build.canvas[canvas_index(x, y)]);
    }
};

/// A sub-pixel in a corner's coordinates.
struct Sample {
    int across, down;
    int sub_across = 0, sub_down = 0;
};

/// Where a sample lies on the circle that rounds its corner.
struct Polar {
    double distance;
    bool sideways;  ///< nearer to the side neighbour than to the one above or below
};

Polar polar(const Sample& sample, int scale) {
    const double dx = kRadius - sample.across - (sample.sub_across + 0.5) / scale;
    const double dy = kRadius - sample.down - (sample.sub_down + 0.5) / scale;
    return {std::sqrt(dx * dx + dy * dy), dx > dy};
}

/// What is cut off shows the cell above or below; the new outline takes the colour of the cell's own.
std::optional<Sample> outer_source(const Sample& at, int scale) {
    const auto [distance, sideways] = polar(at, scale);
    if (distance > kRadius) return Sample{at.across, at.down - 8, at.sub_across, at.sub_down};
    if (distance <= kRadius - 1) return {};
    return sideways ? Sample{0, kRadius, 0, at.sub_down} : Sample{kRadius, 0, at.sub_across, 0};
}

/// What is filled in shows the cell to the side; the new outline continues those of the two neighbours.
std::optional<Sample> inner_source(const Sample& at, int scale) {
    const auto [distance, sideways] = polar(at, scale);
    if (distance > kRadius + 1) return Sample{at.across - 8, at.down, at.sub_across, at.sub_down};
    if (distance <= kRadius) return {};
    return sideways ? Sample{-1, at.down, scale - 1, at.sub_down} : Sample{at.across, -1, at.sub_across, scale - 1};
}

void redraw_corner(const Corner& corner, std::optional<Sample> (*source_of)(const Sample&, int)) {
    Canvas& canvas = corner.build.canvas;
    const int scale = canvas.scale();
    for (int pixel = 0; pixel < kRadius * kRadius; ++pixel) {
        const int across = pixel % kRadius, down = pixel / kRadius;
        const int x = corner.canvas_x(across), y = corner.canvas_y(down);
        if (!on_canvas(x - 8, y - 8) || !on_canvas(x + 8, y + 8)) continue;
        const int to = canvas_index(x, y);
        for (int sub = 0; sub < scale * scale; ++sub) {
            const std::optional<Sample> source = source_of({across, down, sub & 1, sub >> 1}, scale);
            if (!source) continue;
            const int from = canvas_index(corner.canvas_x(source->across), corner.canvas_y(source->down));
            if (scale > 1) {
                const u32 rgb = canvas.sub_pixel(from, corner.inward_x(source->sub_across, 2),
                                                 corner.inward_y(source->sub_down, 2));
                canvas.edit_sub_pixel(to, corner.inward_x(sub & 1, 2), corner.inward_y(sub >> 1, 2)) = rgb;
            }
            if (sub == 0) corner.build.out.canvas[to] = canvas[from];
        }
    }
}

bool is_plain(u16 word) { return !is_solid(word); }

// The cells' patterns are read from the video memory as it is now, also while a text box keeps the map's own.

/// Ground whose tile has no transparent pixel.
bool is_full_ground(const Scene& scene, u16 word) {
    return block_kind(word) == kGroundKind && !(scene.video.tiles->colours[tile_number(word)] & 1);
}

bool is_mostly_clear(const Scene& scene, u16 word) {
    return std::ranges::count(scene.video.tiles->tile(tile_number(word)), 0) >= kTilePixels / 2;
}

/// Whether cutting the corner would open a gap between the ground and a drawing that leans against it.
bool leaves_gap(const Corner& corner) {
    const Scene& scene = corner.build.scene;
    if (kSideOld.present() || is_mostly_clear(scene, corner.cell(-1, 0))) return false;
    const auto is_background = [&](u16 word, int across, int down) {
        const int value = tile_value(*scene.video.tiles, word, corner.inward_x(across, 8), corner.inward_y(down, 8));
        return value == 0 || scene.video.colour(value + palette_base(word)) == scene.video.colour(0);
    };
    for (int down = 0; down < kRadius; ++down) {
        bool opened = false;
        for (int across = 0; polar({across, down}, 1).distance > kRadius; ++across) {
            opened |= is_background(corner.cell(0, -1), across, down);
        }
        for (int beside = down; opened && beside < (kFrameOld.present() ? down + 1 : 8); ++beside) {
            if (!is_background(corner.cell(-1, 0), 7, beside)) return true;
        }
    }
    return false;
}

/// Steps of less than three cells stay square.
bool is_outer_corner(const Corner& corner) {
    if (!is_plain(corner.cell(0, -1)) || !is_plain(corner.cell(-1, 0))) return false;
    const u16 further = corner.cell(-1, 1);
    if (is_known_solid(further) || (is_plain(further) && is_known_solid(corner.cell(-1, 2)))) return false;
    return !corner.shows_backdrop(0, 0) && !leaves_gap(corner);
}

bool is_inner_corner(const Corner& corner) {
    const Scene& scene = corner.build.scene;
    return is_full_ground(scene, corner.cell(0, -1)) && is_full_ground(scene, corner.cell(-1, 0)) &&
           is_full_ground(scene, corner.cell(-1, -1)) && !is_plain(corner.cell(-1, 1)) &&
           !is_plain(corner.cell(-1, 2)) && !corner.shows_backdrop(0, -1) && !corner.shows_backdrop(-1, 0) &&
           (kEdgeOld.present() || is_mostly_clear(scene, corner.cell(0, 0)));
}

/// Visits the corners of those cells on the canvas that are `wanted`.
template <class Wanted, class Visit>
void for_each_corner(Build& build, Wanted wanted, Visit visit) {
    const Scene& scene = build.scene;
    const int top = scene.camera_y - kGameTop;
    for (int row = std::max(1, top >> 3); row <= (top + kCanvasHeight) >> 3; ++row) {
        for (int column = (scene.camera_x + kWideLeft) >> 3; column <= (scene.camera_x + kWideRight) >> 3; ++column) {
            if (!wanted(scene.map.cell(column, row))) continue;
            for (int corner = 0; corner < 4; ++corner)
                visit(Corner{build, column, row, corner & 1 ? -1 : 1, corner & 2 ? -1 : 1});
        }
    }
}

bool can_round(const Build& build) { return build.scene.art && build.scene.following && build.out.display_on; }

using Probes = std::array<std::array<int, 2>, 5>;

/// Whether five pixels of the block at canvas (x, y) all exist and pass a test.
bool probe_block(const Canvas& canvas, int x, int y, const Probes& probes, bool (*test)(u32)) {
    return std::ranges::all_of(probes, [&](const auto& probe) {
        return on_canvas(x + probe[0], y + probe[1]) && test(canvas[canvas_index(x + probe[0], y + probe[1])]);
    });
}

bool block_is_solid(const Canvas& canvas, int x, int y) {
    return probe_block(canvas, x, y, {{{8, 8}, {4, 4}, {11, 4}, {4, 1}, {11, 1}}},
                       [](u32 word) { return is_drawing(word) && (word & kCastsShadow); });
}

bool block_is_open(const Canvas& canvas, int x, int y) {
    return probe_block(canvas, x, y, {{{8, 8}, {2, 2}, {13, 2}, {2, 13}, {13, 13}}}, is_open);
}

/// The block has open blocks above it and on that side, so all of this lies on the canvas.
void round_top_corner(Canvas& canvas, int x, int y, bool left) {
    const u32 outline = canvas[canvas_index(x + 8, y)];
    for (int down = 0; down < kRadius; ++down) {
        for (int across = 0; across < kRadius; ++across) {
            const int column = left ? x + across : x + 15 - across;
            const double distance = polar({across, down}, 1).distance;
            if (distance <= 4.75) continue;
            canvas.put(canvas_index(column, y + down),
                       distance > kRadius ? canvas[canvas_index(column, y - 1)] : outline);
        }
    }
}

void round_block_top(Build& build, int x, int y) {
    Canvas& canvas = build.canvas;
    if (!block_is_solid(canvas, x, y) || !block_is_open(canvas, x, y - 16)) return;
    const Scene& scene = build.scene;
    const int column = (x - kGameLeft + scene.camera_x) >> 3, row = (y - kGameTop + scene.camera_y) >> 3;
    const BlockWords words = scene.map.block({column, row});
    const bool left = block_is_open(canvas, x - 16, y), right = block_is_open(canvas, x + 16, y);
    if (kRoundDebug.present() && scene.map.inside(column, row) && scene.map.inside(column + 1, row + 1)) {
        base::trace("round? %d,%d flags %d %d %d %d side sky %d %d\n", x, y, block_kind(words[0]), block_kind(words[1]),
                    block_kind(words[2]), block_kind(words[3]), left, right);
    }
    if (std::ranges::count(words, kGroundKind, block_kind) != 4) return;
    if (left) round_top_corner(canvas, x, y, true);
    if (right) round_top_corner(canvas, x, y, false);
}

}  // namespace

void round_ground_edges(Build& build) {
    const Scene& scene = build.scene;
    const int choice = kRound.number(-1);
    const bool wanted = choice == 1 || build.inputs.arena || build.inputs.run_stage >= 0 ||
                        (choice != 0 && std::ranges::count(kRoundedLevels, scene.level) != 0);
    if (!wanted || !can_round(build)) return;
    for_each_corner(
        build, [&](u16 word) { return is_full_ground(scene, word); },
        [](const Corner& corner) {
            if (is_outer_corner(corner)) redraw_corner(corner, outer_source);
        });
    for_each_corner(build, is_plain, [](const Corner& corner) {
        if (is_inner_corner(corner)) redraw_corner(corner, inner_source);
    });
}

void round_block_tops(Build& build) {
    const Scene& scene = build.scene;
    if (!can_round(build) || kNoRound.present() || (scene.mode != ram::Mode::Play && !build.inputs.arena)) return;
    for (int y = ((kGameTop - scene.camera_y) & 15) - 16; y < kCanvasHeight; y += 16) {
        for (int x = ((kGameLeft - scene.camera_x) & 15) - 16; x < kCanvasWidth; x += 16) round_block_top(build, x, y);
    }
}

}  // namespace render
