#include "render/paint/walls.h"

#include <cmath>

#include "base/numbers.h"
#include "render/switches.h"

namespace render {
namespace {

const base::Switch kWallRim{"VO_WALL_RIM"};
const base::Switch kWingOpenOld{"VO_WING_OPEN_OLD"};
const base::Switch kDescentPerfOld{"VO_DESCENT_PERF_OLD"};

constexpr int kBand = 16;
constexpr int kRadius = 8;

/// How many blocks the rock reaches: 7 to 11, steady for two bands and then easing towards the next five's value.
int rock_blocks(int band, bool left_side) {
    if (kWallEdgeOld.present()) return 7 + static_cast<int>(scatter(band, left_side, 0xF8A84B01) & 3);
    const auto of_group = [=](int group) { return static_cast<int>(scatter(group, left_side, 0x2E9DE7C5) % 5); };
    const int from = of_group(band / 5), to = of_group(band / 5 + 1);
    return 7 + from + static_cast<int>(std::lround((to - from) * std::max(band % 5 - 1, 0) * 0.25));
}

}  // namespace

/// A room is open at this column when the sky shows somewhere in it.
bool WallFill::column_open(int column, int page_row) const {
    for (int row = page_row * kScreenRows; row < (page_row + 1) * kScreenRows; ++row) {
        const u16 word = scene_.map.cell(column, row);
        if (word == kUnknownCell || !tiles_.single_colour(word)) continue;
        if (tiles_.backdrop_index(word)) return true;
        if (tiles_.first_colour(word) == kSkyBlue && scene_.has_backdrop(kSkyBlue)) return true;
    }
    return false;
}

int WallFill::height(int band, bool left_side, int column) {
    BandHeight& known = bands_[left_side][band & 63];
    if (known.band == band && known.column == column) return known.height;
    known = {band, column, 0};
    if (band * 2 >= build_.out.bd_vertical_row) return known.height = kNoLine;
    for (const int row : {band * 2, band * 2 + 1}) {
        const u16 word = scene_.map.cell(column, row);
        if (!is_known_solid(word) || tiles_.open_air(word)) return 0;
    }
    if (scene_.room_walls && column_open(column, band * 2 / kScreenRows)) return 0;
    return known.height = rock_blocks(band, left_side) * kBand;
}

/// Scenery that is not solid goes on outwards when it already repeats and has no gaps.
WallFill::Kind WallFill::repeat_or_open(int column, int cell_row, bool left_side) const {
    const u16 edge = scene_.map.cell(column, cell_row);
    const u16 inward = scene_.map.cell(column + (left_side ? 2 : -2), cell_row);
    if (inward == kUnknownCell || !same_shape(edge, inward) || tiles_.has_backdrop(edge)) return Kind::Open;
    return scene_.water_backdrop && tiles_.colour_at(edge, 3, 3) == kWaterBlue ? Kind::Open : Kind::Repeat;
}

const WallFill::Row& WallFill::row(int cell_row, int page_left, bool left_side) {
    Row& wall = rows_[left_side];
    if (wall.cell_row != cell_row || wall.page_left != page_left) wall = make_row(cell_row, page_left, left_side);
    return wall;
}

WallFill::Row WallFill::make_row(int cell_row, int page_left, bool left_side) {
    Row wall{cell_row, page_left};
    const int column = page_left / 8 + (left_side ? 0 : kScreenColumns - 1);
    const u16 edge = scene_.map.cell(column, cell_row);
    if (edge == kUnknownCell || tiles_.open_air(edge)) return wall;

    if (!is_solid(edge)) {
        wall.kind = repeat_or_open(column, cell_row, left_side);
    } else if (scene_.room_walls && column_open(column, cell_row / kScreenRows)) {
        wall.kind = Kind::Repeat;
    } else if (!scene_.wall_groups.empty()) {
        for (int at = 0; at < 5; ++at) wall.heights[at] = height(cell_row / 2 + at - 2, left_side, column);
        if (wall.heights[2] == 0) return wall;
        wall.kind = Kind::Rock;
        wall.smoothed = wall.heights[2];
        if (!scene_.wall_round) return wall;
        for (const int neighbour : {wall.heights[1], wall.heights[3]}) {
            if (neighbour > 0) wall.smoothed = std::min(wall.smoothed, neighbour);
        }
        wall.smoothed -= kRadius;
    }
    return wall;
}

/// Whether the rock holds the point `out` pixels from the page and `down` pixels below the top of the middle band.
/// Where a neighbouring band reaches less far the corner is rounded off, and where it reaches farther it is filled.
bool WallFill::corner(const Heights& heights, float out, float down) {
    const int band = down < 0 ? 1 : down < kBand ? 2 : 3;
    const float from_middle = down - static_cast<float>((band - 2) * kBand + kRadius);
    const int reach = heights[band];
    const int neighbour = heights[from_middle < 0 ? band - 1 : band + 1];
    const float beyond = out - static_cast<float>(reach);
    const auto in_circle = [&](float across) {
        return across * across + from_middle * from_middle <= kRadius * kRadius;
    };
    if (beyond < 0) return beyond <= -kRadius || neighbour >= reach || in_circle(beyond + kRadius);
    return beyond < kRadius && neighbour > reach && !in_circle(beyond - kRadius);
}

/// Fills in the masks of one pixel, and tells whether any of it is rock.
bool WallFill::round_off(const Row& wall, int out, int y, bool left_side, WallPiece& piece, int index) const {
    constexpr std::array<std::array<float, 2>, 5> kProbes{{{1, 0}, {0.7f, -0.7f}, {0.7f, 0.7f}, {0, -1}, {0, 1}}};
    const int scale = scene_.art_scale;
    // Most of the outer block is plain rock, two pixels or more from any outline.
    const int nearer = wall.heights[y % kBand < kRadius ? 1 : 3];
    if (nearer >= wall.heights[2] && out + 2 < wall.heights[2]) return true;
    bool rock = false;
    for (int sub = 0; sub < scale * scale; ++sub) {
        const float right = (static_cast<float>(sub & 1) + 0.5f) / static_cast<float>(scale);
        const float across = static_cast<float>(out) + (left_side ? 1 - right : right);
        const float down =
            static_cast<float>(y % kBand) + (static_cast<float>(sub >> 1) + 0.5f) / static_cast<float>(scale);
        if (!wall.inside(across, down)) {
            piece.cut[index] |= static_cast<u8>(1 << sub);
            continue;
        }
        rock = true;
        const auto leaves = [&](const auto& probe) { return !wall.inside(across + probe[0], down + probe[1]); };
        if (std::ranges::any_of(kProbes, leaves)) piece.rim[index] |= static_cast<u8>(1 << sub);
    }
    return rock;
}

WallPiece WallFill::tile(int x, int y, int page_left, int length) {
    if (kDescentPerfOld.nonzero()) return tile_v1(x, y, page_left);
    return piece_of(row(y >> 3, page_left, x < page_left), x, y, page_left, kWingOpenOld.nonzero() ? 1 : length);
}

WallPiece WallFill::tile_v1(int x, int y, int page_left) {
    return piece_of(make_row(y >> 3, page_left, x < page_left), x, y, page_left, 1);
}

WallPiece WallFill::piece_of(const Row& wall, int x, int y, int page_left, int length) const {
    const bool left_side = x < page_left;
    const int page_right = page_left + kGameWidth;
    WallPiece piece;
    piece.length = length;
    if (wall.kind == Kind::Open) return piece;

    if (wall.kind == Kind::Repeat) {
        piece.x = (left_side ? page_left : page_right - kBand) + (x & 15);
        piece.y = y;
    } else {
        // Every bound is a multiple of 8, so the pixels of one cell lie on the same side of it.
        const auto distance = [&](int index) { return left_side ? page_left - 1 - x - index : x + index - page_right; };
        const bool filled_corner = scene_.wall_round && std::max(wall.heights[1], wall.heights[3]) > wall.heights[2];
        if (distance(0) >= wall.heights[2] + (filled_corner ? kRadius : 0)) return piece;
        piece.on_edge = distance(0) >= wall.smoothed;
        if (piece.on_edge) {
            const bool rock = round_off(wall, distance(0), y, left_side, piece, 0);
            int alike = 1;
            while (alike < piece.length && round_off(wall, distance(alike), y, left_side, piece, alike) == rock)
                ++alike;
            piece.length = alike;
            if (!rock) return piece;
        }
        const BlockPlace block = scene_.wall_groups[scatter(x >> 4, y >> 4, 0x190875DD) % scene_.wall_groups.size()];
        piece.x = block.column * 8 + (x & 15);
        piece.y = block.row * 8 + (y & 15);
    }
    piece.word = scene_.map.cell_at(piece.x, piece.y);
    return piece;
}

void draw_rim(Canvas& canvas, int at, const WallPiece& piece) {
    if (!piece.on_edge) return;
    const double factor = kWallRim.real(0.5);
    const auto darker = [=](u32 rgb) {
        return map_channels(
            rgb, [=](int value) { return static_cast<int>(std::fmin(std::fmax(value * factor + 0.5, 0), 255)); });
    };
    for (int index = 0; index < piece.length; ++index, ++at) {
        if (canvas.scale() == 1) {
            if (piece.rim[index]) canvas.recolour(at, darker(canvas[at]));
            continue;
        }
        for (int sub = 0; sub < 4; ++sub) {
            u32& pixel = canvas.edit_sub_pixel(at, sub & 1, sub >> 1);
            if (piece.cut[index] >> sub & 1) pixel &= kRgbMask;
            if (piece.rim[index] >> sub & 1) pixel = darker(pixel) | kOpaque;
        }
    }
}

}  // namespace render
