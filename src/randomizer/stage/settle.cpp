/*
 * Moves the objects of a stage to where they can stay and then closes the holes in its floor. Each
 * screen's entries are copied, lifted out of solid blocks, dropped to the ground and gathered in a
 * new list; one that cannot stay is left out of it. Holes come second, so objects settle against
 * the cells as they were before any flooding or plugging. A hole first borrows hazard blocks from
 * a gap of the base level, and failing that copies a neighbouring column.
 */
#include "randomizer/stage/settle.h"

#include "randomizer/level/addresses.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

const base::Switch kStepOld{"VO_STEP_OLD"};
const base::Switch kDropFeetOld{"VO_DROP_FEET_OLD"};
const base::Switch kKeepHoles{"VO_KEEP_HOLES", base::Switch::each_time};

/// The end screen of a land stage is the game's own, and its objects stand where the game put them.
bool is_own_end_screen(const Draft& draft, int screen) { return draft.plan.run_land() && screen == draft.screens - 1; }

// Rounds to the nearest row: with blocks of 16 pixels, y 39 gives row 2 and y 40 gives row 3.
constexpr int centre_row(const ObjectEntry& entry) { return (entry.y + kBlockPixels / 2) / kBlockPixels; }

bool is_leaper_in_pit(const Draft& draft, int screen, const ObjectEntry& entry) {
    return entry.kind == kind::kLeaper && base::within(screen, 1, draft.screens - 2) && !old_fill_rule() &&
           draft.any_hazard({centre_row(entry), left_column(screen, entry), 2, 1});
}

/// Moves a walking object off a wall and down to the ground. False when it cannot stay.
bool stand_on_ground(const Draft& draft, int screen, ObjectEntry& entry) {
    const int right = right_column(screen, entry);
    // Snapping x down to a block boundary, such as 37 to 32, takes the body out of the wall's
    // column. The other foot depends on x, so it is worked out only afterwards.
    if (!kStepOld.present() && draft.any_solid(body_area(entry.y, right, right))) entry.x -= entry.x % kBlockPixels;
    const int other_foot = second_foot(screen, entry, kDropFeetOld.present());
    while (entry.y < kLowestY && !has_footing(draft, screen, entry, other_foot)) entry.y += kBlockPixels;
    return entry.y < kLowestY;
}

/// False when the object cannot stay.
bool settle(const Draft& draft, int screen, ObjectEntry& entry) {
    const int x = left_column(screen, entry);
    while (entry.y >= kBlockPixels && draft.solid(centre_row(entry), x)) entry.y -= kBlockPixels;
    // The lift out of solid blocks has already been done here; only the drop and the later tests
    // are skipped.
    if (is_own_end_screen(draft, screen)) return true;
    if (!is_airborne_kind(entry.kind) && !stand_on_ground(draft, screen, entry)) return false;
    // An object on a block boundary sinks half a block into the grass, from y 64 to 72. The hop
    // test below therefore sees the final height.
    if (draft.plan.island_fix() && !kGrassOld.present() && entry.y % kBlockPixels == 0 &&
        draft.cells.get(foot_row(entry.y), x) == block::kIslandGrass) {
        entry.y += kBlockPixels / 2;
    }
    return !is_hopper_kind(entry.kind) || kInsideOld.present() ||
           !draft.any_solid(hop_area(entry.y, x, right_column(screen, entry)));
}

void settle_screen(Draft& draft, int screen) {
    Entries settled;
    for (ObjectEntry entry : screen_entries(draft.lists[screen])) {
        // The leaper test comes first, so such an object keeps its exact position and skips the
        // distance test. For the others, the first of two that end up close together wins.
        if (is_leaper_in_pit(draft, screen, entry) ||
            (settle(draft, screen, entry) && !object_near_point(settled, entry.x, entry.y))) {
            settled.push_back(entry);
        }
    }
    set_screen_entries(draft.lists[screen], settled);
}

/// False when the base level's gaps have no hazard to lend.
bool flood_hole(Draft& draft, int x) {
    if (draft.analysis.gaps.empty()) return false;
    // The column number picks the gap and a column inside it, leaving out the edges of gaps wider
    // than 2. With 3 gaps, x 7 takes gap 1; if that is 5 wide, the source is its column plus 7 % 3
    // + 1 = 2.
    const Gap& gap = draft.analysis.gaps[x % draft.analysis.gaps.size()];
    const int source = gap.column + (gap.width > 2 ? x % (gap.width - 2) + 1 : x % gap.width);
    bool flooded = false;
    for (int row = kFirstPitRow; row < kRows; ++row) {
        const int number = draft.base.blocks.get(row, source);
        if (!draft.table().hazard(number) || draft.solid(row, x)) continue;
        draft.cells.set(row, x, number);
        flooded = true;
    }
    // False also when no hazard block could be copied, so that the caller plugs the hole instead.
    return flooded;
}

// Copies the solid stack of the nearest column with a solid bottom, the left one at equal
// distance. It stops below whatever is already solid in column x, so overhanging blocks stay.
void plug_hole(Draft& draft, int x) {
    for (int distance = 1; distance < draft.columns(); ++distance) {
        for (const int source : {x - distance, x + distance}) {
            if (!draft.solid(kBottomRow, source)) continue;
            for (int row = kBottomRow; draft.solid(row, source) && !draft.solid(row, x); --row) {
                draft.cells.set(row, x, draft.cells.get(row, source));
            }
            return;
        }
    }
}

}  // namespace

bool has_footing(const Draft& draft, int screen, const ObjectEntry& entry, int other_foot) {
    const int row = foot_row(entry.y);
    const int x = left_column(screen, entry);
    return draft.solid(row, x) || draft.solid(row, other_foot) ||
           (draft.hanging_kinds[entry.kind] && !draft.empty(row, x));
}

bool is_hole(const Draft& draft, int x) {
    return !draft.solid(kBottomRow, x) && !draft.any_hazard(spanning(kFirstPitRow, kBottomRow, x, x));
}

void settle_objects(Draft& draft) {
    for (int screen = 0; screen < draft.screens; ++screen) settle_screen(draft, screen);
    // Only the land stages of a run have their holes closed.
    if (kKeepHoles.present() || draft.plan.arena || draft.plan.water()) return;
    for (int x = 0; x < draft.columns(); ++x) {
        // Going from left to right, a plugged column can serve as the source for the hole beside
        // it.
        if (is_hole(draft, x) && !flood_hole(draft, x)) plug_hole(draft, x);
    }
}

}  // namespace stagegen
