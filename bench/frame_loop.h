// Frames played as the program's main loop plays them.
#pragma once

#include <chrono>

#include "game/build_worker.h"
#include "game/game.h"

namespace bench {

/// Each frame is the game record's frame step, with the console's picture and sound, followed by what the main loop
/// does with it: the sound taken, and the picture's job handed to a builder on a core of its own. The builder's time
/// is the build benchmarks' and is left out: it finishes before the next frame.
class FrameLoop {
public:
    explicit FrameLoop(game::Game& game) : game_(game) {
        game.build_in_step = false;
        game.view_width = render::kCanvasWidth;
        game.inputs.widescreen = true;
        game.machine.quiet = false;
    }

    /// Plays a frame and gives the seconds of its frame step.
    double step(u8 pad1, u8 pad2 = 0) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        game_.step_frame(pad1, pad2, false);
        const Clock::time_point stepped = Clock::now();
        game_.machine.samples.clear();
        game_.keep_edits();
        game_.refresh_inputs();
        worker_.submit(game_);
        handover_ += std::chrono::duration<double>(Clock::now() - stepped).count();
        ++frames_;
        worker_.wait_idle();
        return std::chrono::duration<double>(stepped - start).count();
    }

    /// The mean seconds of a frame's hand-over to the builder, since the first frame.
    double handover() const { return frames_ ? handover_ / frames_ : 0; }

private:
    game::Game& game_;
    game::BuildWorker worker_;
    double handover_ = 0;
    int frames_ = 0;
};

}  // namespace bench
