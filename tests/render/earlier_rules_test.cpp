// The earlier rules of the picture, each on a level of the test cartridge whose way through meets it.
#include <gtest/gtest.h>

#include <map>

#include "base/fnv.h"
#include "base/switch.h"
#include "render/builder.h"
#include "support/picture_stream.h"
#include "support/player.h"
#include "support/route.h"
#include "support/sample_art.h"

namespace test {
namespace {

using namespace render;

/// A level's start and the way through it, found once.
struct Level {
    std::unique_ptr<tss::Machine> start;
    Bytes route;
    ArtPack art;
};

const Level& level(int number) {
    static std::map<int, Level> levels;
    Level& found = levels[number];
    if (!found.start) {
        found.start = playing_level(number);
        EXPECT_TRUE(found.start) << "level " << number;
        if (!found.start) return found;
        found.start->quiet = false;  // for the console's own picture
        found.route = find_route(*found.start).value_or(Bytes{});
        EXPECT_FALSE(found.route.empty()) << "level " << number;
        found.art = sample_art(*found.start);
    }
    return found;
}

/// A hash of each picture on the way through, plain and with art, of what it shows and how its sprites move.
std::vector<u64> play_through(const Level& level) {
    const auto machine = std::make_unique<tss::Machine>(*level.start);
    PictureStream plain, with_art;
    BuildJob art_job;
    art_job.inputs.art = &level.art;
    std::vector<u64> pictures;
    for (const u8 pads : level.route) {
        hold(*machine, pads);
        for (PictureStream* stream : {&plain, &with_art}) {
            const Frame& frame = stream->run_job(*machine, stream == &plain ? BuildJob{} : art_job);
            u64 hash = base::kFnvBasis;
            for (const u32 word : frame.canvas) hash = base::fnv1a_step(hash, word);
            for (const u64 digest : sprite_digest(frame.sprites)) hash = base::fnv1a_step(hash, digest);
            pictures.push_back(hash);
        }
    }
    return pictures;
}

TEST(EarlierRules, EachStillBuildsTheWayThroughALevelThatMeetsIt) {
    // Those that change nothing meet their rule on the way, but draw the same pictures under it.
    const struct {
        const char* name;
        int level;
        bool changes;  ///< some picture of that way through, plain or with art
    } rules[]{
        {"VO_CHAIN_LEND_OLD", 1, true},     {"VO_CRASH_AFRESH_OLD", 1, false}, {"VO_DIVE_ROW_OLD", 1, false},
        {"VO_INBLOCK_STILL_OLD", 1, false}, {"VO_INVINC_FLASH_OLD", 1, false}, {"VO_LAVA_EDGE_OLD", 1, true},
        {"VO_LAVA_SIDE_OLD", 1, false},     {"VO_OCTO_ARRIVE_OLD", 1, false},  {"VO_WALL_EDGE_OLD", 1, true},
        {"VO_WAVE_TOPS_OLD", 1, true},      {"VO_BOX_OLD", 2, true},           {"VO_LAVA_FRAME_OLD", 3, false},
        {"VO_FLAME_START_OLD", 4, false},   {"VO_ROOM_ABOVE_OLD", 11, true},   {"VO_GK_BANDS_OLD", 16, true},
        {"VO_GK_BOIL_BAND_OLD", 16, false}, {"VO_GK_DEPTH_OLD", 16, false},    {"VO_GK_GAP_OLD", 16, false},
        {"VO_GK_NIGHT8_OLD", 16, false},    {"VO_GK_PIT_LAKE_OLD", 16, false}, {"VO_GK_SPIKES_OLD", 16, true},
        {"VO_GK_WATER_OLD", 16, true},
    };
    std::map<int, std::vector<u64>> present;
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.name);
        if (!present.contains(rule.level)) present[rule.level] = play_through(level(rule.level));
        const base::SwitchOverride old_rule{rule.name};
        const std::vector<u64> earlier = play_through(level(rule.level));
        ASSERT_EQ(earlier.size(), present[rule.level].size());
        std::size_t changed = 0;
        for (std::size_t at = 0; at < earlier.size(); ++at) changed += earlier[at] != present[rule.level][at];
        EXPECT_EQ(changed > 0, rule.changes) << changed << " of " << earlier.size() << " pictures differ";
    }
}

}  // namespace
}  // namespace test
