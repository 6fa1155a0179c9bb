/*
 * Chooses a generator for a stage request and runs it on a ROM image. Arena levels, water stages
 * and whatever the other tests leave over are rebuilt from one of the game's levels; the rest go
 * to the shaft or the castle generator. The rebuilding path takes the level apart once, lays a new
 * draft for each build until one passes the walk, and writes that one. `make_stage` wraps this
 * with its own copy of the inputs, for use as a task.
 */
#include "randomizer/build_stage.h"

#include "base/strings.h"
#include "randomizer/castle/castle.h"
#include "randomizer/level/addresses.h"
#include "randomizer/schedule.h"
#include "randomizer/shaft/shaft.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

const base::Switch kCastleRow{"VO_CASTLE_ROW", base::Switch::each_time};
const base::Switch kCastleStage{"VO_CASTLE_STAGE", base::Switch::each_time};

enum class Generator { BaseLevel, Shaft, Castle, Finale };

// The order of the tests matters. An arena's `stage` is just its seed modulo 7, so it must be
// settled before the schedule is asked; a stage with water never becomes a shaft or castle; and
// `kCastleStage` turns into castles only the stages that every earlier test let through.
Generator generator_for(const StageRequest& request) {
    if (request.arena) return Generator::BaseLevel;
    if (request.finale) return kCastleRow.present() ? Generator::BaseLevel : Generator::Finale;
    if (request.water_level != 0) return Generator::BaseLevel;
    if (is_vertical_stage(request.seed, request.stage)) return Generator::Shaft;
    const bool castle = is_castle_stage(request.seed, request.stage) || kCastleStage.present();
    return castle ? Generator::Castle : Generator::BaseLevel;
}

void lay_run_stage(Draft& draft) {
    lay_profile(draft);
    mark_ground(draft);
    fill_gaps(draft);
    fill_blocks(draft);
    hang_ceiling(draft);
    place_ground_features(draft);
    place_prizes(draft);
}

void lay_arena_level(Draft& draft) {
    lay_arena_island(draft);
    mark_ground(draft);
    fill_gaps(draft);
    vary_arena_island(draft);
    fill_blocks(draft);
    place_arena_fixtures(draft);
    fix_arena_flow(draft);
}

/// Builds of one stage before it is given up. A build that leaves the hero stopped or trapped is thrown away.
constexpr int kMostBuilds = 8;

/// The generator of a stage's build. The first build's is the stage's own; each further one is set apart from it
/// by the number of the build alone, so a seed gives the same run everywhere.
Rng build_rng(const StageRequest& request, int build) {
    // Shift binds tighter than xor, so the state is the stage's product xor the seed shifted by
    // 20: seed 1, stage 0 gives 0x100000. The seed is widened first, so its high bits survive the
    // shift.
    const u64 state = static_cast<u64>(request.stage) * 0x2545F4914F6CDD1D ^ static_cast<u64>(request.seed) << 20;
    return {build == 0 ? state : state ^ mix64(static_cast<u64>(build) * kGoldenGamma)};
}

/// The passes of one build, up to the writing. False when the hero cannot get through the result.
bool lay_stage(Draft& draft, const Bytes& rom) {
    frame_stage(draft);
    (draft.plan.arena ? lay_arena_level : lay_run_stage)(draft);
    hang_loose_clusters(draft);
    place_creatures(draft, rom);
    finish_terrain(draft);
    carve_passage(draft);
    cap_platforms(draft);
    // The walk is mended before the objects settle and the last passes run; a false result skips
    // all of that, as the draft is going to be discarded.
    if (!mend_walk(draft)) return false;
    settle_objects(draft);
    if (draft.plan.wants_facts) check_stage(draft);
    run_last_passes(draft);
    fix_walkers(draft);
    return true;
}

/// Takes one of the game's levels apart and builds a new one of its blocks, scenery and creatures.
bool build_from_base_level(Bytes& rom, const StageRequest& request, StageInfo* info, std::string& error) {
    Draft taken_apart{make_plan(request), build_rng(request, 0)};
    taken_apart.plan.wants_facts = info != nullptr;
    const Plan& plan = taken_apart.plan;
    if (!unpack_level(rom, plan.base_level, taken_apart.base, error, plan.base_row) ||
        !analyse_level(taken_apart.base, {plan.arena, plan.water_level, plan.island_fix()}, taken_apart.analysis,
                       error)) {
        return false;
    }
    taken_apart.hero_start = level_start(rom, plan.base_level);

    for (int build = 0; build < kMostBuilds; ++build) {
        // Each build starts from a copy of the analysed level, and `lay_stage` sees the image as
        // const. `write_stage` is the first call here that may change the image, and its failure
        // ends the search instead of starting another build.
        Draft draft = taken_apart;
        draft.rng = build_rng(request, build);
        if (!lay_stage(draft, rom)) continue;
        if (!write_stage(draft, rom, error)) return false;
        describe_stage(draft);
        if (info) *info = std::move(draft.facts);
        return true;
    }
    error = base::format("the stage's way stays blocked after %d builds", kMostBuilds);
    return false;
}

}  // namespace

StageRequest run_stage_request(u32 seed, int stage, int count) {
    // Stages count from 0: with `count` 8, stages 0 to 7 are ordinary and 8 or above is the
    // finale, which takes water level 0 whatever the schedule says.
    const bool finale = stage >= count;
    return {.seed = seed, .stage = stage, .water_level = finale ? 0 : water_level(seed, stage), .finale = finale};
}

StageRequest arena_request(u32 round_seed, bool narrow) {
    return {.seed = round_seed, .stage = static_cast<int>(round_seed % 7), .arena = true, .narrow = narrow};
}

bool build_stage(Bytes& rom, const StageRequest& request, StageInfo* info, std::string& error) {
    if (std::ssize(rom) < kSmallestImage) {
        error = "the ROM image has no room past 128 KB";
        return false;
    }
    switch (generator_for(request)) {
        case Generator::BaseLevel: return build_from_base_level(rom, request, info, error);
        case Generator::Shaft: return build_vertical_stage(rom, request.seed, request.stage, info, &error);
        case Generator::Castle: return build_castle(rom, request.seed, request.stage, info, error, kCastleSlot);
        case Generator::Finale: return build_castle(rom, request.seed, request.stage, info, error, kFinaleSlot);
    }
    return false;
}

std::shared_ptr<const StageMade> make_stage(Bytes base_rom, u32 seed, int stage, int count) {
    auto made = std::make_shared<StageMade>(StageMade{seed, stage, count, std::move(base_rom)});
    // The build changes `rom`, so it gets a copy and `base_rom` keeps the image that the stage was
    // made from.
    made->rom = made->base_rom;
    const StageRequest request = run_stage_request(seed, stage, count);
    made->ok = build_stage(made->rom, request, &made->info, made->error);
    if (made->ok && request.finale) {
        made->info.description =
            "the finale, Grumok's Castle's rooms: " + made->info.description + ", Grumok the Great at its end";
    }
    return made;
}

}  // namespace stagegen
