/*
 * Every frame, run_step compares the stage that the game's RAM names with the one in the working
 * image, swaps images when they differ, and at a level's start moves on or ends the run. A stage
 * comes from the recent ones, else from a background task, else from a build in place, and
 * installing one starts the build of the next. Stages count from 0, and the one numbered
 * record.length is the finale.
 */
#include "game/run.h"

#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "game/game.h"
#include "randomizer/schedule.h"

namespace game {
namespace {

const base::Switch kOldFlames{"VO_FLAME_SCROLL_OLD"};

// The flag tells stage 0 from no stage: stage 5 is kept as 0x85. The seven bits below it have room
// for the finale of the longest run, 120.
constexpr u8 kStageInstalled = 0x80;  // in ram::kRunStage
constexpr std::size_t kRecentStages = 3;

// ---- Building

bool has_ended(const Run::Task& task) {
    return task.result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Seed and length are compared too, since tasks of an earlier run may still be in the list.
auto find_task(Run& run, int stage) {
    return std::ranges::find_if(run.tasks, [&](const Run::Task& task) {
        return task.seed == run.record.seed && task.stage == stage && task.length == run.record.length;
    });
}

StagePointer find_recent(const Run& run, int stage) {
    const auto found = std::ranges::find_if(run.recent, [&](const StagePointer& made) {
        return made->seed == run.record.seed && made->stage == stage && made->count == run.record.length;
    });
    return found == run.recent.end() ? nullptr : *found;
}

void build_ahead(Game& game, int stage) {
    Run& run = game.run;
    const int length = run.record.length;
    // The finale is built ahead too: with a length of 12, stage 12 passes and 13 does not.
    if (stage > length || find_recent(run, stage) || find_task(run, stage) != run.tasks.end()) return;
    std::erase_if(run.tasks, has_ended);
    try {
        run.tasks.push_back(
            {run.record.seed, stage, length,
             std::async(std::launch::async, stagegen::make_stage, game.untouched_rom, run.record.seed, stage, length)});
    } catch (const std::system_error&) {
        // No thread is to be had. The stage is built in place when it is needed.
    }
}

/// Waits for the stage's task, or builds it in place. A failure is logged when it is first met.
StagePointer obtain_stage(Game& game, int stage) {
    Run& run = game.run;
    if (StagePointer made = find_recent(run, stage)) return made;

    StagePointer made;
    if (const auto task = find_task(run, stage); task != run.tasks.end()) {
        // This blocks until the task ends. A future gives its result only once, so the task is
        // dropped right after.
        made = task->result.get();
        run.tasks.erase(task);
    }
    // Null when there was no task. find_task does not compare the ROM, so a stage made from
    // another image is caught here and built again.
    if (!made || made->base_rom != game.untouched_rom) {
        made = stagegen::make_stage(game.untouched_rom, run.record.seed, stage, run.record.length);
    }
    if (!made->ok && stage == run.record.length) base::log("zanthor: the finale: %s", made->error.c_str());
    if (!made->ok && stage < run.record.length) base::log("zanthor: stage %d: %s", stage + 1, made->error.c_str());

    // The oldest goes first. Failed stages are kept as well, so they are neither built nor logged
    // again while they stay here.
    if (run.recent.size() == kRecentStages) run.recent.erase(run.recent.begin());
    run.recent.push_back(made);
    return made;
}

// ---- Installing

void choose_run_patches(Game& game, bool on) {
    on = on && game.runner != recomp::Runner::Interpreter;
    game.choose_patch(tss::Patch::ShaftCam, on);
    game.choose_patch(tss::Patch::BoatDive, on);
    game.choose_patch(tss::Patch::FlameScroll, on && !kOldFlames.present());
}

// With the stage at -1, follow_ram installs again as soon as RAM names one.
void remove_stage(Game& game) {
    game.replace_image(game.untouched_rom);
    game.run.stage = -1;
    game.run.facts = {};
}

/// Image and facts only. A finale that could not be built is played as the game's own last castle.
void put_stage(Game& game, const stagegen::StageMade& made) {
    game.replace_image(made.ok ? made.rom : game.untouched_rom);
    game.run.stage = made.stage;
    game.run.facts = made.ok ? made.info : stagegen::StageInfo{.level_slot = stagegen::kFinaleSlot};
    build_ahead(game, made.stage + 1);
}

/// Installs the first stage from `stage` on that can be built, and sends the game to it.
void enter_stage(Game& game, int stage) {
    Run& run = game.run;
    // A failed stage is passed over for the next. The search ends at the finale at the latest,
    // which put_stage accepts even when it failed.
    StagePointer made = obtain_stage(game, stage);
    while (!made->ok && stage < run.record.length) made = obtain_stage(game, ++stage);

    put_stage(game, *made);
    run.record.begun = 1;
    // RAM must name the stage just installed, or follow_ram would swap the image again on the next
    // frame.
    game.machine.ram_at(ram::kRunStage) = stage | kStageInstalled;
    game.machine.ram_at(ram::kLevel) = run.facts.level_slot;
    if (made->ok)
        base::log("zanthor: stage %d (seed %u): %s", stage + 1, run.record.seed, run.facts.description.c_str());
}

/// RAM is the truth about progress, because it travels with rewind and state files.
void follow_ram(Game& game) {
    const u8 mark = game.machine.ram_at(ram::kRunStage);
    // With a length of 12, 0x83 gives stage 3, 0x03 gives -1 for want of the flag, and 0xFF is
    // held to 12.
    const int stage = mark & kStageInstalled ? std::min<int>(mark & ~kStageInstalled, game.run.record.length) : -1;
    if (stage == game.run.stage) return;
    // Unlike enter_stage, this leaves RAM alone and does not pass over a failed stage.
    stage < 0 ? remove_stage(game) : put_stage(game, *obtain_stage(game, stage));
}

/// While the game shows the picture before a level, which is before it loads that level.
void at_level_start(Game& game) {
    const Run& run = game.run;
    if (run.stage < 0) {
        enter_stage(game, 0);
        game.machine.ram_at(ram::kLives) = base::to_bcd(run.record.lives);
    } else if (game.machine.ram_at(ram::kLevel) != run.facts.level_slot + 1) {
        // Only a level counter one past the stage's slot counts as a win. At any other value, such
        // as the same level begun again, the stage stays.
        return;
    } else if (run.stage < run.record.length) {
        enter_stage(game, run.stage + 1);
    } else {
        // end_run does not touch the timer, so the frames it has counted outlast the run.
        game.timer.state = RunTimer::kStopped;
        end_run(game);
    }
}

}  // namespace

void Game::start_run(u32 seed, bool reset_machine, const RunOptions& options) {
    if (in_arena()) leave_arena();
    end_run(*this);
    if (reset_machine) reset();
    // end_run clears this only if a run was on. A mark left here would make follow_ram install a
    // stage before the run has begun.
    machine.ram_at(ram::kRunStage) = 0;
    timer = {};
    run.record = {.on = 1,
                  .seed = seed,
                  .length = static_cast<u8>(std::clamp(options.run_length, 1, RunRecord::kLongest)),
                  .lives = static_cast<u8>(std::clamp(options.run_lives, 1, RunRecord::kMostLives)),
                  .interludes = options.run_interludes};
    choose_run_patches(*this, true);
    build_ahead(*this, 0);
}

void run_step(Game& game) {
    if (game.run.record.on) {
        const ram::Mode mode = ram::mode_of(game.machine.ram_at(ram::kGameState));
        // Back at the title, a begun run is over. A new run also passes the title, but has not
        // begun until enter_stage installs a stage.
        if (mode <= ram::Mode::Title && game.run.record.begun) {
            end_run(game);
        } else {
            // This comes first, so that at_level_start judges a win against the stage that RAM
            // names.
            follow_ram(game);
            if (mode == ram::Mode::LevelStart) at_level_start(game);
        }
    }
    HookState& hooks = game.patches.state;
    hooks.dive_screens = game.run.facts.boat_screens_less_one;
    hooks.dive_lists = stagegen::at_least_16(hooks.dive_screens + 1);
}

void restore_run(Game& game, const RunRecord& record) {
    Run& run = game.run;
    const bool same_stages = record.on && record.seed == run.record.seed && record.length == run.record.length;
    // Under another seed or length the same number means another stage, which follow_ram would
    // take for the installed one.
    if (run.stage >= 0 && !same_stages) remove_stage(game);
    run.record = record;
    choose_run_patches(game, record.on);
    if (record.on) follow_ram(game);
}

// Recent stages and tasks are kept, so a new run with the same seed and length can use them.
void end_run(Game& game) {
    if (!game.run.record.on) return;
    game.run.record = {};
    game.machine.ram_at(ram::kRunStage) = 0;
    remove_stage(game);
    choose_run_patches(game, false);
}

}  // namespace game
