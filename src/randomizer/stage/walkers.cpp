/*
 * Simulates the walkers of a run's land stages and deals with those whose walk does not end well,
 * by filling the dip they end in or by taking them out. Sweeps over all screens repeat until one
 * finds nothing to mend or the limit is reached. A fill is kept only when it frees the walker and
 * the hero still gets as far as before. The shared WalkerFix refers to the draft itself, so later
 * runs see earlier fills at once.
 */
#include "base/log.h"
#include "randomizer/level/addresses.h"
#include "randomizer/stage/passes.h"
#include "randomizer/walk/checks.h"
#include "randomizer/walk/walker.h"

namespace stagegen {
namespace {

const base::Switch kWalkerFixOld{"VO_WALKER_FIX_OLD"};

constexpr int kSweeps = 4;
// Counts rounds, not cells: a round may fill two cells when the walker ends across two columns.
constexpr int kFillsPerWalker = 4;

struct WalkerFix {
    Draft& draft;
    BlockTable table;  ///< As the game will have it.
    int floor_block = kNoBlock;
    std::optional<int> hero_walk;  ///< Before any fill.

    /// A walker sets out towards the hero.
    WalkRun run(Pixel start) const { return walk_run(draft.cells, table, start, draft.plan.leftward); }
    int measure_hero_walk() const { return furthest_column(draft.cells, table, draft.hero_start); }
};

BlockTable table_as_played(const Draft& draft) {
    BlockTable table = draft.table();
    for (int number = block::kLastCommon + 1; draft.plan.leftward && number < kBlockCount; ++number) {
        u8& quarters = table.solid_quarters[number];
        // Swaps bit 0 with bit 1 and bit 2 with bit 3, so 0b0111 becomes 0b1011. Blocks up to
        // kLastCommon keep their quarters.
        quarters = (quarters & 0b0101) << 1 | (quarters & 0b1010) >> 1;
    }
    return table;
}

// Looks through all screens, since an object near a screen's edge can reach into the next. Less
// than a block apart on both axes counts as overlapping: an object at x 40 blocks column 3, at 48,
// but not column 4, at 64.
bool holds_object(const Draft& draft, Cell cell) {
    for (int screen = 0; screen < draft.screens; ++screen) {
        for (const ObjectEntry& entry : screen_entries(draft.lists[screen])) {
            const PlacedObject object = placed_object(screen, entry);
            if (std::abs(object.x - cell.column * kBlockPixels) < kBlockPixels &&
                std::abs(object.y - cell.row * kBlockPixels) < kBlockPixels) {
                return true;
            }
        }
    }
    return false;
}

int filler_for(const WalkerFix& fix, Cell cell) {
    const auto [row, x] = cell;
    // The block below is preferred to those at the sides, and the stage's usual floor block is the
    // last resort.
    for (const Cell neighbour : {Cell{row + 1, x}, Cell{row, x - 1}, Cell{row, x + 1}}) {
        const int number = fix.draft.cells.get(neighbour);
        if (plain_solid_block(fix.table, number)) return number;
    }
    return fix.floor_block;
}

/// Fills the empty cells in which a walker ended, and adds them to `filled`. False when there were none.
bool fill_dip(WalkerFix& fix, Pixel end, std::vector<Cell>& filled) {
    Draft& draft = fix.draft;
    const std::size_t before = filled.size();
    // Rounded up, so that a walker between two rows has the lower one filled: y 100 gives row 7, y
    // 96 gives row 6.
    const int row = (end.y + kBlockPixels - 1) / kBlockPixels;
    for (int x = end.x / kBlockPixels; x <= (end.x + kBlockPixels - 1) / kBlockPixels; ++x) {
        // Row 0, the bottom row and column 0 are left alone. Only empty cells are filled, which
        // lets give_ground undo a fill by erasing it.
        if (!base::within(row, 1, kBottomRow - 1) || x < 1 || !draft.may_carve(x) || !draft.empty(row, x) ||
            holds_object(draft, {row, x})) {
            continue;
        }
        draft.cells.set(row, x, filler_for(fix, {row, x}));
        filled.push_back({row, x});
    }
    return filled.size() > before;
}

/// Returns how many cells it filled: none, unless that frees the walker without stopping the hero.
std::size_t give_ground(WalkerFix& fix, Pixel start, WalkRun run) {
    // Has to be measured before the first fill, and is then kept for all sweeps. Measuring anew
    // each time would let small losses to the hero's walk add up.
    if (!fix.hero_walk) fix.hero_walk = fix.measure_hero_walk();
    std::vector<Cell> filled;
    // Once out of one dip the walker may end in another, so it is run again after each fill.
    for (int tried = 0; tried < kFillsPerWalker && !run.fine() && fill_dip(fix, run.end, filled); ++tried) {
        run = fix.run(start);
    }
    // The run was not fine on entry, so a fine one means that something was filled. The caller can
    // thus take 0 as a failure.
    if (run.fine() && fix.measure_hero_walk() >= *fix.hero_walk) return filled.size();
    for (const Cell cell : filled) fix.draft.erase(cell.row, cell.column);
    return 0;
}

/// False when every walker of the screen was fine.
bool fix_screen(WalkerFix& fix, int screen, bool may_fill) {
    Draft& draft = fix.draft;
    bool fixed = false;
    for (const ObjectEntry& entry : screen_entries(draft.lists[screen])) {
        if (entry.kind != kind::kWalker) continue;
        const Pixel start{placed_object(screen, entry).x, entry.y};
        const WalkRun run = fix.run(start);
        if (run.fine()) continue;
        fixed = true;
        const std::size_t blocks = may_fill ? give_ground(fix, start, run) : 0;
        draft.facts.walker_blocks += static_cast<int>(blocks);
        if (blocks == 0) {
            // Entries are matched by value, so exact duplicates on this screen go together.
            erase_entries_if(draft.lists[screen], [&](const ObjectEntry& other) { return other == entry; });
            ++draft.facts.walker_fixes;
        }
        if (kNotchDebug.present()) {
            base::trace("walker %s: level %d from x %d y %d, ends x %d y %d, %zu blocks\n",
                        blocks == 0 ? "taken out" : "trap filled", draft.base.level, start.x, start.y, run.end.x,
                        run.end.y, blocks);
        }
    }
    return fixed;
}

}  // namespace

void fix_walkers(Draft& draft) {
    if (!draft.plan.run_land() || kWalkerFixOld.present()) return;
    const auto is_plain = [&](int, int, int number) { return plain_solid_block(draft.table(), number); };
    WalkerFix fix{draft, table_as_played(draft),
                  most_common(count_blocks(draft.cells, {kBottomRow, 0, 1, draft.columns()}, is_plain))};

    // A fill may trap a walker that was fine, so the last sweep only takes out.
    bool fixed = true;
    // The exchange clears the flag for the coming sweep. If sweep 1 mends something and sweep 2
    // nothing, sweep 3 does not start.
    for (int sweep = 1; sweep <= kSweeps && std::exchange(fixed, false); ++sweep) {
        // Leftward stages get no fills; their stuck walkers are taken out in whichever sweep finds
        // them.
        const bool may_fill = sweep < kSweeps && !draft.plan.leftward && fix.floor_block != kNoBlock;
        for (int screen = 0; screen < draft.screens; ++screen) fixed |= fix_screen(fix, screen, may_fill);
    }
}

}  // namespace stagegen
