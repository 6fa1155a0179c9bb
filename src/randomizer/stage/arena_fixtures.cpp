/*
 * Puts the arena's fixtures into the draft once its platforms stand: special floor blocks and
 * spikes, a trapdoor with its switch, crushers or a shower, and a pool. Each pass picks places
 * with the draft's random generator and tests them against the cells already laid, so the order of
 * the passes affects the result. The castle floor, trapdoor and crusher passes also share a
 * `Taken` list that keeps them apart. A pass that finds no fitting place, other than the shower,
 * simply lays less or nothing.
 */
#include "base/log.h"
#include "randomizer/level/addresses.h"
#include "randomizer/schedule.h"
#include "randomizer/stage/arena.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

const base::Switch kTrapOld{"VO_ARENA_TRAP_OLD"};

constexpr int kTrapdoorWidth = 3;

/// The columns that have a fixture, so that the next keeps its distance.
struct Taken {
    std::vector<int> columns;

    // The distance is inclusive: with column 13 taken, `within(3, 10)` holds and `within(3, 9)`
    // does not. A distance of 0 asks for the column itself.
    bool within(int distance, int x) const {
        return std::ranges::any_of(columns, [=](int column) { return std::abs(column - x) <= distance; });
    }
};

/// Whether the column has the island's own ground at `floor`, with nothing standing on it.
bool has_bare_floor(const Draft& draft, int x, int floor) {
    const Column& column = draft.column(x);
    return !column.pit && column.floor == floor && draft.ground.get(floor, x) && draft.empty(floor - 1, x);
}

/// The columns within `reach` of the middle that pass `test`, shuffled. The four in the very middle are kept safe.
template <class Test>
std::vector<int> shuffled_flanks(Draft& draft, int reach, Test test) {
    std::vector<int> columns;
    for (int offset = -reach; offset < reach; ++offset) {
        const int x = middle_column(draft) + offset;
        // Offsets -2 to 1 are the four middle columns. With a reach of 7 this leaves -7 to -3 and
        // 2 to 6, five on each side.
        if (!base::within(offset, -2, 1) && test(x)) columns.push_back(x);
    }
    draft.rng.shuffle(columns);
    return columns;
}

// Lays up to two skull floors at least four columns apart, then one pair of spikes, trying the
// same shuffled columns for both.
void place_castle_floor(Draft& draft, Taken& taken) {
    const std::vector<int> columns =
        shuffled_flanks(draft, 7, [&](int x) { return has_bare_floor(draft, x, draft.column(x).floor); });
    for (const int x : columns) {
        if (taken.columns.size() == 2 || taken.within(3, x)) continue;
        draft.cells.set(draft.column(x).floor, x, block::kSkullFloor);
        taken.columns.push_back(x);
    }
    for (const int x : columns) {
        const int floor = draft.column(x).floor;
        // The pair covers x and x + 1, so both must keep clear of earlier fixtures, share a floor
        // row and have two empty rows above.
        if (taken.within(2, x) || taken.within(2, x + 1) || draft.column(x + 1).floor != floor || floor <= 2 ||
            !draft.empty({floor - 2, x, 2, 2})) {
            continue;
        }
        const bool finale = draft.plan.castle_level == kFinaleSlot;
        draft.cells.fill({floor - 1, x, 1, 2}, finale ? block::kFinaleSpikes : block::kCastleSpikes);
        // Both columns are noted, since later passes test one column at a time.
        taken.columns.insert(taken.columns.end(), {x, x + 1});
        return;
    }
}

void place_trapdoor(Draft& draft, Taken& taken) {
    std::array offsets{-8, -7, -6, -5, -4, 1, 2, 3, 4, 5, 6};
    // Shuffled before the early return, so this draw from the generator happens whether or not
    // facts are wanted.
    draft.rng.shuffle(offsets);
    if (!draft.plan.wants_facts) return;

    for (const int offset : offsets) {
        const int door = middle_column(draft) + offset;
        const int floor = draft.column(door).floor;
        const auto usable = [&](int, int x) { return has_bare_floor(draft, x, floor) && !taken.within(0, x); };
        // Offset 6 stays in the list but is refused unless the switch is present. All three door
        // columns must be bare, untaken and level with the first.
        if ((offset > 5 && !kTrapOld.present()) || floor < 3 || !all_cells({0, door, 1, kTrapdoorWidth}, usable))
            continue;
        // Nearer places come first. For a door on columns 10 to 12 these are 14, 8, 15 and 7, so
        // at least one column separates button and door.
        for (const int button : {door + 4, door - 2, door + 5, door - 3}) {
            if (!usable(0, button)) continue;
            draft.cells.set(floor - 1, button, block::kSwitch);
            // The button stands on the floor, one row above the door's own row.
            draft.facts.arena.trapdoor = {door, kTrapdoorWidth, floor, floor - 1, button};
            taken.columns.insert(taken.columns.end(), {door, door + 1, door + 2, button});
            return;
        }
    }
}

void place_crushers(Draft& draft, Taken& taken) {
    const std::vector<int> columns = shuffled_flanks(draft, 8, [&](int x) { return !draft.column(x).pit; });
    int placed = 0;
    for (const int x : columns) {
        // The top five rows of the column must be empty; the crusher itself fills the upper two.
        if (placed == 2 || taken.within(2, x) || !draft.empty({0, x, 5, 1})) continue;
        draft.cells.set(0, x, block::kCrusherTop);
        draft.cells.set(1, x, block::kCrusher);
        taken.columns.push_back(x);
        ++placed;
    }
    if (kKindsDebug.present()) base::trace("arena crushers %d of %zu floor columns\n", placed, columns.size());
}

void place_shower(Draft& draft) {
    draft.cells.fill({1, middle_column(draft) + draft.rng.below(8) - 6, 1, 3}, block::kShowerPipe);
}

void place_floor_pool(Draft& draft, int surface_block) {
    constexpr int kWidth = 3;
    // The side is drawn once, so all six tries look on the same half.
    const bool on_right = draft.rng.coin();
    for (int tried = 0; tried < 6; ++tried) {
        const int distance = draft.rng.below(3);
        // At distance 0 the pool covers middle + 1 to middle + 3, or middle - 4 to middle - 2;
        // larger distances move it outwards.
        const int left = middle_column(draft) + (on_right ? distance + 1 : -distance - 4);
        const int floor = draft.column(left).floor;
        const auto deep_enough = [&](int, int x) {
            // The pool is two rows deep, so the ground must reach at least one row below the floor
            // row.
            return has_bare_floor(draft, x, floor) && draft.column(x).underside > floor;
        };
        if (floor >= kBottomRow || !all_cells({0, left, 1, kWidth}, deep_enough) ||
            !draft.clear(spanning(std::max(floor - 5, 0), floor - 1, left - 1, left + kWidth))) {
            continue;
        }
        draft.cells.fill({floor, left, 1, kWidth}, surface_block);
        draft.cells.fill({floor + 1, left, 1, kWidth}, surface_block + 1);
        return;
    }
}

}  // namespace

void place_arena_fixtures(Draft& draft) {
    // Platforms come first, so that the fixtures can see which cells they fill.
    build_arena_platforms(draft);
    Taken taken;
    if (draft.plan.castle_level != 0) place_castle_floor(draft, taken);
    place_trapdoor(draft, taken);
    // Only the `kCastleSlot` arena gets crushers. The finale gets the shower like ordinary levels,
    // though it also has the castle floor.
    if (draft.plan.castle_level == kCastleSlot) {
        place_crushers(draft, taken);
    } else {
        place_shower(draft);
    }
    if (const std::optional<int> pool = floor_pool_block(draft.base.level)) place_floor_pool(draft, *pool);
}

}  // namespace stagegen
