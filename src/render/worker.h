// Builds pictures on a second core while the main thread goes on with the game.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/machine.h"
#include "render/picture_stream.h"

namespace render {

/// Only the thread that made it may call it.
class BuildWorker {
public:
    struct Timing {
        double total_ms = 0, max_ms = 0, last_ms = 0;
        u32 jobs = 0;
    };

    /// How things stood at one instant.
    struct Look {
        bool idle = false;  ///< no job waits or runs, so `submit` will not block

        /// A finished picture that no earlier look gave, and a copy of the console's own 256 × 192 one; else null.
        /// They may be read until the next `submit`.
        const Frame* frame = nullptr;
        const u32* picture = nullptr;
    };

    /// `on_start` runs first on the new thread, to set its priority.
    explicit BuildWorker(std::function<void()> on_start = {});
    /// Waits for a running job and drops a pending one.
    ~BuildWorker();

    /// Copies both and starts on them, after waiting for the job before. A picture that was not taken is lost.
    /// The art pack, the title's icons and its pictures are not copied: call `wait_idle` before changing them.
    void submit(const tss::Machine& machine, const BuildJob& picture);

    Look look();
    Timing timing() const;

    void wait_idle();
    /// False when a job still waits or runs after that long.
    bool wait_idle_for(double milliseconds);

private:
    enum class State { Idle, Pending, Busy, Done };

    /// Copies of all that a build reads of the caller's memory.
    struct Job {
        std::unique_ptr<tss::Machine> machine = std::make_unique<tss::Machine>();
        BuildJob picture;  ///< its tile and food pointers lead into the two copies below; its text layers are null
        std::array<std::array<u8, kOverrideTileBytes>, kAtlasCells> tiles{};
        std::array<u8, kFoodTileBytes> food_tiles{};
        msgtext::RenderState msg_state;  ///< its placements are `msg_glyphs`
        std::vector<msgtext::Placement> msg_glyphs;
        std::vector<endtext::Placement> ending_glyphs;
    };

    bool idle() const { return state == State::Idle || state == State::Done; }
    void copy_job(const tss::Machine& machine, const BuildJob& picture);
    void serve();
    void run_job();

    mutable std::mutex mutex;
    std::condition_variable wake;  ///< for both directions
    State state = State::Idle;
    bool stop = false;
    Timing measured;

    // These belong to the worker thread while a job is pending or busy, and otherwise to the caller.
    Job job;
    PictureStream stream;
    std::unique_ptr<tss::Picture> picture = std::make_unique<tss::Picture>();  ///< that of `stream.current()`

    std::thread thread;
};

}  // namespace render
