#include "render/paint/canvas_pass.h"

#include <memory>

#include "base/numbers.h"
#include "base/switch.h"
#include "render/paint/edges.h"
#include "render/paint/fallbacks.h"
#include "render/paint/walls.h"
#include "render/scene/backdrops.h"
#include "render/switches.h"

namespace render {
namespace {

const base::Switch kRoomAboveOld{"VO_ROOM_ABOVE_OLD"};
const base::Switch kWingOpenOld{"VO_WING_OPEN_OLD"};

/// A row, with the sources that a followed map gives it.
struct LevelRow : CanvasRow {
    const CellStore& cells;
    const TileClass& tiles;
    WallFill* walls;  ///< only beside shafts and castle rooms
    EdgeExtension& edges;
    bool wall_runs;  ///< the open air beside a shaft's rock may be cleared a run at a time
    bool under_water = scene.water_backdrop && y >= build.out.water_y;
    /// With art: the row's marks of the pixels that show a known cell of the map, from game x 0.
    u8* map_marks = scene.art ? &build.planes.map_marks[game_index(0, y)] : nullptr;
};

/// Tells the painter the cell that a piece's pixels come from, which may stand in for another place.
void use_piece_cell(const LevelRow& row, const MapPiece& piece) {
    const int cell = row.scene.map.index(piece.x >> 3, piece.y >> 3);
    row.painter.use_cell(cell, cell_record(row.cells, cell, piece.word));
}

void paint_piece(const LevelRow& row, int x, const MapPiece& piece) {
    use_piece_cell(row, piece);
    u32* dst = row.at(x);
    const int level_x = x + row.scene.camera_x;
    // Without redrawn tiles, each column of the one-colour tile that a spread piece shows looks like the others.
    if (piece.spread >= 0 && row.scene.art_has_tiles) [[unlikely]] {
        return row.painter.paint_spread(dst, piece.word, piece.x & 7, piece.length, piece.y & 7, true, level_x,
                                        row.level_y, piece.spread);
    }
    if (piece.length == 1)
        return row.painter.paint_pixel(dst, piece.word, piece.x & 7, piece.y & 7, true, level_x, row.level_y);
    row.painter.paint_run(dst, piece.word, piece.x & 7, piece.length, piece.y & 7, true, level_x, row.level_y);
}

/// Fills `count` pixels of one cell with the level's own water tiles, or failing those with the backdrop's water.
void paint_fill_row(const LevelRow& row, int x, int count) {
    row.painter.paint_fill_row(row.at(x), count, x, x + row.scene.camera_x, row.level_y);
}

void paint_nothing(const LevelRow& row, int x, int count) {
    if (row.under_water) return paint_fill_row(row, x, count);
    row.fill(x, x + count, 0);
}

constexpr std::array<u8, 8> kAllSet{1, 1, 1, 1, 1, 1, 1, 1};

/// Marks `length` pixels from game x `x` on as the map's.
void mark_map(const LevelRow& row, int x, int length) {
    if (length == 8) {
        std::memcpy(row.map_marks + x, kAllSet.data(), 8);  // the usual length, without a call
    } else {
        std::fill_n(row.map_marks + x, length, u8{1});
    }
}

[[gnu::noinline]] void flood_water(const LevelRow& row, int x, int length, bool marked) {
    const int at = game_index(x, row.y);
    const u8* wet = &row.build.planes.water_marks[at];
    if (length == 8 && std::memcmp(wet, kAllSet.data(), 8) == 0) {
        if (marked) mark_map(row, x, length);
        return;
    }
    const auto dry = [&](int i) { return (row.build.canvas[at + i] & kBackdrop) && !wet[i]; };
    for (int first = 0; first < length; ++first) {
        int end = first;
        while (end < length && dry(end)) ++end;
        if (end > first) paint_fill_row(row, x + first, end - first);
        if (end < length && marked) row.map_marks[x + end] = 1;
        first = end;
    }
}

/// Below the water line, whatever a piece leaves open is water too. With art, the pixels of a run from a known cell
/// of the map that keep its drawing are marked as the map's.
[[gnu::always_inline]] inline void flood(const LevelRow& row, int x, int length) {
    const bool marked = row.map_marks != nullptr;
    if (row.under_water) return flood_water(row, x, length, marked);
    if (marked) mark_map(row, x, length);
}

/// A run of one known cell: where it lies in the level, or in a place that the map does not hold and that the cell
/// stands in for.
void paint_known(const LevelRow& row, int x, const MapPiece& piece) {
    paint_piece(row, x, piece);
    flood(row, x, piece.length);
}

/// A run of one known cell beside the screen, which is usually the row it was in the picture before.
void paint_cell(const LevelRow& row, int x, const MapPiece& piece) {
    use_piece_cell(row, piece);
    u32* dst = row.at(x);
    const int level_x = x + row.scene.camera_x;
    if (!row.painter.copy_painted_row(dst, piece.word, piece.x & 7, piece.length, piece.y & 7, true, level_x,
                                      row.level_y)) {
        row.painter.paint_run(dst, piece.word, piece.x & 7, piece.length, piece.y & 7, true, level_x, row.level_y);
    }
    flood(row, x, piece.length);
}

/// Paints the wall tile `word` that the walls' last query gave for game x `x`, at its source pixel: the rest of its
/// tile, `length` pixels, when the painter can take them at once, else the one pixel with the rock's outline drawn.
/// Returns the pixels painted.
int paint_wall(const LevelRow& row, int x, int length, int word, int source_x, int source_y) {
    if (row.painter.paint_wing_run(x, *row.walls, row.cells, word, source_x, source_y, length)) return length;
    paint_piece(row, x, {.word = static_cast<u16>(word), .x = source_x, .y = source_y, .length = 1});
    row.walls->rim(row.build.canvas, game_index(x, row.y));
    return 1;
}

/// After the walls gave no tile for level x `level_x`: how many of the `length` pixels from there on have none either.
/// Past the rock every pixel farther out is open, and a row without rock has no wall at all; left of the range the
/// pixels that follow lie nearer, and only those beyond the rock's farthest reach are sure to be open.
int without_wall(WallFill& walls, int level_x, int level_y, int length) {
    const bool left_side = level_x < walls.left();
    const WallFill::Row& wall = walls.row(level_y, left_side);
    if (!left_side || wall.kind != WallFill::Kind::Rock) return length;
    const int out = walls.left() - 1 - level_x;
    return std::clamp(out - walls.rock_limit(wall) + 1, 1, length);
}

bool page_known(const MapView& map, int page_left, int level_y) {
    return map.cell(page_left >> 3, base::floor_div(level_y, kGameHeight) * kScreenRows) != kUnknownCell;
}

/// With two backdrops, the open air beside a room must say which of them it shows.
u32 air_beside_room(const LevelRow& row, int level_x, int room_left) {
    const Scene& scene = row.scene;
    const auto [first, second] = scene.pair_colours;
    if (first < 0) return 0;
    const u16 edge = scene.map.cell_at(level_x < room_left ? room_left : room_left + kGameWidth - 1, row.level_y);
    const int colour = edge != kUnknownCell && row.tiles.single_colour(edge) ? row.tiles.first_colour(edge) : -1;
    if (colour == second) return kFlatBackdrop | kSecondBackdrop | scene.rgb(second);
    return colour == first || holds(row.painter.page_colours(room_left, row.level_y), first)
               ? kFlatBackdrop | scene.rgb(first)
               : 0;
}

/// Paints where a castle has no room, from the room next to it on the camera's side, up to `end` at most. Returns
/// the pixels painted.
int paint_beside_room(const LevelRow& row, int x, int end) {
    constexpr int kMiddle = kGameWidth / 2;
    const int level_x = x + row.scene.camera_x;
    const int room_left = (level_x & ~(kGameWidth - 1)) + (x < kMiddle ? kGameWidth : -kGameWidth);
    const int length = std::min(8 - (level_x & 7), end - x);
    // The part of the tile on this side of the middle, which one room's wall covers.
    const int alike = x < kMiddle ? std::min(length, kMiddle - x) : length;
    if (!page_known(row.scene.map, room_left, row.level_y)) {
        row.fill(x, x + alike, air_beside_room(row, level_x, room_left));
        return alike;
    }
    WallFill& walls = *row.walls;
    walls.set_range(room_left, room_left + kGameWidth);
    int source_x = 0, source_y = 0;
    const int word = walls.query(level_x, row.level_y, source_x, source_y);
    if (word < 0) {
        const int open = without_wall(walls, level_x, row.level_y, alike);
        row.fill(x, x + open, air_beside_room(row, level_x, room_left));
        return open;
    }
    const int painted = paint_wall(row, x, alike == length ? length : 1, word, source_x, source_y);
    if (row.on_screen || kRoomAboveOld.present()) return painted;
    // A wall that the player cannot see must not throw its shadow into the room.
    for (u32& wall : std::span{&row.build.out.canvas[game_index(x, row.y)], static_cast<std::size_t>(painted)}) {
        if (wall & kPainted)
            wall = (wall | kNoShadow) & ~(wall & kBackdrop ? kCastsShadow : kCastsShadow | kSecondBackdrop);
    }
    return painted;
}

/// Beside a shaft, from game x `x` on and up to `end` at most: clears the open air beyond the rock at once where
/// it may, else paints what the walls give for one pixel, or the rest of its tile. Returns the next x.
int paint_wing(const LevelRow& row, int x, int end) {
    const Frame& out = row.build.out;
    const int level_x = x + row.scene.camera_x, level_y = row.level_y;
    const bool left_side = level_x < out.page_left;
    WallFill& walls = *row.walls;
    walls.set_range(out.page_left, out.page_right);
    const int run = left_side ? std::min(end - x, out.page_left - level_x) : end - x;
    if (row.wall_runs && row.scene.put_cache && !row.under_water && (x < 0 || x >= kGameWidth) && run >= 2) {
        using enum WallFill::Kind;
        const WallFill::Row& wall = walls.row(level_y, left_side);
        const int reach = wall.blocks * 16 + (row.scene.wall_round ? 16 : 0);
        // Pixels from here on lie at least this far out; on the left side the run ends at the range.
        const int beyond = left_side ? std::min(run, out.page_left - reach - level_x) : run;
        if (wall.kind == Open || (wall.kind == Rock && (left_side ? beyond >= 2 : level_x - out.page_right >= reach))) {
            const int open = wall.kind == Open ? run : beyond;
            row.fill(x, x + open, 0);
            return x + open;
        }
    }
    int source_x = 0, source_y = 0;
    const int word = walls.query(level_x, level_y, source_x, source_y);
    const int length = std::min(8 - (level_x & 7), end - x);
    if (word < 0) {
        const int open = without_wall(walls, level_x, level_y, length);
        paint_nothing(row, x, open);
        return x + open;
    }
    return x + paint_wall(row, x, length, word, source_x, source_y);
}

/// Paints at most `count` pixels of one cell that the map does not hold, and returns how many.
int paint_outside_map(const LevelRow& row, int x, int count) {
    const int level_x = x + row.scene.camera_x;
    const bool gap = level_x >= 0 && level_x < row.scene.map.width * 8;
    const MapPiece piece = gap ? MapPiece{.length = count} : row.edges.edge_tile(level_x, row.level_y, count);
    piece ? paint_known(row, x, piece) : paint_nothing(row, x, piece.length);
    return piece.length;
}

/// Columns [x, end) from the map and from what continues it.
void paint_level(const LevelRow& row, int x, int end) {
    const Scene& scene = row.scene;
    const Frame& out = row.build.out;
    const bool has_wings = scene.page_walls && (row.level_y >> 3) < out.bd_vertical_row;
    while (x < end) {
        const int level_x = x + scene.camera_x;
        const int count = std::min(8 - (level_x & 7), end - x);
        const u16 word = scene.map.cell_at(level_x, row.level_y);
        const bool wing = has_wings && (level_x < out.page_left || level_x >= out.page_right);
        if (scene.room_walls && !page_known(scene.map, level_x & ~(kGameWidth - 1), row.level_y)) {
            x += paint_beside_room(row, x, end);
        } else if (wing) {
            x = paint_wing(row, x, end);
        } else if (word == kUnknownCell) {
            x += paint_outside_map(row, x, count);
        } else {
            paint_cell(row, x, {.word = word, .x = level_x, .y = row.level_y, .length = count});
            x += count;
        }
    }
}

/// The screen's own columns. The map stands in for those that the console hides or has not drawn yet.
void paint_followed_screen(const LevelRow& row, int x, int end) {
    const Scene& scene = row.scene;
    const int shown_left = row.shown_left();
    const int partial = row.hscroll == 0 ? kGameWidth : kGameWidth - 8 - (scene.camera_x & 7);
    const int watched = scene.first_watched_column() * 8 - scene.camera_x;
    while (x < end) {
        const int level_x = x + scene.camera_x;
        const bool hidden = x < shown_left;
        const bool trusted = !hidden && x < watched;
        const int next = std::min(trusted  ? watched
                                  : hidden ? std::min(shown_left, x + 8 - (level_x & 7))
                                           : x + 8 - (level_x & 7),
                                  end);
        const u16 word = scene.map.cell_at(level_x, row.level_y);
        if (hidden) {
            paint_level(row, x, next);  // as beside the screen: a gap in the map stays open, its ends go on
        } else if (word != kUnknownCell && (x >= partial || scene.is_stale(level_x >> 3))) {
            paint_known(row, x, {.word = word, .x = level_x, .y = row.level_y, .length = next - x});
        } else {
            row.paint_game_area(x, next);
        }
        x = next;
    }
}

void paint_row(const LevelRow& row) {
    const Scene& scene = row.scene;
    if (scene.blank || !scene.video.display_on(row.line)) {
        const u32 border = scene.rgb(scene.video.colour(scene.video.border_entry(row.line), row.line));
        return row.fill(kWideLeft, kWideRight, scene.blank ? 0 : row.on_screen ? border | kFlatBackdrop : border);
    }
    const int begin = row.build.view_begin() - kGameLeft, end = row.build.view_end() - kGameLeft;
    row.fill(kWideLeft, begin, 0);
    row.fill(end, kWideRight, 0);
    row.painter.begin_row(row.y);
    if (scene.following && !row.on_screen) return paint_level(row, begin, end);

    const int screen_begin = std::clamp(0, begin, end), screen_end = std::clamp(kGameWidth, begin, end);
    if (scene.following) {
        paint_level(row, begin, screen_begin);
        paint_followed_screen(row, screen_begin, screen_end);
        paint_level(row, screen_end, end);
        return;
    }
    paint_side_without_map(row, begin, screen_begin);
    if (row.on_screen) {
        const int shown = std::clamp(row.shown_left(), screen_begin, screen_end);
        paint_hidden_columns(row, screen_begin, shown);
        row.paint_game_area(shown, screen_end);
    } else {
        paint_beyond_screen(row, screen_begin, screen_end);
    }
    paint_side_without_map(row, screen_end, end);
}

}  // namespace

void paint_canvas(Build& build, const CellStore& cells, PaintCaches& caches, PutCache& cache) {
    const Scene& scene = build.scene;
    TilePainter painter{build, caches, cache};
    const TileClass tiles{scene, *scene.map_tiles};
    // Most pictures have no walls, and the walls' tables are large.
    const auto walls = scene.page_walls || scene.room_walls ? std::make_unique<WallFill>(build, tiles) : nullptr;
    EdgeExtension edges{scene, tiles};
    const bool wall_runs = !kWingOpenOld.nonzero() && !kDescentPerfOld.nonzero();
    for (int y = -kGameTop; y < kCanvasHeight - kGameTop; ++y)
        paint_row({{build, painter, y}, cells, tiles, walls.get(), edges, wall_runs});
}

}  // namespace render
