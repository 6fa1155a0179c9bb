/*
 * Decides what a stage is by hashing the seed and stage number, each question with its own salt.
 * The questions form a chain: water comes first, shafts avoid water, and castles and leftward
 * stages need ground that is neither. A question may only ask those before it, or the calls would
 * never end. Land levels come from shuffled blocks and shaft looks from a replay of the earlier
 * shafts, while arena rounds read the remainder and bits of their own seed.
 */
#include "randomizer/schedule.h"

#include <array>

#include "base/switch.h"
#include "randomizer/rng.h"

namespace stagegen {
namespace {

const base::Switch kOsveltFirst{"VO_OSVELT_FIRST"};
const base::Switch kLeftward{"VO_LEFTWARD", base::Switch::each_time};
const base::Switch kBoat{"VO_BOAT", base::Switch::each_time};

constexpr std::array kLandLevels{2, 4, 6, 7, 8, 10, 15};
constexpr std::array kArenaLandLevels{2, 6, 7, 8, 10, 15};
constexpr std::array kWaterLevels{3, 5, 9};
constexpr std::array kVerticalLooks{1, 2, 6, 7, 8, 10, 15, 17};

constexpr int kCastleBlockStages = 12;

// One salt for each question, so that the answers are independent.
constexpr u64 kWaterSalt = kGoldenGamma;
constexpr u64 kVerticalSalt = 0x5851F42D4C957F2D;
constexpr u64 kCastleSalt = 0x2545F4914F6CDD1D;
constexpr u64 kLeftwardSalt = 0x1D8E4E27C47D124F;

// The seed fills the upper half and the stage the lower, so no two pairs share an input before the
// salt is added.
u64 stage_hash(u32 seed, int stage, u64 salt) { return mix64((u64{seed} << 32 | static_cast<u32>(stage)) + salt); }

/// The verdict on `stage` of a scan from `first` in which a stage is chosen when `wants` it and the one before was not.
/// Only the unbroken run of wanting stages that ends here matters: every second one of it is chosen.
template <class Wants>
bool chosen_never_twice_running(int first, int stage, Wants wants) {
    // If stages 5, 6 and 7 want it and 4 does not, the runs are 1, 2 and 3 long, so 5 and 7 are
    // chosen. A stage before `first` has a run of 0 and is never chosen.
    int run = 0;
    while (stage - run >= first && wants(stage - run)) ++run;
    return run % 2 == 1;
}

bool is_level_ground(u32 seed, int stage) { return water_level(seed, stage) == 0 && !vertical_schedule(seed, stage); }

/// The castle of the block that begins at `first`, or -1.
int castle_of_block(u32 seed, int first) {
    struct Search {
        int reach;
        bool calm_neighbours;
    };
    const int centre = 4 + static_cast<int>(stage_hash(seed, first, kCastleSalt) % 3);
    // The search prefers a place within 3 of the centre with level ground on both sides, then
    // drops that wish, then widens. With the centre at 4, 5 or 6, a reach of 7 covers all twelve
    // places, so -1 means that no stage of the block qualifies.
    for (const Search search : {Search{3, true}, Search{3, false}, Search{7, false}}) {
        for (int offset = 0; offset <= search.reach; ++offset) {
            for (const int place : {centre + offset, centre - offset}) {
                const int stage = first + place;
                // The castle must stay in its own block, because is_castle_stage searches only the
                // block that holds the stage.
                if (place < 0 || place >= kCastleBlockStages || stage <= 1 || !is_level_ground(seed, stage)) continue;
                if (!search.calm_neighbours) return stage;
                if (is_level_ground(seed, stage - 1) && is_level_ground(seed, stage + 1)) return stage;
            }
        }
    }
    return -1;
}

int level_in_turn(u32 seed, int item, std::span<const int> levels) {
    // With seven levels, item 9 is entry 2 of block 1.
    const int count = static_cast<int>(levels.size());
    if (item % count < 0) item = 0;  // a negative item lies in the table only as a whole block before the first
    return shuffle_levels(seed, item / count, levels)[item % count];
}

/// Levels 1 and 2 count as one look.
std::vector<int> looks_other_than(const std::vector<int>& nearby, const std::vector<int>& used) {
    std::vector<int> looks;
    for (const int look : kVerticalLooks) {
        const auto same = [look](int level) { return level == look || (level <= 2 && look <= 2); };
        if (std::ranges::none_of(nearby, same) && std::ranges::none_of(used, same)) looks.push_back(look);
    }
    return looks;
}

int choose_look(u32 seed, int stage, std::vector<int>& used) {
    std::vector<int> nearby;
    // Water stages and other shafts wear none of these looks as land, so only level ground within
    // two stages counts.
    for (const int other : {stage - 2, stage - 1, stage + 1, stage + 2}) {
        if (other < 0 || !is_level_ground(seed, other)) continue;
        nearby.push_back(is_castle_stage(seed, other) ? kCastleSlot : land_level(seed, other));
    }
    std::vector<int> looks = looks_other_than(nearby, used);
    // Once every look is used or nearby, the history starts afresh and only the neighbours still
    // count.
    if (looks.empty()) {
        used.clear();
        looks = looks_other_than(nearby, used);  // four neighbours cannot rule out all eight
    }
    u32 hash = (static_cast<u32>(stage) * 0xC2B2AE3D + 0x52E2C3AB) ^ seed * 0x85EBCA77;
    // Brings high bits down into the low ones before the remainder is taken.
    hash ^= hash >> 15;
    used.push_back(looks[hash % looks.size()]);
    return used.back();
}

}  // namespace

int water_level(u32 seed, int stage) {
    const auto wants_water = [seed](int i) { return (stage_hash(seed, i, kWaterSalt) & 3) == 0; };
    if (!chosen_never_twice_running(2, stage, wants_water)) return 0;
    // The two lowest bits are 0 for every stage chosen here, so the level is picked with higher
    // ones. Half of the water stages get kBoatLevel outright, and a third of the rest draw it from
    // the table.
    const u64 hash = stage_hash(seed, stage, kWaterSalt);
    return hash & 0x100000 ? kBoatLevel : kWaterLevels[(hash >> 8) % kWaterLevels.size()];
}

bool vertical_schedule(u32 seed, int stage) {
    return chosen_never_twice_running(
        1, stage, [seed](int i) { return stage_hash(seed, i, kVerticalSalt) % 5 == 0 && water_level(seed, i) == 0; });
}

bool is_vertical_stage(u32 seed, int stage) { return stage > 0 && vertical_schedule(seed, stage); }

bool is_castle_stage(u32 seed, int stage) {
    // Stage 17 belongs to the block that begins at 17 - 5 = 12.
    return stage > 1 && castle_of_block(seed, stage - stage % kCastleBlockStages) == stage;
}

bool is_leftward_stage(u32 seed, int stage) {
    constexpr int kOneWayLevel = 7;
    if (stage < 1 || !is_level_ground(seed, stage) || land_level(seed, stage) == kOneWayLevel) return false;
    // With the switch present this holds for castle stages too; stage_level asks about castles
    // first.
    if (kLeftward.present()) return true;
    return stage > 1 && !is_castle_stage(seed, stage) && stage_hash(seed, stage, kLeftwardSalt) % 6 == 0;
}

bool is_boat_stage(u32 seed, int stage) {
    if (water_level(seed, stage) != kBoatLevel) return false;
    // Either of two bits is enough, so about three in four stages on the boat level are boat
    // stages.
    return kBoat.present() ? kBoat.nonzero() : (stage_hash(seed, stage, kWaterSalt) & 0x600000) != 0;
}

std::vector<int> shuffle_levels(u32 seed, int block, std::span<const int> levels) {
    std::vector<int> order;
    // Each order depends on the adjusted one before it, so block 3 replays blocks 0 to 2. A
    // negative block starts with itself and has nothing to avoid.
    for (int current = std::min(block, 0); current <= block; ++current) {
        const std::vector<int> before = std::exchange(order, {levels.begin(), levels.end()});
        Rng{seed * kGoldenGamma + static_cast<u64>(current) + 1}.shuffle(order);
        if (before.size() <= 2) continue;
        const auto recent = [&](int level) { return level == before.back() || level == before[before.size() - 2]; };
        for (const int position : {0, 1}) {
            // After a block that ends in 8, 15, the order 15, 2, 8, 4, 6, 7, 10 has 15 too early.
            // The search from the third entry passes over 8 and finds 4, which gives 4, 2, 8, 15,
            // 6, 7, 10.
            const auto fresh = std::find_if_not(order.begin() + 2, order.end(), recent);
            if (recent(order[position]) && fresh != order.end()) std::swap(order[position], *fresh);
        }
    }
    return order;
}

int land_level(u32 seed, int stage) {
    return stage == 0 && kOsveltFirst.nonzero() ? kIslandLevel : level_in_turn(seed, stage, kLandLevels);
}

int arena_land_level(u32 seed, int item) { return level_in_turn(seed, item, kArenaLandLevels); }

int arena_castle_level(u32 round_seed) {
    // Seed 2 gives kCastleSlot and seed 6 kFinaleSlot.
    if (round_seed % 4 != 2) return 0;
    return round_seed & 4 ? kFinaleSlot : kCastleSlot;
}

int arena_water_level(u32 round_seed) {
    // Seed 7 leaves 3, and 7 / 4 = 1 picks level 5.
    return round_seed % 4 == 3 ? kWaterLevels[round_seed / 4 % kWaterLevels.size()] : 0;
}

int arena_level(u32 round_seed) {
    if (const int castle = arena_castle_level(round_seed)) return castle;
    if (const int water = arena_water_level(round_seed)) return water;
    // The item runs from 0 to 6 but there are six levels, so item 6 is the first entry of block 1.
    return arena_land_level(round_seed, static_cast<int>(round_seed % 7));
}

int vertical_look(u32 seed, int stage) {
    std::vector<int> used;
    int look = kShaftSlot;
    // Which looks are used up depends on every earlier shaft, so they are all chosen again in
    // order. For a stage that is no shaft the answer is the last shaft's look, or kShaftSlot
    // before the first.
    for (int earlier = 1; earlier <= stage; ++earlier) {
        if (vertical_schedule(seed, earlier)) look = choose_look(seed, earlier, used);
    }
    return look;
}

int stage_level(u32 seed, int stage) {
    if (const int water = water_level(seed, stage)) return water;
    if (is_vertical_stage(seed, stage)) return kShaftSlot;
    if (is_castle_stage(seed, stage)) return kCastleSlot;
    return is_leftward_stage(seed, stage) ? kLeftwardSlot : land_level(seed, stage);
}

}  // namespace stagegen
