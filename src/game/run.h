// The randomizer run's driver: it installs each generated stage as the game reaches it.
#pragma once

#include <future>
#include <vector>

#include "randomizer/build_stage.h"

namespace game {

struct Game;

struct RunOptions {
    int run_length = 12;
    bool run_interludes = false;
    int run_lives = 3;
};

/// What states and rewind entries keep of a run. Which stage it is at, the game's RAM tells.
struct RunRecord {
    static constexpr int kLongest = 120;
    static constexpr int kMostLives = 9;

    u8 on = 0;
    u8 begun = 0;  ///< a stage has been installed
    u32 seed = 0;
    u8 length = 12;  ///< stages before the finale
    u8 lives = 3;
    u8 interludes = 0;
};

using StagePointer = std::shared_ptr<const stagegen::StageMade>;

struct Run {
    RunRecord record;
    int stage = -1;  ///< the one in the working image; -1 for none
    stagegen::StageInfo facts;

    /// Stages are built one ahead, on a task.
    struct Task {
        u32 seed = 0;
        int stage = 0, length = 0;
        std::future<StagePointer> result;
    };
    std::vector<Task> tasks;           ///< those no longer wanted stay until they end, since dropping one would block
    std::vector<StagePointer> recent;  ///< so that a rewind across a stage's start does not stall
};

/// Before each frame: keeps the working image on the stage that RAM names, and moves on when one is won.
void run_step(Game& game);

/// Brings the image, the facts and the patches in step with a run record that came from a state or a rewind entry.
void restore_run(Game& game, const RunRecord& record);

/// Puts the untouched image back. Does nothing outside a run.
void end_run(Game& game);

}  // namespace game
