/*
 * Fills the stage's screens with creatures, from left to right, and writes each screen's final
 * object list. take_census gathers the pool and the storm clouds already present; fill_screen then
 * starts from the objects kept on a screen and lets attempt_creature add more until the goal is
 * met or the attempts run out. The Census carries shares, clouds and unmet demand from one screen
 * to the next, while a Filling lasts for one screen. Lists that are already set stay as they are.
 */
#include "randomizer/stage/creature_pool.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

const base::Switch kStormStackOld{"VO_STORM_STACK_OLD"};
const base::Switch kPieceFeetOld{"VO_PIECE_FEET_OLD"};

constexpr int kMostOnScreen = 6;
constexpr int kMostOnTwoScreens = 10;
constexpr int kMostCarried = 6;
constexpr int kStormSpacing = 120;

/// What lasts from screen to screen.
struct Census {
    std::vector<PoolCandidate> pool;
    std::array<int, 256> in_pool{};  ///< By kind.
    std::array<int, 256> placed{};
    int total_placed = 0;
    std::vector<PlacedObject> storms;
    int carry = 0;  ///< Creatures that earlier screens had no room for.

    /// Whether the kind has had less than its share of the pool.
    bool owed(int kind) const { return std::ssize(pool) * placed[kind] < (total_placed + 1) * in_pool[kind]; }
};

/// The filling of one screen. A candidate is tried many times before another is, or kinds that are hard to place would
/// give way to those that fit anywhere.
struct Filling {
    Entries entries;
    int goal = 0;
    // Points into Census::pool, which must not change while screens are being filled.
    const PoolCandidate* current = nullptr;
    int uses = 0;
    KindSet exhausted;
};

Census take_census(const Draft& draft, ByteSpan rom) {
    Census census{gather_pool(draft, rom)};
    for (const PoolCandidate& candidate : census.pool) ++census.in_pool[candidate.entry.kind];
    for (int screen = 0; screen < draft.screens; ++screen) {
        const ObjectList& list = draft.lists[screen];
        // A screen without a list yet is read from its kept objects. Noting every cloud up front
        // keeps new ones away from those on later screens as well.
        for (const ObjectEntry& entry : list.empty() ? draft.kept[screen] : screen_entries(list)) {
            if (is_storm_kind(entry.kind)) census.storms.push_back(placed_object(screen, entry));
        }
    }
    return census;
}

int draw_target(Draft& draft, int carry) {
    if (draft.plan.arena) return 0;
    const int stage = std::max(draft.plan.stage, 0);
    const int most = std::min(stage / 2, 4) + (draft.plan.water() ? 4 : 3);
    const int least = std::min(stage / 4 + 2, most);
    // On land, stage 0 gives 2 or 3 creatures and stage 8 gives 4 to 7; water raises the upper
    // bound by one. The carry is added on top of the draw.
    return least + draft.rng.below(most - least + 1) + carry;
}

int screen_cap(const Draft& draft, int screen) {
    int cap = kMostOnScreen;
    for (const int neighbour : {screen - 1, screen + 1}) {
        if (!base::within(neighbour, 0, draft.screens - 1)) continue;
        // A neighbour with 6 creatures leaves room for 4 here. Lists of screens further on count
        // too if they are already set.
        cap = std::min<int>(cap, kMostOnTwoScreens - std::ssize(screen_entries(draft.lists[neighbour])));
    }
    return std::max(cap, 0);
}

/// Null when there is nothing left to try, for which the screen gives up one creature.
const PoolCandidate* next_candidate(Rng& rng, const Census& census, Filling& filling) {
    if (kKindMixOld.present()) return &rng.pick(census.pool);
    if (!filling.current) {
        const PoolCandidate& drawn = rng.pick(census.pool);
        // Drawing a kind that has already failed on this screen costs a place instead of a new
        // draw, so the kinds that fit easily don't take over its share.
        if (filling.exhausted[drawn.entry.kind]) return nullptr;
        filling.uses = 1;
        return filling.current = &drawn;
    }
    if (++filling.uses <= (old_fill_rule() ? 24 : 40)) return filling.current;

    const int old_kind = filling.current->entry.kind;
    if (!old_fill_rule()) filling.exhausted.set(old_kind);
    std::vector<const PoolCandidate*> owed;
    for (const PoolCandidate& candidate : census.pool) {
        const int kind = candidate.entry.kind;
        // Each owed creature enters once, so a kind that is common in the pool is also the
        // likelier replacement.
        if (kind != old_kind && !filling.exhausted[kind] && census.owed(kind)) owed.push_back(&candidate);
    }
    // `current` stays spent here. As nothing is placed in between, later calls end up here again
    // and the goal falls until the screen is done.
    if (owed.empty()) return nullptr;
    filling.uses = 1;
    return filling.current = rng.pick(owed);
}

/// Notes a storm cloud's place, unless it is too close to another's.
bool claim_sky(Census& census, PlacedObject storm) {
    const auto is_close = [&](PlacedObject other) {
        return std::abs(other.x - storm.x) < kStormSpacing && std::abs(other.y - storm.y) < kRows * kBlockPixels;
    };
    if (!kStormStackOld.present() && std::ranges::any_of(census.storms, is_close)) return false;
    census.storms.push_back(storm);
    return true;
}

void attempt_creature(Draft& draft, Census& census, int screen, Filling& filling) {
    const PoolCandidate* candidate = next_candidate(draft.rng, census, filling);
    if (!candidate) {
        --filling.goal;
        return;
    }
    // Leaves out the first and last column of the screen.
    const int column = screen * kScreenColumns + 1 + draft.rng.below(kScreenColumns - 2);
    const std::optional<ObjectEntry> entry = fit_creature(draft, *candidate, column, filling.entries);
    // claim_sky comes last because it records the cloud: a place that failed another test must not
    // be claimed. On failure `current` is kept, so the next attempt tries the same creature in
    // another column.
    if (!entry || (is_storm_kind(entry->kind) && !claim_sky(census, placed_object(screen, *entry)))) return;
    filling.entries.push_back(*entry);
    filling.current = nullptr;
    ++census.placed[entry->kind];
    ++census.total_placed;
}

void fill_screen(Draft& draft, Census& census, int screen) {
    const int target = draw_target(draft, census.carry);
    // Under the earlier rule, and in the arena, the target is the cap.
    const int cap = kScreenCapOld.present() || draft.plan.arena ? target : screen_cap(draft, screen);
    Filling filling{draft.kept[screen], std::min(target, cap)};
    // Only ever shortens the list, dropping kept objects from its end when there are more than the
    // cap allows.
    filling.entries.resize(std::min<std::size_t>(filling.entries.size(), cap));
    int attempts = kKindMixOld.present() ? 150 : old_fill_rule() ? 300 : 1000;
    while (!census.pool.empty() && std::ssize(filling.entries) < filling.goal && attempts-- > 0) {
        attempt_creature(draft, census, screen, filling);
    }
    draft.lists[screen] = make_list(filling.entries);
    // With a target of 7 and 4 creatures placed, 3 are passed on to the next screen's target.
    if (!old_fill_rule()) census.carry = std::clamp<int>(target - std::ssize(filling.entries), 0, kMostCarried);
}

}  // namespace

void place_creatures(Draft& draft, ByteSpan rom) {
    const int water_level = draft.plan.water_level;
    if (draft.plan.water()) {
        for (Entries& kept : draft.kept) drop_unfit_water_kinds(kept, water_level, water_level);
    }
    if (!draft.shop) draft.lists[0] = make_list();
    Census census = take_census(draft, rom);
    // One mask serves all screens, since placing creatures does not alter the cells.
    const Mask firm = standing_ground(draft.ground, draft.cells, draft.table(), draft.backdrop());
    for (int screen = 0; screen < draft.screens; ++screen) {
        if (!draft.lists[screen].empty()) continue;
        if (!draft.plan.arena && !draft.plan.water() && !kPieceFeetOld.present()) {
            // Must come before the filling, so that the objects dropped here make room for new
            // ones.
            drop_unsupported_objects(draft.kept[screen], screen, firm, draft.hanging_kinds);
        }
        fill_screen(draft, census, screen);
    }
}

}  // namespace stagegen
