/*
 * Shapes the arena's floor. `lay_arena_island` writes a tapering island into the column profile,
 * sometimes broken by a gap; `vary_arena_island` may later turn it into a terraced island or a set
 * of floating ones. The variation changes profile, cells and ground together, and leaves
 * `island_mode` and `floaters` for the platform pass to choose its pattern by.
 */
#include "base/log.h"
#include "randomizer/schedule.h"
#include "randomizer/stage/arena.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

/// The island thins towards its ends.
Column island_column(const Draft& draft, Span island, int x) {
    const int floor = draft.analysis.usual_floor;
    // The underside is inclusive and drops one row per column from the nearer end. On an island of
    // columns 8 to 23, column 8 is one row thick, column 11 four, and columns 15 and 16 eight.
    return {.floor = floor, .underside = floor + std::min(x - island.first, island.end - 1 - x), .joined = true};
}

/// One unbroken island with a ledge over each end and a crown above.
void terrace(Draft& draft, Span island) {
    const int floor = draft.analysis.usual_floor;
    for (int x = island.first; x < island.end; ++x) {
        Column& column = draft.profile[x];
        // Columns raised by one row are brought down to the usual floor, and the block that stuck
        // out is cleared.
        if (!column.pit && column.floor == floor - 1) {
            column.floor = floor;
            draft.make_air(floor - 1, x);
        }
        if (!column.pit) continue;
        column = island_column(draft, island, x);
        for (int row = column.floor; row <= column.underside; ++row) draft.make_ground(row, x);
    }
    // On a centred island 16 wide, ledges of 5 start one column in and leave four columns free
    // between them, just where the crown hangs.
    const int ledge = island.width() < 16 ? 3 : 5;
    draft.floaters = {{island.first + 1, ledge, floor - 4, 2},
                      {island.end - ledge - 1, ledge, floor - 4, 2},
                      {middle_column(draft) - 2, 4, floor - 7, 1}};
}

/// No floor at all, only floating islands.
void scatter(Draft& draft, Span island) {
    // Profile and cells are both wiped. The span was measured beforehand and passed by value, so
    // the side islands can still line up with the old ends.
    std::ranges::fill(draft.profile, kPitColumn);
    for_each_cell(draft.cells.whole(), [&](int row, int x) { draft.make_air(row, x); });
    const int floor = draft.analysis.usual_floor;
    const int middle = middle_column(draft);
    const int side = island.width() > 15 ? 5 : 4;
    draft.floaters = {{island.first, side, floor, 3},
                      {island.end - side, side, floor, 3},
                      {middle - 2, 4, floor - 2, 3},
                      {draft.rng.coin() ? middle - 5 : middle + 2, 3, floor - 5, 1}};
}

}  // namespace

Span island_span(const Draft& draft) {
    // The width is tested before the profile is read, so an arena of pits alone ends as an empty
    // span. A gap inside the island stays part of it.
    Span span{0, draft.columns()};
    while (span.width() > 0 && draft.profile[span.first].pit) ++span.first;
    while (span.width() > 0 && draft.profile[span.end - 1].pit) --span.end;
    return span;
}

void lay_arena_island(Draft& draft) {
    const int middle = middle_column(draft);
    // Half is 6 or 7 in a narrow level and 8 or 9 otherwise, so islands start 12, 14, 16 or 18
    // columns wide.
    const int half = draft.rng.below(2) + (draft.plan.narrow ? 6 : 8);
    draft.rng.draw();  // unused, but every level of every seed depends on it
    const Span island{middle - half, middle + half};
    std::ranges::fill(draft.profile, kPitColumn);
    for (int x = island.first; x < island.end; ++x) draft.profile[x] = island_column(draft, island, x);

    if (draft.plan.castle_level == kFinaleSlot || floor_pool_block(draft.base.level) || draft.rng.one_in(3)) return;
    const bool on_right = draft.rng.coin();
    const int distance = draft.rng.below(3) + 3;
    // Distance 3 opens middle + 3 and + 4, or middle - 4 and - 3. At distance 5 on the narrowest
    // island the pair lies at the edge, so the island gets shorter instead of splitting.
    const int gap = on_right ? middle + distance : middle - distance - 1;
    draft.profile[gap] = draft.profile[gap + 1] = kPitColumn;
}

void vary_arena_island(Draft& draft) {
    if (draft.plan.castle_level != 0) return;
    const Span island = island_span(draft);
    if (draft.rng.one_in(4) && island.width() > 9) {
        // The coin is tossed before the width is tested, so width does not change the number of
        // draws. Islands 10 or 11 wide are always scattered.
        const bool terraced = draft.rng.coin() && island.width() > 11;
        draft.island_mode = terraced ? IslandMode::Terraced : IslandMode::Scattered;
        (terraced ? terrace : scatter)(draft, island);
    }
    if (kKindsDebug.present()) {
        base::trace("arena islands mode %d (level %d)\n", static_cast<int>(draft.island_mode), draft.base.level);
    }
}

}  // namespace stagegen
