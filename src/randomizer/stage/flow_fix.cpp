/*
 * Clears blocks from an arena until the hero can get about in it. fix_arena_flow surveys the cells
 * into a reach map, lets fix_round remove blocks near the places that the map complains of, and
 * surveys again, until a round clears nothing or the rounds run out. The last map goes into the
 * draft's facts, so it describes the cells after the fixes. Ground and hazards are not removed.
 */
#include <cstdlib>

#include "base/log.h"
#include "randomizer/level/addresses.h"
#include "randomizer/stage/arena.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

const base::Switch kIsleRoofOld{"VO_ISLE_ROOF_OLD"};
const base::Switch kNoFlowFix{"VO_NO_FLOWFIX"};
const base::Switch kBlockRow{"VO_BLOCK_ROW", base::Switch::each_time};
const base::Switch kFlowDebug{"VO_FLOW_DEBUG", base::Switch::each_time};

constexpr int kMostRounds = 12;
constexpr int kRoofReach = 4;  ///< How far above a floor a block can still spoil a jump.

// The ground mask is added to the solid cells, so the island counts as solid whatever block is
// drawn there. Backdrop counts as neither solid nor hazard, whatever the table says of its number.
ReachMap survey(const Draft& draft) {
    const auto placed = [&](int number) { return number != draft.backdrop(); };
    Mask solid = mask_of(draft.cells, [&](int number) { return placed(number) && draft.table().solid(number); });
    for (std::size_t i = 0; i < solid.cells.size(); ++i) solid.cells[i] |= draft.ground.cells[i];
    const Mask hazard =
        mask_of(draft.cells, [&](int number) { return placed(number) && draft.table().hazard(number); });
    return reach_map(solid, hazard, kAnyStart);
}

/// The island itself and the hazards stay.
bool is_removable(const Draft& draft, int row, int x) {
    return draft.cells.inside(row, x) && !draft.ground.get(row, x) && !draft.empty(row, x) &&
           !draft.table().hazard(draft.cells.get(row, x));
}

bool remove(Draft& draft, int row, int x) {
    if (!is_removable(draft, row, x)) return false;
    draft.erase(row, x);
    return true;
}

bool open_roof(Draft& draft, Cell floor) {
    // The nearest block goes first, and only one: for a floor at row 10 the rows tried are 8, 7
    // and 6.
    for (int up = 2; up <= kRoofReach; ++up) {
        if (remove(draft, floor.row - up, floor.column)) return true;
    }
    return false;
}

/// Takes the top block off the wall in column `x`, unless the wall is too high for that to help.
bool lower_wall(Draft& draft, int floor, int x) {
    for (int row = floor - 1; row >= floor - kRoofReach; --row) {
        // Looks for a removable block with none above it. For a floor at row 10, a wall over rows
        // 6 to 9 loses row 6, but one that reaches row 5 has no top within reach and stays.
        if (is_removable(draft, row, x) && !is_removable(draft, row - 1, x)) return remove(draft, row, x);
    }
    return false;
}

/// Returns how many cells it cleared.
int fix_round(Draft& draft, const ReachMap& map) {
    int cleared = 0;
    const auto cell = [&](s32 index) { return draft.cells.cell(index); };
    for (const s32 at : map.crawl_cells) {
        const auto [row, x] = cell(at);
        // The `||` stops at the first removal, so each entry clears one cell at most. The map
        // dates from before the round; a cell already cleared for an earlier entry is empty now
        // and counts as nothing.
        cleared += remove(draft, row - 2, x) || remove(draft, row, x);
    }
    for (const s32 at : map.trap_cells) {
        const auto [row, x] = cell(at);
        cleared += open_roof(draft, {row, x}) || lower_wall(draft, row, x - 1) || lower_wall(draft, row, x + 1);
    }
    for (const s32 at : map.unreached_cells) {
        const auto [row, x] = cell(at);
        cleared += remove(draft, row, x);
    }
    // Opening roofs over unreached cells is the last resort, used only when the direct removals
    // found nothing.
    if (cleared == 0 && !kIsleRoofOld.present()) {
        for (const s32 at : map.unreached_cells) cleared += open_roof(draft, cell(at));
    }
    return cleared;
}

/// For trying out a level's blocks.
void stamp_block_row(Draft& draft) {
    const std::string& list = kBlockRow.text();
    if (list.empty()) return;
    int x = middle_column(draft) - 8;
    // Numbers are read as hexadecimal and laid side by side in row 2: "1A,2B" puts 0x1A eight
    // columns left of the middle and 0x2B next to it.
    for (const std::string_view number : base::split(list, ',')) {
        draft.cells.set(2, x++, static_cast<u8>(std::strtoul(std::string{number}.c_str(), nullptr, 16)));
    }
}

}  // namespace

void fix_arena_flow(Draft& draft) {
    ReachMap map = survey(draft);
    int total = 0;
    for (int round = 0; round < kMostRounds && !kNoFlowFix.present(); ++round) {
        const int cleared = fix_round(draft, map);
        if (cleared == 0) break;
        total += cleared;
        if (kFlowDebug.present()) {
            base::trace("flow fix round %d: %d (crawl %d, trap %d, unreached %d)\n", round, cleared, map.crawl_count,
                        map.trap_count, map.unreached_count);
        }
        // Removals change what can be reached, so the next round needs a fresh map.
        map = survey(draft);
    }
    // Set only now, because each survey returns a new map that knows nothing of earlier rounds.
    map.fix_count = total;
    draft.facts.arena.reach = std::move(map);

    // A trapdoor whose switch was in the way would be opened by a punch into thin air.
    Trapdoor& door = draft.facts.arena.trapdoor;
    if (draft.cells.get(door.row, door.switch_column) != block::kSwitch) door = {};
    stamp_block_row(draft);
}

}  // namespace stagegen
