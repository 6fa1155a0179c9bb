// Many seeds, one stage of each, across every kind of stage: what fails to build, and what the verifier passes.
// SWEEP_FIRST_SEED and SWEEP_SEEDS set another range of seeds than the usual one, to measure a larger sweep.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "base/strings.h"
#include "fixtures.h"
#include "randomizer/level/kinds.h"
#include "randomizer/schedule.h"
#include "randomizer/verify/written_stage.h"

using namespace stagegen;

namespace {

constexpr u32 kSeeds = 1200;
constexpr int kLength = 11;  ///< So that the seeds' stages 0 to 10 are the run's, and stage 11 its finale.

/// A number from the environment, or `usual` when it names none.
u32 setting(const char* name, u32 usual) {
    const char* text = std::getenv(name);
    return text && *text ? static_cast<u32>(std::strtoul(text, nullptr, 10)) : usual;
}

struct KindTally {
    int built = 0;
    int failed_builds = 0;
    int passed = 0;
    int warned = 0;
    int tight = 0;
    std::string failing_seeds;  ///< The first few that the verifier fails.
};

/// The creatures on a written screen: everything but the end.
int creatures_on(const WrittenScreen& screen) {
    int count = 0;
    for (const ObjectEntry& entry : screen_entries(screen.list)) {
        count += entry.kind != kind::kRiceBall && entry.kind != kind::kGrumok;
    }
    return count;
}

}  // namespace

TEST(Sweep, EveryKindOfStageBuildsAndTheVerifierPassesTheCastles) {
    std::map<std::string, KindTally> kinds;
    std::map<std::string, int> build_errors;
    int middles = 0;
    int empty_middles = 0;
    std::string empty_middle_stages;
    const u32 first_seed = setting("SWEEP_FIRST_SEED", 0);
    const u32 end_seed = first_seed + setting("SWEEP_SEEDS", kSeeds);
    for (u32 seed = first_seed; seed < end_seed; ++seed) {
        const int stage = static_cast<int>(seed % (kLength + 1));
        SCOPED_TRACE(testing::Message() << "seed " << seed << " stage " << stage);
        const test::Built built = test::build(run_stage_request(seed, stage, kLength));
        if (!built.ok) {
            EXPECT_FALSE(built.error.empty());
            ++build_errors[built.error];
            continue;
        }
        const StageCheck check = verify_stage(built.rom, built.info);
        ASSERT_FALSE(check.kind_name.empty()) << check.problems;
        KindTally& tally = kinds[check.kind_name];
        ++tally.built;
        tally.passed += check.ok;
        tally.warned += check.warned;
        tally.tight += check.tight;
        if (!check.ok && std::ranges::count(tally.failing_seeds, '\n') < 8) {
            tally.failing_seeds += base::format("\n    %u/%d: %s", seed, stage, check.problems.c_str());
        }
        // A land stage that the builder wrote can be crossed, and holds no pit that the hero cannot leave.
        if (check.kind_name == "land") {
            EXPECT_TRUE(check.ok) << check.problems;
        }

        const bool from_base_level =
            !is_vertical_stage(seed, stage) && !is_castle_stage(seed, stage) && stage < kLength;
        if (!from_base_level) {
            EXPECT_TRUE(check.ok) << check.kind_name << ": " << check.problems;
            continue;
        }
        if (stage == 0) {
            EXPECT_TRUE(base::within(built.info.screens, 12, 17)) << built.info.screens;
        }
        if (stage >= 8) {
            EXPECT_TRUE(base::within(built.info.screens, 16, 21)) << built.info.screens;
        }

        WrittenStage written;
        std::string problems;
        ASSERT_TRUE(read_written_stage(built.rom, built.info, written, problems)) << problems;
        for (std::size_t screen = 1; screen + 1 < written.screens.size(); ++screen) {
            ++middles;
            if (creatures_on(written.screens[screen]) > 0) continue;
            ++empty_middles;
            if (empty_middles <= 8) empty_middle_stages += base::format(" %u/%d:%zu", seed, stage, screen);
        }
    }

    std::printf("%-9s %6s %7s %7s %7s %6s  verifier fails (seed/stage)\n", "kind", "built", "passed", "share", "warned",
                "tight");
    for (const auto& [name, tally] : kinds) {
        std::printf("%-9s %6d %7d %6.1f%% %7d %6d %s\n", name.c_str(), tally.built, tally.passed,
                    100.0 * tally.passed / tally.built, tally.warned, tally.tight, tally.failing_seeds.c_str());
    }
    for (const auto& [error, count] : build_errors) std::printf("failed build, %d times: %s\n", count, error.c_str());
    std::printf("middle screens without creatures: %d of %d:%s\n", empty_middles, middles, empty_middle_stages.c_str());

    std::set<std::string> names;
    for (const auto& [name, tally] : kinds) names.insert(name);
    EXPECT_EQ(names,
              (std::set<std::string>{"boat", "castle", "finale", "flown", "land", "leftward", "shaft", "water"}));
    EXPECT_TRUE(build_errors.empty());
    // A screen too rugged for any of the pool's kinds stays empty, and passes its creatures on to the next one.
    EXPECT_LE(empty_middles * 20, middles);
}
