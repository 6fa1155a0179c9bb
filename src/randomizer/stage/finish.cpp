/*
 * Gives a laid stage its last terrain touches, working straight on the draft's cells.
 * finish_terrain picks the steps from the plan: water stages get an open surface and perhaps a
 * shop, stages outside the arena a wall at the right end, outdoor ones the ceiling of a mostly
 * roofed base level, and the arena loses its money. The base level's blocks and their analysis
 * decide which blocks are used. The steps run in a set order, since later ones build on the cells
 * that earlier ones leave; floating plants are grounded last.
 */
#include "base/log.h"
#include "randomizer/level/addresses.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

const base::Switch kArenaBags{"VO_ARENA_BAGS", base::Switch::each_time};

constexpr int kCeilingRows = 4;
constexpr int kLongestStem = 2;

/// The hero may swim up to the surface everywhere but at the shore.
void open_water_surface(Draft& draft) { draft.cells.fill({0, 0, kTopRows, draft.columns() - 4}, draft.backdrop()); }

constexpr int kFewestScreensForShop = 6;

/// Copies one of the lake level's shops to the free screen nearest two thirds of the way.
void place_lake_shop(Draft& draft) {
    if (draft.screens < kFewestScreensForShop) return;
    std::vector<int> shops;
    for (int screen = 0; screen < draft.base.screens; ++screen) {
        if (is_lake_shop(draft.base, draft.plan.water_level, screen)) shops.push_back(screen);
    }
    // Screens are tried outwards from the ideal one, right before left: 12 screens give 8, then 9,
    // 7, 10, 6. The first two screens and the last are passed over.
    const int ideal = 2 * draft.screens / 3;
    for (int distance = 0; !shops.empty() && distance < draft.screens; ++distance) {
        for (const int screen : {ideal + distance, ideal - distance}) {
            if (!base::within(screen, 2, draft.screens - 2) ||
                !draft.unreserved(screen * kScreenColumns, kScreenColumns)) {
                continue;
            }
            copy_base_screen(draft, draft.rng.pick(shops), screen);
            draft.facts.shop_placed = true;
            return;
        }
    }
}

/// The first wholly solid block that the base level shows with air on its right.
int wall_face_block(const Draft& draft) {
    for (int number = 0; number < kBlockCount; ++number) {
        if (number != draft.backdrop() && draft.table().full(number) &&
            draft.analysis.beside(number, draft.backdrop())) {
            return number;
        }
    }
    return kNoBlock;
}

/// Walls up the last column, so that the hero cannot leave the stage.
void close_last_column(Draft& draft) {
    const auto is_deep_ground = [&](int row, int x, int number) {
        return row > draft.analysis.floors[x] && draft.table().blocking(number) && draft.table().full(number);
    };
    // The commonest full, blocking block below the base level's floors stands in when there is no
    // face block.
    const int core = most_common(count_blocks(draft.base.blocks, draft.base.blocks.whole(), is_deep_ground));
    const int x = draft.columns() - 1;
    const int lowest_open = stage_ground_row(draft.cells, draft.table(), x) - 1;
    // Ground at row 4 or higher leaves too little open column to wall up: row 4 gives a
    // lowest_open of 3.
    if (core == kNoBlock || lowest_open <= 3) return;

    const int face = wall_face_block(draft);
    // Where the wall must hold, it also replaces what already stands in the way. With ground at
    // row 11, lowest_open is 10 and rows 6 to 10 are overwritten, while higher rows are filled
    // only where empty.
    const bool must_hold = draft.plan.style == kSky || draft.plan.boat || draft.shop;
    for (int row = 0; row <= lowest_open; ++row) {
        if (face == kNoBlock) {
            if (must_hold) draft.cells.set(row, x, core);
        } else if (draft.empty(row, x) || (must_hold && row >= lowest_open - 4)) {
            draft.cells.set(row, x, face);
        }
    }
}

// Copies the top of one base column down from row 0, up to the first backdrop block, so that
// nothing is left hanging below a hole.
void copy_ceiling(Draft& draft, int base_column, int x) {
    int first_obstacle = 0;
    while (first_obstacle < kRows && !draft.solid(first_obstacle, x) && !draft.any_hazard({first_obstacle, x})) {
        ++first_obstacle;
    }
    // Keeps four free rows above the first solid or hazardous cell where it can: an obstacle at
    // row 6 allows two rows of ceiling, one at row 8 or lower the full four. An obstacle at row 3
    // still allows one.
    const int rows = std::clamp(first_obstacle - 4, 1, kCeilingRows);
    for (int row = 0; row < rows && draft.empty(row, x); ++row) {
        const int number = draft.base.blocks.get(row, base_column);
        // A bag ends the copy in the arena, because take_out_money runs later and would turn it
        // into a gap with blocks hanging under it.
        if (number == draft.backdrop() || (draft.plan.arena && draft.table().bag(number))) return;
        draft.cells.set(row, x, number);
    }
}

/// Whether a decoration's side looks right: against the edge, a real block, or a neighbour that it has in the level.
bool side_is_held(const Draft& draft, int row, int x, int side) {
    const int own = draft.cells.get(row, x);
    const int met = draft.cells.get(row, x + side);
    if (met == kNoBlock || (met != draft.backdrop() && !draft.table().open(met))) return true;
    // beside() takes the left block first, so the arguments swap with the side.
    return (side < 0 ? draft.analysis.beside(met, own) : draft.analysis.beside(own, met)) > 0;
}

// Erasing one decoration can take away what held its neighbour, so the sweep repeats until a whole
// pass changes nothing. Each repeat has erased something, which bounds the loop. Row 0 is not
// checked.
void prune_ceiling_decorations(Draft& draft) {
    for (bool changed = true; std::exchange(changed, false);) {
        for_each_cell(spanning(1, kCeilingRows - 1, 0, draft.columns() - 1), [&](int row, int x) {
            if (draft.column(x).reserved || !draft.decoration(row, x)) return;
            if (side_is_held(draft, row, x, -1) && side_is_held(draft, row, x, 1)) return;
            // The decorations hanging below in the same column go too, as they would otherwise
            // float.
            for (; row < kCeilingRows && draft.decoration(row, x); ++row) draft.erase(row, x);
            changed = true;
        });
    }
}

/// A level that is mostly roofed is a cave, and so is its stage.
void continue_cave_ceiling(Draft& draft) {
    std::vector<int> roofed;
    for (int column = 0; column < draft.base.columns(); ++column) {
        if (draft.table().solid(draft.base.blocks.get(0, column))) roofed.push_back(column);
    }
    // Exactly half is not enough: of 100 columns, 51 must be roofed. This return also covers an
    // empty `roofed`, which would make the modulo below divide by zero.
    if (2 * std::ssize(roofed) <= draft.base.columns()) return;
    for (int x = 0; x < draft.columns(); ++x) {
        // Only roofed columns are cycled through, so the stage's ceiling has none of the base
        // level's openings. Reserved columns keep what was copied into them.
        if (!draft.column(x).reserved) copy_ceiling(draft, roofed[x % roofed.size()], x);
    }
    prune_ceiling_decorations(draft);
}

/// Money is worth nothing in the arena.
void take_out_money(Draft& draft) {
    int taken = 0;
    for (int& number : draft.cells.cells) {
        // The star box number counts as a box only when the base level has boxes. A box turns into
        // a question box and stays in place, while a bag leaves backdrop.
        const bool star_box = number == block::kStarBox && draft.analysis.has_boxes;
        if (!star_box && !draft.table().bag(number)) continue;
        number = star_box ? block::kQuestionBox : draft.backdrop();
        ++taken;
    }
    if (taken > 0 && kArenaBags.present()) {
        base::trace("arena %u (level %d): %d bags/star boxes taken out\n", draft.plan.seed, draft.base.level, taken);
    }
}

/// Lengthens a plant that ended up just above the ground with its own bottom blocks.
void grow_stems(Draft& draft, const Group& plant) {
    std::vector<Area> stems;
    for (const Cell cell : plant.cells) {
        if (cell.row != plant.bottom) continue;
        Area stem{cell.row + 1, cell.column, 0, 1};
        while (draft.empty(stem.top + stem.rows, stem.left)) ++stem.rows;
        // One bad stem calls off the whole plant. Nothing has been drawn yet, as all stems are
        // measured before the first is filled, so a plant is never lengthened on one side only.
        if (stem.rows > kLongestStem || !draft.analysis.is_ground(draft.cells.get(stem.top + stem.rows, stem.left)))
            return;
        stems.push_back(stem);
    }
    for (const Area stem : stems) draft.cells.fill(stem, draft.cells.get(plant.bottom, stem.left));
}

}  // namespace

void finish_terrain(Draft& draft) {
    const Plan& plan = draft.plan;
    if (plan.water() && !plan.arena) {
        open_water_surface(draft);
        // The shop comes after the surface is opened, or the fill would wipe the top rows of the
        // copied screen.
        place_lake_shop(draft);
    }
    // The wall goes up before the ceiling; copy_ceiling stops at cells that are taken, so it
    // leaves the wall alone.
    if (!plan.arena) close_last_column(draft);
    if (plan.outdoors()) continue_cave_ceiling(draft);
    if (plan.arena) take_out_money(draft);
    // Taken last, so that the mask sees the cells as the steps above left them.
    const Mask plants =
        mask_of(draft.cells, [&](int number) { return number != draft.backdrop() && !draft.table().solid(number); });
    for (const Group& plant : unsupported_groups(draft, plants)) grow_stems(draft, plant);
}

}  // namespace stagegen
