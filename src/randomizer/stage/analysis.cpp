/*
 * Studies a base level and fills an `Analysis` that the stage builder draws on. `analyse_level`
 * runs the passes in a fixed order, because each reads what earlier ones left in the shared
 * struct: the backdrop comes first, then the joined ground and its floor rows, and from these the
 * gaps, stretches, usual floor and ground blocks. The passes append to its lists, so `out` must
 * start fresh. The level stays as it was, except that the island fix alters its block table.
 */
#include "randomizer/stage/analysis.h"

#include <algorithm>

#include "base/log.h"
#include "base/switch.h"
#include "randomizer/level/addresses.h"

namespace stagegen {
namespace {

const base::Switch kFlatDebug{"VO_FLAT_DEBUG", base::Switch::each_time};
const base::Switch kInvisDebug{"VO_INVIS_DEBUG", base::Switch::each_time};

constexpr int kSkyRows = 4;

// The backdrop is read from the top rows alone, since ground blocks could outnumber it in a count
// of the whole level.
void count_neighbours(const Level& level, Analysis& analysis) {
    const BlockGrid& blocks = level.blocks;
    analysis.backdrop = most_common(count_blocks(blocks, {0, 0, kSkyRows, blocks.columns}));
    analysis.counts = count_blocks(blocks, blocks.whole());
    for_each_cell(blocks.whole(), [&](int row, int column) {
        // A pair is counted from its right or lower cell, so none is counted twice and the first
        // row and column have no partner to look back to.
        if (column > 0) analysis.beside.add(blocks.get(row, column - 1), blocks.get(row, column));
        if (row > 0) analysis.above.add(blocks.get(row - 1, column), blocks.get(row, column));
    });
}

// Ground is whatever blocking mass reaches the bottom row. Masses that end higher up are dropped,
// so a floating platform never counts as floor.
void join_ground(const Level& level, const AnalysisMode& mode, Analysis& analysis) {
    Mask ground = mask_of(level.blocks, [&](int number) {
        return level.table.blocking(number) &&
               (!mode.island_fix || block::is_island_ground(number) || number == block::kIslandRock);
    });
    for (int column = 0; column < level.columns(); ++column) {
        // This overwrites the mask in the bottom row with a test for solidity, so there neither
        // the blocking test nor the island filter has a say.
        ground.set(kBottomRow, column, level.table.solid(level.blocks.get(kBottomRow, column)));
    }
    analysis.joined = Mask(kRows, level.columns());
    for (const Group& group : find_groups(ground)) {
        if (group.bottom != kBottomRow) continue;
        for (const Cell cell : group.cells) analysis.joined.set(cell, 1);
    }
    for (int column = 0; column < level.columns(); ++column) {
        // Pushed in column order, so that `floors` can be indexed by column from here on.
        analysis.floors.push_back(ground_row(analysis.joined, column));
    }
}

bool has_hazard(const Level& level, Area area) {
    return any_cell(area, [&](int row, int column) { return level.table.hazard(level.blocks.get(row, column)); });
}

void find_hazard_floor(const Level& level, Analysis& analysis) {
    for_each_cell(spanning(kFirstPitRow, kBottomRow, 0, level.columns() - 1), [&](int row, int column) {
        const int number = level.blocks.get(row, column);
        if (!level.table.hazard(number)) return;
        if (std::ranges::find(analysis.hazard_floor_blocks, number) == analysis.hazard_floor_blocks.end()) {
            analysis.hazard_floor_blocks.push_back(number);
        }
        // Starts at `kRows`, so that value still stands afterwards when no hazard was found.
        analysis.hazard_floor_row = std::min(analysis.hazard_floor_row, row);
    });
}

// A gap needs floor on both sides, so pits at either end of the level are not recorded. Floors of
// 10, none, none, 9 give a gap at column 1, width 2, floor 9.
void find_gaps(Analysis& analysis) {
    const std::vector<int>& floors = analysis.floors;
    int last_floored = -1;
    for (int column = 0; column < std::ssize(floors); ++column) {
        if (floors[column] == kNoFloor) continue;
        const int width = column - last_floored - 1;
        if (last_floored >= 0 && width > 0) {
            // Rows count downwards, so the minimum picks the higher of the two sides.
            analysis.gaps.push_back({last_floored + 1, width, std::min(floors[last_floored], floors[column])});
        }
        last_floored = column;
    }
}

/// Records the stretch unless it is bare level ground.
void offer_stretch(const Level& level, int first, int last, Analysis& analysis) {
    constexpr int kRowsInSight = 6;
    const std::vector<int>& floors = analysis.floors;
    bool holds_something = false;
    int clearance = kRows;
    // Something is held if a block other than backdrop lies in the six rows above a column's floor
    // (rows 4 to 9 for a floor at 10), or if the floor changes height. Clearance looks at all
    // rows, ground included.
    for_each_cell(spanning(0, kBottomRow, first, last), [&](int row, int column) {
        if (level.blocks.get(row, column) != analysis.backdrop) {
            clearance = std::min(clearance, row);
            holds_something |= row < floors[column] && row >= floors[column] - kRowsInSight;
        }
        holds_something |= floors[column] != floors[first];
    });
    if (holds_something)
        analysis.stretches.push_back({first, last - first + 1, floors[first], floors[last], clearance});
}

// Both ends of a stretch must have the same floor as the columns on either side of them, so a copy
// starts and ends on level ground.
void find_stretches(const Level& level, const AnalysisMode& mode, Analysis& analysis) {
    const std::vector<int>& floors = analysis.floors;
    const auto can_cut_at = [&](int column) {
        return floors[column] != kNoFloor && floors[column - 1] == floors[column] &&
               floors[column + 1] == floors[column];
    };
    const auto can_copy = [&](int, int column) {
        return !has_hazard(level, {0, column, floors[column], 1}) &&
               !is_lake_shop(level, mode.water_level, column / kScreenColumns);
    };
    const int limit = level.columns() - kScreenColumns;
    // The first and last screens are left out, which also keeps the look at neighbouring columns
    // inside the level.
    for (int first = kScreenColumns; first < limit; ++first) {
        if (!can_cut_at(first)) continue;
        for (const int width : {4, 6, 8, 10, 12, 16}) {
            const int last = first + width - 1;
            // The limit is tested first, because `can_cut_at` reads the column after `last`.
            if (last >= limit || !can_cut_at(last) || !all_cells({0, first, 1, width}, can_copy)) continue;
            offer_stretch(level, first, last, analysis);
            // The narrowest width that can be cut ends the search for this start, even if
            // `offer_stretch` found it too bare to record.
            break;
        }
    }
}

// Finds the commonest floor row, the longest run of low columns and whether the level is flat. It
// needs the hazard floor blocks, because a floor on the bottom row counts as low only in a level
// that has some.
void measure_floor(const Level& level, const AnalysisMode& mode, Analysis& analysis) {
    const bool has_hazard_floor = !analysis.hazard_floor_blocks.empty();
    std::array<int, kRows> columns_at{};
    int floored = 0;
    int low_run = 0;
    for (const int floor : analysis.floors) {
        if (floor != kNoFloor) {
            ++columns_at[floor];
            ++floored;
        }
        low_run = floor == kNoFloor || (floor == kBottomRow && has_hazard_floor) ? low_run + 1 : 0;
        analysis.longest_low_run = std::max(analysis.longest_low_run, low_run);
    }
    // On a tie the first maximum wins, which is the higher row.
    analysis.usual_floor = static_cast<int>(std::ranges::max_element(columns_at) - columns_at.begin());
    if (mode.arena || mode.water_level != 0) return;

    const int usual = columns_at[analysis.usual_floor];
    // Flat means at least 95 percent of the floored columns share the usual row: 95 of 100 pass
    // (1900 >= 1900), 94 do not. Arenas and water levels return earlier and keep `flat` false.
    analysis.flat = floored > 0 && usual * 20 >= floored * 19;
    if (kFlatDebug.present()) {
        base::trace("level %d: %d of %d columns at the floor (%d): %s\n", level.level, usual, floored,
                    analysis.usual_floor, analysis.flat ? "flat" : "not");
    }
}

void trace_invisible_blocks(const Level& level, int backdrop) {
    if (!kInvisDebug.present()) return;
    base::trace("level %d invisible solid blocks:", level.level);
    for (int number = 0; number < kBlockCount; ++number) {
        if (number != backdrop && level.table.full(number) && same_patterns(level.table, number, backdrop)) {
            base::trace(" %02x", number);
        }
    }
    base::trace("\n");
}

// Counts only joined cells from the usual floor down. Blocks seen at least four times that are
// inert and look unlike the backdrop are preferred; if there are none, all blocks seen are taken.
void choose_ground_blocks(const Level& level, const AnalysisMode& mode, Analysis& analysis) {
    const BlockCounts counts =
        count_blocks(level.blocks, spanning(analysis.usual_floor, kBottomRow, 0, level.columns() - 1),
                     [&](int row, int column, int) { return analysis.joined.get(row, column); });
    std::vector<int> seen, typical;
    for (int number = 0; number < kBlockCount; ++number) {
        if (counts[number] > 0) seen.push_back(number);
        if (counts[number] > 3 && level.table.inert(number) && !same_patterns(level.table, number, analysis.backdrop)) {
            typical.push_back(number);
        }
    }
    analysis.ground_blocks = typical.empty() ? seen : typical;
    // Filtering after the fallback can leave the list empty, which `analyse_level` reports as
    // failure.
    if (mode.island_fix)
        std::erase_if(analysis.ground_blocks, [](int number) { return !block::is_island_ground(number); });
    for (const int number : analysis.ground_blocks) analysis.ground_set.set(number);
}

void find_specials(const Level& level, const AnalysisMode& mode, Analysis& analysis) {
    const BlockTable& table = level.table;
    analysis.has_boxes = table.flag(block::kSkullBox) == kFlagBox && table.flag(block::kQuestionBox) == kFlagBox &&
                         table.flag(block::kStarBox) == kFlagBox;
    // The island fix waives the need for a bag in the level itself, but not the test of the block
    // table.
    analysis.has_bags =
        table.bag(block::kBag) && mode.water_level == 0 && (analysis.counts[block::kBag] > 0 || mode.island_fix);
    analysis.has_rocks = table.flag(block::kRock) == kFlagBreakable && analysis.counts[block::kRock] > 0;
    // Going from right to left lets the leftmost screen with a hazard above the pit rows win.
    // Without one, `shop_screen` stays -1.
    for (int screen = level.screens - 1; screen >= 0; --screen) {
        if (has_hazard(level, {0, screen * kScreenColumns, kFirstPitRow, kScreenColumns})) {
            analysis.shop_screen = screen;
        }
    }
}

}  // namespace

bool analyse_level(Level& level, const AnalysisMode& mode, Analysis& out, std::string& error) {
    // Changes the caller's level, and has to come before the passes that ask the table what is
    // ground.
    if (mode.island_fix) level.table.solid_quarters[block::kIslandSoil] = kAllQuarters;
    count_neighbours(level, out);
    join_ground(level, mode, out);
    find_hazard_floor(level, out);
    find_gaps(out);
    if (!mode.arena) find_stretches(level, mode, out);
    measure_floor(level, mode, out);
    trace_invisible_blocks(level, out.backdrop);
    choose_ground_blocks(level, mode, out);
    // On failure `out` is left partly filled, without pieces or specials.
    if (out.ground_blocks.empty()) {
        error = base::format("level %d has no ground joined to its floor", level.level);
        return false;
    }
    find_pieces(level, mode, out);
    find_specials(level, mode, out);
    return true;
}

bool is_lake_shop(const Level& level, int water_level, int screen) {
    constexpr u8 kShopTag = 0x82;
    // The water level is tested first, so the screen's list is read only on the lake level.
    return water_level == 3 && level.screen_lists[screen].front() == kShopTag;
}

// Ground blocks and blocks that look like the backdrop are left out, so the answer is something
// the level visibly builds with.
int building_block(const Level& level, const Analysis& analysis) {
    const auto builds = [&](int row, int column, int number) {
        return row < analysis.floors[column] && level.table.full(number) && level.table.flag(number) == kFlagSolid &&
               !analysis.is_ground(number) && !same_patterns(level.table, number, analysis.backdrop);
    };
    return most_common(count_blocks(level.blocks, level.blocks.whole(), builds), 2);
}

}  // namespace stagegen
