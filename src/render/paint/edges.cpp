/*
 * Answers what to paint left and right of the map, a piece of one cell at a time. On first use
 * side surveys an end of the map and keeps the result; plan_row then sorts a row of cells into
 * sky, wall or ground. Each end remembers its last plan, so asking along one row makes it only
 * once. edge_tile turns the plan into a source position in the map: a single pixel column for sky,
 * the outermost 16 pixels for a wall, the repeating window for ground.
 */
#include "render/paint/edges.h"

#include "base/numbers.h"
#include "base/switch.h"

namespace render {
namespace {

const base::Switch kWhirPerfOld{"VO_WHIR_PERF_OLD"};
const base::Switch kDiveWallOld{"VO_DIVE_WALL_OLD"};

/// The first row of the run that ends just above `end` and for which `test` holds.
template <class Test>
int top_of_run(int end, Test test) {
    while (end > 0 && test(end - 1)) --end;
    // Equal to the `end` passed in when the row just above it fails the test, which means an empty
    // run; 0 when the run reaches the top.
    return end;
}

}  // namespace

u16 EdgeExtension::cell(const Side& side, int inward, int row) const {
    return scene_.map.cell(side.left ? inward : side.edge - inward, row);
}

bool EdgeExtension::repeats(const Side& side, int row) const {
    const u16 edge = cell(side, 0, row), inward = cell(side, 2, row);
    return edge != kUnknownCell && inward != kUnknownCell && same_shape(edge, inward);
}

/// The shortest period in which the ground repeats, as near to the edge as it does.
void EdgeExtension::find_window(Side& side) const {
    const MapView& map = scene_.map;
    const auto fits = [&](int offset, int period) {
        for (int row = side.ground_row; row < map.height; ++row) {
            for (int at = offset; at < offset + period; ++at) {
                if (!same_shape(cell(side, at, row), cell(side, at + period, row))) return false;
            }
        }
        return true;
    };
    // The fallback when nothing fits: the outermost columns with the default period of 2.
    side.window = side.left ? 0 : map.width - side.period;
    for (int period = 2; period <= 8; period += 2) {
        for (int offset = 0; offset <= 8 && 2 * period + offset <= map.width; offset += 2) {
            if (!fits(offset, period)) continue;
            // Offsets count inward from the edge, but the window is a map column. On the right of
            // a map 64 wide, offset 2 and period 4 cover columns 58 to 61, so the window is 58.
            side.window = side.left ? offset : map.width - offset - period;
            side.period = period;
            return;
        }
    }
}

/// The edge's top tile, if it is plain sky. Without art, a colour that the ground does not use passes for that.
u16 EdgeExtension::edge_backdrop(const Side& side) const {
    const u16 top = cell(side, 0, 0);
    if (top == kUnknownCell || !tiles_.single_colour(top)) return kUnknownCell;
    if (tiles_.open_air(top)) return top;
    u32 ground = 0;
    for (int row = side.ground_row; row < scene_.map.height; ++row) ground |= tiles_.entries(cell(side, 0, row));
    // White is refused as a sky colour even when the ground does not use it.
    const ColourSet taken = scene_.video.colours_of(ground) | colour_set(kWhite);
    return scene_.art || holds(taken, tiles_.first_colour(top)) ? kUnknownCell : top;
}

template <class Test>
bool EdgeExtension::any_in_window(const Side& side, int row, Test test) const {
    for (int column = side.window; column < side.window + side.period; ++column) {
        if (const u16 word = scene_.map.cell(column, row); word != kUnknownCell && test(word)) return true;
    }
    return false;
}

bool EdgeExtension::run_has_backdrop(const Side& side, int row) const {
    return any_in_window(side, row, [&](u16 word) { return tiles_.has_backdrop(word); });
}

/// The ground is the run of rows that goes on into the map, up from its last row.
EdgeExtension::Side& EdgeExtension::side(bool left) {
    if (sides_[left]) return *sides_[left];
    const MapView& map = scene_.map;
    Side side{.left = left, .edge = left ? 0 : map.width - 1};
    side.ground_row = top_of_run(map.height, [&](int row) {
        const u16 word = cell(side, 0, row);
        return word != kUnknownCell && !tiles_.backdrop_index(word) && (is_solid(word) || repeats(side, row));
    });
    side.equal_row = top_of_run(map.height, [&](int row) { return repeats(side, row); });
    // The bottom of the screen that the camera's top lies in, so wall_row is measured up from
    // there and not from the map's last row.
    side.page_bottom = std::min(map.height, (scene_.camera_y / kGameHeight + 1) * kScreenRows);
    side.wall_row = top_of_run(side.page_bottom, [&](int row) { return is_known_solid(cell(side, 0, row)); });
    // The order matters: the window is fitted to the rows from ground_row down, and solid_row
    // looks for holes only in the window's columns.
    find_window(side);
    side.solid_row = side.ground_row;
    while (side.solid_row < map.height && run_has_backdrop(side, side.solid_row)) ++side.solid_row;
    side.sky = edge_backdrop(side);
    return sides_[left].emplace(side);
}

/// A wall closes the level: solid ground that does not repeat, or that fills most of the screen's height.
bool EdgeExtension::is_wall(const Side& side, int row) const {
    if (!is_known_solid(cell(side, 0, row))) return false;
    const auto has_holes = [&](u16 word) { return word != kUnknownCell && tiles_.has_backdrop(word); };
    const bool holes = has_holes(cell(side, 0, row)) || has_holes(cell(side, 1, row));
    // Tall means that the solid run begins no lower than 8 rows below the top of the camera's
    // screen.
    const bool tall = side.wall_row <= scene_.camera_y / kGameHeight * kScreenRows + 8;
    return (row < side.equal_row && !holes) ||
           (tall && row >= side.wall_row && row < side.page_bottom && (!holes || side.ground_row != 0));
}

int EdgeExtension::row_to_borrow(const Side& side, int row) const {
    // Borrowing takes a row and the one below it, so the last row of the map cannot be the first
    // of a pair.
    const int last_pair = scene_.map.height - 2;
    const bool solid = any_in_window(side, row, is_solid);
    if (row < side.solid_row) {
        // A single holed row on top is the ground's surface and is kept. With ground_row 20 and
        // solid_row 23, rows 20 to 22 borrow row 23 if they have something solid in the window.
        const bool only_surface = side.solid_row - side.ground_row <= 1;
        return solid && !only_surface && side.solid_row <= last_pair ? side.solid_row : -1;
    }
    const bool drawn = any_in_window(side, row, [&](u16 word) { return !tiles_.backdrop_index(word); });
    if (!run_has_backdrop(side, row) || !drawn || !(solid || side.ground_row == 0)) return -1;
    // Ground that starts at the top of the map may borrow from any depth; other ground looks at
    // most 5 rows down.
    const int last = side.ground_row == 0 ? last_pair : std::min(last_pair, row + 5);
    for (int below = row + 1; below <= last; ++below) {
        if (!run_has_backdrop(side, below)) return below;
    }
    return -1;
}

EdgeExtension::RowPlan EdgeExtension::plan_row(const Side& side, int row) const {
    using enum RowPlan::Kind;
    if (row < side.ground_row) return {Sky, row};
    if (!is_wall(side, row)) return {Ground, row, row_to_borrow(side, row)};
    const bool diving =
        scene_.camera_y >= kGameHeight && (scene_.level == kCrashLevel || scene_.level == 9) && !kDiveWallOld.present();
    const bool free_standing = !scene_.water_backdrop && !diving && side.ground_row != 0 && row < side.equal_row;
    return {free_standing ? ShortWall : Wall, row};
}

MapPiece EdgeExtension::edge_tile(int x, int y, int length) {
    using enum RowPlan::Kind;
    const MapView& map = scene_.map;
    const int row = y >> 3;
    if (row < 0 || row >= map.height) return {.length = length};
    Side& end = side(x < 0);
    if (end.plan.row != row) end.plan = plan_row(end, row);
    if (kWhirPerfOld.present()) end.sky = edge_backdrop(end);

    // The sky is one pixel of the edge's top tile, the outermost, wherever it is shown.
    const MapPiece sky{
        .word = end.sky, .spread = static_cast<s8>(end.left ? 0 : 7), .x = end.edge * 8 + (x & 7), .length = length};
    const bool coloured_sky = !scene_.art && sky && !tiles_.all_backdrop(end.sky);
    if (end.plan.kind == Sky) return sky;

    if (end.plan.kind != Ground) {
        constexpr int kShortWall = 32;
        if (end.plan.kind == ShortWall && (x <= -kShortWall || x >= map.width * 8 + kShortWall)) {
            MapPiece beyond = coloured_sky ? sky : MapPiece{};
            // On the left, -32 is beyond the wall but -31 belongs to it, and both lie in one cell.
            // The piece must end after one pixel, or it would cover the wall's first pixels.
            beyond.length = x == -kShortWall ? 1 : length;
            return beyond;
        }
        // The block goes on in its own step, which is the map's width only when that is a whole number of blocks.
        const int source = end.left ? x & 15 : map.width * 8 - 16 + ((x - map.width * 8) & 15);
        return {.word = map.cell_at(source, y), .x = source, .y = y, .length = length};
    }

    // Keeps the pattern in phase with the map. With window 2 and period 4, x = -1 reads 16 + 15 =
    // 31, exactly one period of 32 pixels further in. A plain remainder would be negative here.
    const int source = end.window * 8 + base::floor_mod(x - end.window * 8, end.period * 8);
    // With no row borrowed, -1 makes this -8 and the branch is skipped.
    if (const int top = end.plan.borrowed_row * 8; top >= 0) {
        // The pair alternates in step with its own place: for borrowed row 23, top is 184, and y =
        // 163 reads 195, which is in row 24.
        const int source_y = top + ((y - top) & 15);
        return {.word = map.cell_at(source, source_y), .x = source, .y = source_y, .length = length};
    }
    const u16 word = map.cell_at(source, y);
    // Asking for the other end may survey it now, but that fills the other element of sides_, so
    // `end` stays valid.
    if (coloured_sky && word != kUnknownCell && tiles_.backdrop_index(word) && row < side(!end.left).equal_row)
        return sky;
    return {.word = word, .x = source, .y = y, .length = length};
}

}  // namespace render
