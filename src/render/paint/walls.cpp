/*
 * Chooses the map tile that fills a pixel beside a range of level x, and shapes the ends of rock
 * walls. `tile_of` works from a row record built by `make_row` and leaves the pixel's outline in
 * `edge_`. `rim` then cuts or darkens the painted pixel from `edge_`, so it must run before the
 * next query unless the edge is restored. Band heights and open columns are remembered, so the map
 * must not change during the object's life.
 */
#include "render/paint/walls.h"

#include <cmath>

#include "render/switches.h"

namespace render {
namespace {

const base::Switch kWallRim{"VO_WALL_RIM"};

// `rock_limit` in the header writes these two out as 16 and 8, so change them together.
constexpr int kBand = 16;
constexpr int kRadius = 8;

/// How many blocks the rock reaches: 7 to 11, steady for two bands and then easing towards the next five's value.
int rock_blocks(int band, bool left_side) {
    if (kWallEdgeOld.present()) return 7 + static_cast<int>(scatter(band, left_side, 0xF8A84B01) & 3);
    const auto of_group = [=](int group) { return static_cast<int>(scatter(group, left_side, 0x2E9DE7C5) % 5); };
    const int from = of_group(band / 5), to = of_group(band / 5 + 1);
    // Bands 0 and 1 of a group keep its value; the others go a quarter, half and three quarters of
    // the way. From 0 to 4 the five bands reach 7, 7, 8, 9 and 10 blocks, and the next group
    // starts at 11.
    return 7 + from + static_cast<int>(std::lround((to - from) * std::max(band % 5 - 1, 0) * 0.25));
}

}  // namespace

WallFill::WallFill(const Build& build, const TileClass& tiles)
    : build_(build), scene_(build.scene), tiles_(tiles), earlier_(kDescentPerfOld.nonzero()) {}

bool WallFill::column_open(int column, int page_row) {
    // False is stored first, and finding sky overwrites it. The key is only unique while the page
    // row stays below 64.
    const auto [known, fresh] = open_columns_.try_emplace(page_row + 64 * column, false);
    if (!fresh) return known->second;
    for (int row = page_row * kScreenRows; row < (page_row + 1) * kScreenRows; ++row) {
        const u16 word = scene_.map.cell(column, row);
        if (word == kUnknownCell || !tiles_.single_colour(word)) continue;
        if (tiles_.backdrop_index(word) || (tiles_.first_colour(word) == kSkyBlue && scene_.has_backdrop(kSkyBlue)))
            return known->second = true;
    }
    return false;
}

/// Both cells of a band are wall, and neither is open air.
bool WallFill::solid_band(int band, int column) const {
    for (const int row : {band * 2, band * 2 + 1}) {
        const u16 word = scene_.map.cell(column, row);
        if (!is_known_solid(word) || tiles_.open_air(word)) return false;
    }
    return true;
}

int WallFill::height(int band, bool left_side, int column) {
    BandHeight& known = bands_[left_side][band & 63];
    if (known.band == band && known.column == column) return known.height;
    known = {band, column, 0};
    if (band * 2 >= build_.out.bd_vertical_row) return known.height = kNoLine;
    if (!solid_band(band, column)) return 0;
    if (scene_.room_walls && column_open(column, band * 2 / kScreenRows)) return 0;
    return known.height = rock_blocks(band, left_side) * kBand;
}

/// Scenery that is not solid goes on outwards when it already repeats and has no gaps.
WallFill::Kind WallFill::repeat_or_open(int column, int cell_row, bool left_side) const {
    const u16 edge = scene_.map.cell(column, cell_row);
    // Two cells inwards is 16 pixels, the width that `tile_of` repeats.
    const u16 inward = scene_.map.cell(column + (left_side ? 2 : -2), cell_row);
    if (inward == kUnknownCell || !same_shape(edge, inward) || tiles_.has_backdrop(edge)) return Kind::Open;
    return scene_.water_backdrop && tiles_.colour_at(edge, 3, 3) == kWaterBlue ? Kind::Open : Kind::Repeat;
}

WallFill::Row WallFill::make_row(int y, bool left_side) {
    Row wall{y, left_, right_};
    const int column = edge_column(left_side), cell_row = y >> 3;
    const u16 edge = scene_.map.cell(column, cell_row);
    if (edge == kUnknownCell || tiles_.open_air(edge)) return wall;

    if (!is_solid(edge)) {
        wall.kind = repeat_or_open(column, cell_row, left_side);
        return wall;
    }
    if (scene_.room_walls && column_open(column, cell_row / kScreenRows)) {
        wall.kind = Kind::Repeat;
        return wall;
    }
    const int band = y >> 4;
    // Rock without wall groups must not get through: `tile_of` takes a remainder by their number.
    if (scene_.wall_groups.empty() || !solid_band(band, column)) return wall;
    wall.kind = Kind::Rock;
    wall.blocks = rock_blocks(band, left_side);
    if (!scene_.wall_round) return wall;
    for (int at = 0; at < 5; ++at)
        wall.heights[at] = at == 2 ? wall.blocks * kBand : height(band + at - 2, left_side, column);
    wall.smoothed = wall.heights[2];
    // With an own height of 128 and neighbours of 112 and 0 the result is 112 - 8 = 104: a
    // neighbour without rock does not lower it.
    for (const int neighbour : {wall.heights[1], wall.heights[3]}) {
        if (neighbour > 0) wall.smoothed = std::min(wall.smoothed, neighbour);
    }
    wall.smoothed -= kRadius;
    return wall;
}

bool WallFill::corner(const Heights& heights, float out, float down) {
    // `down` may run a little past the band, since `round_off` probes one pixel around it. The
    // band above or below is then judged with its own neighbour, which is why five heights are
    // needed.
    const int band = down < 0 ? 1 : down < kBand ? 2 : 3;
    const float from_middle = down - static_cast<float>((band - 2) * kBand + kRadius);
    const int reach = heights[band];
    const int neighbour = heights[from_middle < 0 ? band - 1 : band + 1];
    const float beyond = out - static_cast<float>(reach);
    const auto in_circle = [&](float across) {
        return across * across + from_middle * from_middle <= kRadius * kRadius;
    };
    // The circle's centre lies 8 pixels inside the end, at the band's middle. With a reach of 128
    // and a shorter neighbour above, the point 127 out and 0 down is 7 across and 8 up from it: 49
    // + 64 exceeds 64, so it is cut off.
    if (beyond < 0) return beyond <= -kRadius || neighbour >= reach || in_circle(beyond + kRadius);
    // Here the centre lies 8 pixels beyond the end, and rock fills what the circle leaves towards
    // the longer neighbour.
    return beyond < kRadius && neighbour > reach && !in_circle(beyond - kRadius);
}

/// Fills in the masks of a pixel `out` pixels from the range, and tells whether any of it is rock.
bool WallFill::round_off(const Row& wall, int out, int y, bool left_side) {
    constexpr std::array<std::array<float, 2>, 5> kProbes{{{1, 0}, {0.7f, -0.7f}, {0.7f, 0.7f}, {0, -1}, {0, 1}}};
    const int scale = scene_.art_scale;
    // Most of the outer block is plain rock, two pixels or more from any outline.
    const int nearer = wall.heights[y % kBand < kRadius ? 1 : 3];
    if (nearer >= wall.heights[2] && out + 2 < wall.heights[2]) return true;
    bool rock = false;
    for (int sub = 0; sub < scale * scale; ++sub) {
        const float right = (static_cast<float>(sub & 1) + 0.5f) / static_cast<float>(scale);
        // `out` grows leftwards on the left side, so sub-pixels are mirrored: at scale 2 and `out`
        // 5 the left one lies at 5.75 and the right one at 5.25.
        const float across = static_cast<float>(out) + (left_side ? 1 - right : right);
        const float down =
            static_cast<float>(y % kBand) + (static_cast<float>(sub >> 1) + 0.5f) / static_cast<float>(scale);
        if (!corner(wall.heights, across, down)) {
            edge_.cut |= static_cast<u8>(1 << sub);
            continue;
        }
        rock = true;
        const auto leaves = [&](const auto& probe) {
            return !corner(wall.heights, across + probe[0], down + probe[1]);
        };
        if (std::ranges::any_of(kProbes, leaves)) edge_.rim |= static_cast<u8>(1 << sub);
    }
    return rock;
}

int WallFill::tile(int x, int y, int& source_x, int& source_y) {
    return tile_of(row(y, x < left_), x, y, source_x, source_y);
}

int WallFill::tile_v1(int x, int y, int& source_x, int& source_y) {
    return tile_of(make_row(y, x < left_), x, y, source_x, source_y);
}

int WallFill::tile_of(const Row& wall, int x, int y, int& source_x, int& source_y) {
    // Cleared first, so that `rim` does nothing after a repeated tile or plain rock.
    edge_ = {};
    if (wall.kind == Kind::Open) return -1;
    const bool left_side = x < left_;
    // The masks also work for negative differences: x = `left_` - 1 gives `left_` + 15, and x =
    // `right_` gives `right_` - 16.
    if (wall.kind == Kind::Repeat) {
        // The 16 pixels next to the range repeat outwards.
        source_x = left_side ? left_ + ((x - left_) & 15) : right_ + ((x - right_) & 15) - kBand;
        source_y = y;
    } else {
        const int out = left_side ? left_ - 1 - x : x - right_;
        if (!scene_.wall_round) {
            if (out / kBand >= wall.blocks) return -1;
        } else {
            // One block more is let through because a filled corner can reach up to 8 pixels past
            // the end; `round_off` rejects the rest.
            if (out / kBand > wall.blocks) return -1;
            edge_.inner = out < wall.smoothed;
            if (!edge_.inner && !round_off(wall, out, y, left_side)) return -1;
        }
        const BlockPlace block = scene_.wall_groups[scatter(x >> 4, y >> 4, 0x190875DD) % scene_.wall_groups.size()];
        source_x = (x & 15) + block.column * 8;
        source_y = (y & 15) + block.row * 8;
    }
    const u16 word = scene_.map.cell_at(source_x, source_y);
    return word == kUnknownCell ? -1 : word;
}

void WallFill::rim(Canvas& canvas, int at) const {
    if (edge_.clear()) return;
    const double factor = kWallRim.real(0.5);
    const auto darker = [=](u32 rgb) {
        return map_channels(
            rgb, [=](int value) { return static_cast<int>(std::fmin(std::fmax(value * factor + 0.5, 0), 255)); });
    };
    if (canvas.scale() <= 1) {
        // A cut pixel holds no rock at all at scale 1, so `tile_of` has already returned -1 for it
        // and only the rim is left to draw.
        if (edge_.rim & 1) canvas.recolour(at, darker(canvas[at]));
        return;
    }
    for (int sub = 0; sub < 4; ++sub) {
        u32& pixel = canvas.edit_sub_pixel(at, sub & 1, sub >> 1);
        if (edge_.cut >> sub & 1) {
            pixel &= kRgbMask;
        } else if (edge_.rim >> sub & 1) {
            pixel = darker(pixel) | kOpaque;
        }
    }
}

}  // namespace render
