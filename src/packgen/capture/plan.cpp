/*
 * Writes the script of each run as spans of frames: pad input, RAM bytes to set and the frames to
 * capture. Every run shares the opening inputs, which end at frame 604, and adds its own from 640
 * on. Levels come first in the plan, then the shop, the tablet and the items.
 */
#include "packgen/capture/plan.h"

#include "core/machine.h"
#include "core/ram_map.h"

namespace packgen {
namespace {

using namespace tss::pad;

constexpr int kLevels = 17;
constexpr int kLevelFrames = 2001;

/// The hero's items, one byte each. Owning the tablet lets the pause show its close-up.
constexpr int kItemCount = 10;
// The ninth of the item bytes, counted from 0.
constexpr u16 kTablet = ram::kItemsOwned + 8;

/// Past the title and the choice of players, and into the game.
std::vector<PadSpan> opening() { return {{200, 5, kButton1}, {400, 5, kButton1}, {600, 5, kButton2}}; }

/// Runs right, jumping often and punching now and then, and captures every 20 frames.
LevelRun level_run(int level) {
    // Frames count from 0, so 2001 of them include the last capture at frame 2000. The captures
    // from 240 in steps of 20 make 89 a level.
    LevelRun run{
        .name = "l" + std::to_string(level), .level = level, .frames = kLevelFrames, .inputs = opening(), .map = true};
    for (int frame = 240; frame <= 2000; frame += 20) run.captures.push_back(frame);
    // The span reaches to frame 2039, past the end of the run, so right is held until the run is
    // over.
    run.inputs.push_back({640, 1400, kRight});
    for (int frame = 660; frame <= 1992; frame += 12) run.inputs.push_back({frame, 3, kButton1});
    for (int frame = 680; frame <= 1985; frame += 45) run.inputs.push_back({frame, 14, kButton2});
    return run;
}

}  // namespace

std::vector<LevelRun> plan_runs() {
    std::vector<LevelRun> plan;
    for (int level = 1; level <= kLevels; ++level) plan.push_back(level_run(level));

    LevelRun shop{
        .name = "shop", .level = 10, .frames = 1000, .captures = {800, 850, 900, 950, 999}, .inputs = opening()};
    shop.inputs.push_back({640, 40, kRight});
    shop.inputs.push_back({700, 300, kUp});
    plan.push_back(shop);

    // The order in time matters: the item is set at frame 700, the pause follows at 800, and only
    // then do right and button 1 lead to the capture at 950.
    LevelRun tablet{.name = "tablet",
                    .level = 1,
                    .frames = 951,
                    .captures = {950},
                    .inputs = opening(),
                    .pokes = {{700, 1, kTablet, 1}}};
    tablet.inputs.push_back({800, 1, 0, 1});
    tablet.inputs.push_back({850, 22, kRight});
    tablet.inputs.push_back({900, 3, kButton1});
    plan.push_back(tablet);

    LevelRun items{.name = "items", .level = 1, .frames = 901, .captures = {900}, .inputs = opening()};
    items.inputs.push_back({800, 1, 0, 1});
    // All ten items are set at frame 700, before the pause at 800, so the screen captured at 900
    // can show them owned.
    for (int item = 0; item < kItemCount; ++item) items.pokes.push_back({700, 1, u16(ram::kItemsOwned + item), 1});
    plan.push_back(items);
    return plan;
}

// For the plan above this is 17 * 2001 + 1000 + 951 + 901 = 36869.
int planned_frames(const std::vector<LevelRun>& plan) {
    int frames = 0;
    for (const LevelRun& run : plan) frames += run.frames;
    return frames;
}

}  // namespace packgen
