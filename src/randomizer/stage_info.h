// The facts of a built stage.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "randomizer/level/block_table.h"
#include "randomizer/walk/reach_map.h"

namespace stagegen {

/// How many of something a check found, and a text that tells where.
struct Finding {
    int count = 0;
    std::string text;
};

/// Filled by the castle generator alone.
struct CastleFacts {
    std::string route;
    u16 mark = 0;      ///< ROM position of the finale block; 0 in a mid-run castle.
    int fixtures = 0;  ///< Of kind 0x52, outside the end room.
    int short_run_walkers = 0;
    int walkers_on_boxes = 0;
    int tall_creatures = 0;  ///< Of kinds 0x2F and 0x37.
    int floor_hazard_cells = 0;
    int hazard_rooms = 0;
    int rooms_looked_at = 0;
    int empty_rooms = 0;
    int dry_weeds = 0;
};

/// In block rows and columns.
struct Trapdoor {
    int column = -1;  ///< The first of `width` columns; -1 when the level has no trapdoor.
    int width = 0;
    int floor_row = 0;  ///< The row that opens.
    int row = -1;       ///< The row above it, where the switch stands.
    int switch_column = -1;
};

/// What the arena needs to play and draw a level. Filled for arena builds alone.
struct ArenaFacts {
    Bytes tile_grid;  ///< 24 rows of `grid_width` 8-pixel cells, 1 where solid.
    Bytes block_map;  ///< 12 rows of `grid_width / 2` block numbers.
    int grid_width = 0;
    int floor_top = 160;  ///< Pixel y of the highest floor, 192 when there are only islands: the water line.
    TileWords backdrop_tiles{};
    TileWords block86_tiles{};
    TileWords crusher_top_tiles{};
    TileWords crusher_tiles{};
    TileWords strip_tiles{};               ///< The shower pipe.
    std::array<TileWords, 3> box_tiles{};  ///< Blocks 3, 2 and 1, in that order.
    int top_mode = -1;  ///< 1 in a castle, else the parameter (0 or 1) of the level's first kind 0x3E, else -1.
    bool has_fliers = false;
    Trapdoor trapdoor;
    ReachMap reach;
};

struct StageInfo {
    int level_slot = 0;  ///< The level whose record now holds the stage.
    int screens = 0;
    int features = 0;
    int boat_screens_less_one = 0;  ///< 0 unless the stage goes by boat.
    int castle_level = 0;           ///< 11 or 16, else 0.
    int water_level = 0;            ///< 3, 5 or 9, else 0.
    bool is_arena = false;
    bool shop_placed = false;  ///< A water stage got its level's shop screen.
    std::string description;

    int enemy_count = 0;
    std::string enemy_kinds;  ///< Distinct kinds in hexadecimal, in order of first appearance.

    // What the builder mended.
    int blocked_fixes = 0;
    int still_blocked = 0;
    int traps = 0;
    int low_steps = 0;
    int notch_depth = 0;
    int walker_blocks = 0;
    int walker_fixes = 0;

    // What its checks found.
    Finding floating;  ///< Objects with nothing under their feet.
    std::string floating_detail;
    Finding unsupported;  ///< Groups of decoration that hang in the air.
    Finding buried;
    Finding on_box;
    Finding holes;
    Finding unreachable;  ///< Items, which were then taken out.

    CastleFacts castle;
    ArenaFacts arena;
};

}  // namespace stagegen

namespace game {
using stagegen::StageInfo;
}
