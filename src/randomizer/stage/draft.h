// The record that the passes of one land, water or arena build share.
#pragma once

#include <algorithm>

#include "randomizer/build_stage.h"
#include "randomizer/level/kinds.h"
#include "randomizer/level/turn_blocks.h"
#include "randomizer/rng.h"
#include "randomizer/stage/analysis.h"

namespace stagegen {

/// Kept open for the water's surface, and for the whirlskiff.
constexpr int kTopRows = 3;

enum Style : int { kPlain, kSky, kCaves, kFort };

/// What the stage is to be. All of it follows from the request.
struct Plan {
    u32 seed = 0;
    int stage = 0;
    bool arena = false;
    bool narrow = false;
    bool wants_facts = true;

    int base_level = 0;
    int base_row = kOnlyRow;
    int castle_level = 0;
    int water_level = 0;
    int style = kPlain;
    bool boat = false;
    bool leftward = false;

    bool water() const { return water_level != 0; }
    /// On one of the land levels, in a run or in the arena.
    bool outdoors() const { return castle_level == 0 && !water(); }
    /// A land stage of a run. Only these end with the base level's last screen.
    bool run_land() const { return !arena && outdoors(); }
    /// The first stage of a run is always plain.
    int shown_style() const { return run_land() && stage != 0 ? style : kPlain; }
    bool island_fix() const;
    /// Settles the things that take no draw.
    u32 hash() const { return seed * 0x2C1B3C6D ^ (static_cast<u32>(stage) + 3) * 0x297A2D39; }
    /// Grows with the stage number: how wide gaps and how high pillars may be.
    int allowance() const { return std::clamp(stage / 2 + 1, 1, 4); }
};

Plan make_plan(const StageRequest& request);

/// One column of the floor profile.
struct Column {
    int floor = kNoFloor;
    int underside = kRows;  ///< The last row of ground under the floor.
    bool pit = false;
    bool joined = false;  ///< Its ground continues the column's before.
    bool shape = false;
    bool near_shape = false;  ///< Within two columns of a shape.
    bool reserved = false;    ///< Copied whole from the base level, and left alone by most passes.
};

constexpr Column kPitColumn{.pit = true};

/// An island that narrows by a column on each side with each row down.
struct Floater {
    int column = 0;
    int width = 0;
    int row = 0;
    int depth = 0;
};

/// Ground that the hero can walk under: a floating mound, or a table open at its left, both or its right ends.
struct Shape {
    enum Kind { kMound, kOpenLeft, kOpenBoth, kOpenRight };

    static constexpr int kRise = 3;

    Kind kind = kMound;
    int column = 0;
    int width = 0;
    int floor = 0;

    bool wide() const { return width > 7; }
};

enum class IslandMode { Whole, Terraced, Scattered };

struct Draft {
    Plan plan;
    Rng rng;
    Level base;
    Analysis analysis;
    Pixel hero_start;

    int screens = 0;
    int end_column = 0;  ///< Where the generated part ends: at the end screen, or at the stage's edge.
    bool shop = false;   ///< The first screen is the base level's shop.
    bool flown = false;

    BlockGrid cells;
    /// The cells as the floor profile left them: copied screens and stretches, air, and ground still to be given
    /// blocks. What later passes build over its air is told apart by it.
    BlockGrid planned;
    /// Cells that the profile made ground, to be given a block by the fill: 1 for ground, 2 for the floor of a pit.
    Mask ground;
    Mask top_marks;   ///< The top rows of floaters and of shapes' raised parts.
    Mask laid_marks;  ///< Platforms of set pieces and arena patches.
    std::vector<Column> profile;
    std::vector<Gap> gaps;
    std::vector<Floater> floaters;
    std::vector<Shape> shapes;
    std::vector<CutStretch> used_stretches;
    IslandMode island_mode = IslandMode::Whole;

    std::vector<ObjectList> lists;  ///< A list of no bytes at all is still to be filled with creatures.
    std::vector<Entries> kept;      ///< Objects that came with copied scenery, for the screens still to be filled.
    KindSet hanging_kinds;          ///< Creatures that cling to hanging pieces, and so never join the pool.

    int seams = 0;
    int structures = 0;
    TurnedBlocks turned;
    StageInfo facts;  ///< Handed over only when the build succeeds.

    int columns() const { return cells.columns; }
    int backdrop() const { return analysis.backdrop; }
    const BlockTable& table() const { return base.table; }

    /// Beyond the stage's edges there is only pit.
    const Column& column(int index) const { return cells.inside(0, index) ? profile[index] : kPitColumn; }

    bool solid(int row, int x) const { return table().solid(cells.get(row, x)); }
    bool empty(int row, int x) const { return cells.get(row, x) == backdrop(); }
    /// The area holds the backdrop both now and in the plan, so nothing stands in it and no ground was meant there.
    bool clear(Area area) const { return area_clear(cells, planned, backdrop(), area); }
    bool clear(int row, int x) const { return clear({row, x, 1, 1}); }
    /// The area holds the backdrop now.
    bool empty(Area area) const { return area_clear(cells, backdrop(), area); }
    bool decoration(int row, int x) const {
        return cells.inside(row, x) && !empty(row, x) && table().open(cells.get(row, x));
    }
    bool any_solid(Area area) const {
        return any_cell(area, [this](int row, int x) { return solid(row, x); });
    }
    bool any_hazard(Area area) const {
        return any_cell(area, [this](int row, int x) { return table().hazard(cells.get(row, x)); });
    }

    /// Whether `test(column)` holds for each of `width` columns of the profile.
    template <class Test>
    bool all_columns(int first, int width, Test test) const {
        return all_cells({0, first, 1, width}, [&](int, int x) { return test(column(x)); });
    }

    bool unreserved(int first, int width) const {
        return all_columns(first, width, [](const Column& column) { return !column.reserved; });
    }

    /// The passes that make a stage passable may not touch its shop or its end screen.
    bool may_carve(int x) const { return x >= (shop ? kScreenColumns : 0) && x < end_column; }

    void erase(int row, int x) { cells.set(row, x, backdrop()); }

    /// Leaves the cell for the fill to give a ground block.
    void make_ground(int row, int x) {
        cells.set(row, x, kNoBlock);
        ground.set(row, x, 1);
    }
    void make_air(int row, int x) {
        erase(row, x);
        ground.set(row, x, 0);
    }
};

/// Copies a screen of the base level with its objects, and reserves its columns.
void copy_base_screen(Draft& draft, int base_screen, int screen);

/// The groups of `members` that touch no solid block above or below, nor the top or bottom row, although they hold a
/// block that never hangs free in the base level.
std::vector<Group> unsupported_groups(const Draft& draft, const Mask& members);

/// The earlier, sparser way of filling screens with creatures.
inline const base::Switch kKindMixOld{"VO_KIND_MIX_OLD"};
bool old_fill_rule();

inline const base::Switch kInsideOld{"VO_INSIDE_OLD"};
inline const base::Switch kGrassOld{"VO_GRASS_OLD"};
inline const base::Switch kNotchDebug{"VO_NOTCH_DEBUG", base::Switch::each_time};
inline const base::Switch kFlown{"VO_FLOWN", base::Switch::each_time};

/// The cells that a hopper at `y` needs free above it, between two columns.
constexpr Area hop_area(int y, int left, int right) {
    return spanning(std::max(y - kHopHeight, 0) / kBlockPixels, (y - 1) / kBlockPixels, left, right);
}

}  // namespace stagegen
