/*
 * Settles what a stage is to be and gives the build passes helpers for the draft they share. A
 * castle level outranks water, and water outranks land, when the base level is chosen. The boat
 * and the direction are read from that outcome, so they come last. The helpers then copy whole
 * screens into the draft and pick out scenery that hangs without support.
 */
#include "randomizer/stage/draft.h"

#include "randomizer/schedule.h"

namespace stagegen {
namespace {

const base::Switch kFillOld{"VO_FILL_OLD"};
const base::Switch kStyle{"VO_STYLE", base::Switch::each_time};
const base::Switch kArenaWater{"VO_ARENA_WATER", base::Switch::each_time};
const base::Switch kArenaLevel{"VO_ARENA_LEVEL", base::Switch::each_time};

// Mixes stage and seed by hashing, so choosing a style takes no draw from the generator. Bits 28
// and 29 of the result give a number from 0 to 3, one for each `Style`.
int drawn_style(const StageRequest& request) {
    u32 hash = static_cast<u32>(request.stage) * 0x85EBCA6B ^ request.seed * 0x9E3779B1 ^ 0xC2B2AE35;
    hash = (hash >> 16 ^ hash) * 0x27D4EB2D;
    return hash >> 28 & 3;
}

/// The cave level has no sky, even when the style is forced.
int choose_style(const StageRequest& request, int land) {
    const int style = kStyle.present() ? kStyle.number() : drawn_style(request);
    constexpr int kCaveLevel = 7;
    return style == kSky && land == kCaveLevel ? kCaves : style;
}

}  // namespace

bool Plan::island_fix() const { return run_land() && base_level == kIslandLevel; }

Plan make_plan(const StageRequest& request) {
    const u32 seed = request.seed;
    const int land = request.arena ? arena_land_level(seed, request.stage) : land_level(seed, request.stage);
    Plan plan{.seed = seed, .stage = request.stage, .arena = request.arena, .narrow = request.narrow};
    plan.style = choose_style(request, land);
    plan.castle_level = request.arena ? arena_castle_level(seed) : 0;
    if (plan.castle_level == 0 && request.finale) plan.castle_level = kFinaleSlot;
    plan.water_level = request.arena ? kArenaWater.number(arena_water_level(seed)) : request.water_level;

    if (plan.castle_level != 0) {
        plan.base_level = plan.castle_level;
        // Gives row 1, 2 or 3: seed 40 shifts to 5, leaves 2, and so takes row 3.
        plan.base_row = static_cast<int>((seed >> 3) % 3) + 1;
    } else if (plan.water()) {
        plan.base_level = plan.water_level;
        plan.base_row = plan.water_level == 3 ? 0 : 1;  // the other two have their sea under a row for the boat
    } else {
        plan.base_level = request.arena ? kArenaLevel.number(land) : land;
    }
    plan.boat = !request.arena && plan.base_level == kBoatLevel && is_boat_stage(seed, request.stage);
    // `run_land` reads the castle and water levels, which must both be settled by now.
    plan.leftward = plan.run_land() && is_leftward_stage(seed, request.stage);
    return plan;
}

void copy_base_screen(Draft& draft, int base_screen, int screen) {
    const int first = screen * kScreenColumns;
    draft.cells.paste(draft.base.blocks, screen_area(base_screen), {0, first});
    draft.lists[screen] = draft.base.screen_lists[base_screen];
    for (Column& column : std::span{draft.profile}.subspan(first, kScreenColumns)) column.reserved = true;
}

std::vector<Group> unsupported_groups(const Draft& draft, const Mask& members) {
    const auto is_held = [&](Cell cell) {
        // The first two tests also keep the three-row window inside the grid. One held cell is
        // enough to hold its whole group.
        return cell.row == 0 || cell.row == kBottomRow || draft.any_solid({cell.row - 1, cell.column, 3, 1});
    };
    const auto needs_support = [&](Cell cell) { return draft.analysis.needs_support[draft.cells.get(cell)]; };
    std::vector<Group> groups = find_groups(members);
    std::erase_if(groups, [&](const Group& group) {
        return std::ranges::any_of(group.cells, is_held) || std::ranges::none_of(group.cells, needs_support);
    });
    return groups;
}

bool old_fill_rule() { return kKindMixOld.present() || kFillOld.present(); }

}  // namespace stagegen
