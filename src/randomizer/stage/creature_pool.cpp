/*
 * Collects creatures from the game's levels and decides whether one of them can stand, swim, fly
 * or leap at a given column of the stage. gather_pool records with each land creature how it
 * related to its surroundings: the floor of its column, a solid block under its feet, the hazard
 * it sat in. fit_creature uses those facts to work out a new height through leaper_y or
 * creature_y, and returns nothing when the place fails a test, so the caller can try another
 * column.
 */
#include "randomizer/stage/creature_pool.h"

namespace stagegen {
namespace {

const base::Switch kOnBoxOld{"VO_ON_BOX_OLD"};
const base::Switch kFlyInOld{"VO_FLY_IN_OLD"};

constexpr int kSafeColumns = 8;  ///< Around the hero's start.
constexpr int kLeaperSpacing = 80;
constexpr int kFooting = 2;  ///< Columns of ground on each side of a walker.

PoolCandidate land_candidate(const Level& level, const ObjectEntry& entry, int column) {
    PoolCandidate candidate{entry, stage_ground_row(level.blocks, level.table, column),
                            level.table.solid(level.blocks.get(foot_row(entry.y), column))};
    // Looks from the leaper's own row downwards for the first hazard. At y = 181 with the hazard
    // in row 11, whose top is at 176, the offset is 5; a leaper that hung above its hazard gets a
    // negative offset, which leaper_y refuses.
    for (int row = entry.y / kBlockPixels; entry.kind == kind::kLeaper && row < kRows; ++row) {
        if (!level.table.hazard(level.blocks.get(row, column))) continue;
        candidate.hazard_offset = entry.y - row * kBlockPixels;
        break;
    }
    return candidate;
}

std::vector<PoolCandidate> land_pool(const Draft& draft) {
    std::vector<PoolCandidate> pool;
    for (int column = kScreenColumns; column < draft.base.columns() - kScreenColumns; ++column) {
        for (const ObjectEntry& entry : draft.base.column_objects[column]) {
            // Kinds found on hanging pieces are left out, since they would be placed here with
            // nothing to cling to. hang_ceiling must have filled the set by now.
            if (draft.hanging_kinds[entry.kind] || not_for_pool(entry.kind)) continue;
            pool.push_back(land_candidate(draft.base, entry, column));
        }
    }
    return pool;
}

std::vector<PoolCandidate> water_pool(ByteSpan rom, int water_level) {
    std::vector<PoolCandidate> pool;
    for (const int source : {3, 5, 9}) {
        for (const int row : {0, 1}) {
            Level level;
            // A level that fails to unpack adds nothing to the pool, and the others still count.
            if (std::string ignored; !unpack_level(rom, source, level, ignored, row)) continue;
            for (Entries& entries : level.column_objects) {
                drop_unfit_water_kinds(entries, water_level, 0);
                // Only the entry is filled in. With the defaults for the rest, first_y neither
                // shifts the creature with the floor nor drops it to the ground, and creature_y
                // asks for no flat floor.
                for (const ObjectEntry& entry : entries) pool.push_back({entry});
            }
        }
    }
    return pool;
}

/// A leaper goes into the hazard of a pit, away from its edges and from other leapers.
std::optional<int> leaper_y(const Draft& draft, const PoolCandidate& candidate, int column, int x,
                            const Entries& others) {
    const auto is_close_leaper = [x](const ObjectEntry& other) {
        return other.kind == kind::kLeaper && std::abs(other.x - x) < kLeaperSpacing;
    };
    // Both neighbouring columns must be pits too, which keeps the leaper off the edges. `others`
    // holds one screen's creatures, so the spacing is not checked across a screen border.
    if (candidate.hazard_offset < 0 || !draft.column(column - 1).pit || !draft.column(column + 1).pit ||
        std::ranges::any_of(others, is_close_leaper)) {
        return std::nullopt;
    }
    int row = 1;
    while (draft.empty(row, column)) ++row;
    // Puts the leaper as deep in this hazard as it sat in its own: a surface in row 11 and an
    // offset of 5 give 181.
    const int y = row * kBlockPixels + candidate.hazard_offset;
    if (!draft.table().hazard(draft.cells.get(row, column)) || y > kLowestY) return std::nullopt;
    return y;
}

/// A creature keeps its height above the floor; a walker then drops to the ground.
int first_y(Draft& draft, const PoolCandidate& candidate, int column) {
    const int kind = candidate.entry.kind;
    const int floor = draft.column(column).floor;
    int y = candidate.entry.y;
    if (draft.plan.water() && is_fish_kind(kind) && floor >= 6) {
        // A fish gets a random row from 3 down to two above the floor: with the floor at row 10,
        // one of rows 3 to 8. Below a floor of 6 the draw would have too little range, so such
        // fish take the other branches.
        y = (draft.rng.below(floor - 4) + 3) * kBlockPixels;
    } else if (floor != kNoFloor && candidate.floor != kNoFloor) {
        // With its old floor at row 10 and this one at row 8, a creature moves up by two blocks.
        y += (floor - candidate.floor) * kBlockPixels;
    }
    // The drop ends past kLowestY when there is no ground below, and creature_y then rejects the
    // height.
    if (candidate.stands && !is_airborne_kind(kind)) {
        while (y <= kLowestY && !is_firm(draft, foot_row(y), column)) y += kBlockPixels;
    }
    return y;
}

bool has_room_for_body(const Draft& draft, int row, int x) {
    return draft.empty(row, x) || (!old_fill_rule() && draft.decoration(row, x) && !draft.ground.get(row, x));
}

bool has_flat_floor(const Draft& draft, int column) {
    const int floor = draft.column(column).floor;
    return all_cells({floor - 1, column - kFooting, 1, 2 * kFooting + 1}, [&](int row, int x) {
        const Column& beside = draft.column(x);
        return !beside.pit && beside.floor == floor && has_room_for_body(draft, row, x) &&
               !(old_fill_rule() && beside.reserved);
    });
}

/// A creature that stands on something needs it to be wide enough, and not to be punched away.
bool has_sound_footing(const Draft& draft, int kind, int row, int column) {
    // Nothing firm under the feet means that the creature swims or flies here, so there is no
    // footing to judge.
    if (!is_firm(draft, row, column)) return true;
    const int reach = is_hopper_kind(kind) ? 1 : kFooting;
    return all_cells({row, column - reach, 1, 2 * reach + 1}, [&](int, int x) {
        return is_firm(draft, row, x) && (kOnBoxOld.present() || !draft.table().breakable(draft.cells.get(row, x)));
    });
}

bool flies_clear(const Draft& draft, Pixel at) {
    constexpr int kQuarter = kBlockPixels / 2;
    // The body is taken as a box from 1 to 14 pixels into the block, so one that is aligned to the
    // grid does not touch the quarters next to it: x = 40 covers quarter columns 5 and 6, while x
    // = 44 covers 5 to 7.
    const Area quarters =
        spanning((at.y + 1) / kQuarter, (at.y + 14) / kQuarter, (at.x + 1) / kQuarter, (at.x + 14) / kQuarter);
    return !any_cell(quarters, [&](int row, int column) {
        const Cell cell{row / 2, column / 2};
        return draft.ground.get(cell) ||
               (draft.table().quarters(draft.cells.get(cell)) & quarter_bit(column * kQuarter, row * kQuarter));
    });
}

std::optional<int> creature_y(Draft& draft, const PoolCandidate& candidate, int column) {
    if (draft.column(column).pit) return std::nullopt;
    const ObjectEntry& source = candidate.entry;
    int y = first_y(draft, candidate, column);
    // The range test must come first, because the row for the room test is derived from y.
    if (!base::within(y, kHighestY, kLowestY) || !has_room_for_body(draft, y / kBlockPixels, column))
        return std::nullopt;

    const int fine_x = source.x % kBlockPixels;
    const auto firm = [&](int row, int x) { return is_firm(draft, row, x); };
    const bool hits_roof = is_hopper_kind(source.kind) && !kInsideOld.present() &&
                           any_cell(hop_area(y, column, column + (fine_x != 0)), firm);
    // Half a block of slack still counts as standing on the floor: with the floor at row 10, any y
    // from 136 on.
    const bool stood_on_floor =
        candidate.floor != kNoFloor && source.y + kBlockPixels >= candidate.floor * kBlockPixels - 8;
    if (hits_roof || (stood_on_floor && !has_flat_floor(draft, column)) ||
        !has_sound_footing(draft, source.kind, foot_row(y), column)) {
        return std::nullopt;
    }

    // The grass of Osvelt's island fills only the lower half of its block.
    const bool airborne = is_airborne_kind(source.kind);
    if (draft.plan.island_fix() && !kGrassOld.present() && (!airborne || kKindMixOld.present()) &&
        y % kBlockPixels == 0 && draft.ground.get(foot_row(y), column)) {
        y += kBlockPixels / 2;
    }
    // Tested last, on the final height, since the step for the grass may have moved y.
    if (airborne && !kFlyInOld.present() && !flies_clear(draft, {column * kBlockPixels + fine_x, y}))
        return std::nullopt;
    return y;
}

}  // namespace

std::vector<PoolCandidate> gather_pool(const Draft& draft, ByteSpan rom) {
    return draft.plan.water() ? water_pool(rom, draft.plan.water_level) : land_pool(draft);
}

std::optional<ObjectEntry> fit_creature(Draft& draft, const PoolCandidate& candidate, int column,
                                        const Entries& others) {
    if (column < kSafeColumns) return std::nullopt;
    const ObjectEntry& source = candidate.entry;
    const int x = column % kScreenColumns * kBlockPixels + source.x % kBlockPixels;
    // Under the old rule a leaper goes through creature_y like the rest, which turns down pits.
    const bool leaps = source.kind == kind::kLeaper && !old_fill_rule();
    const std::optional<int> y =
        leaps ? leaper_y(draft, candidate, column, x, others) : creature_y(draft, candidate, column);
    if (!y || object_near_point(others, x, *y)) return std::nullopt;
    return make_entry(source.kind, *y, x, source.parameter);
}

}  // namespace stagegen
