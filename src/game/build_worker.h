// Builds pictures on a second core while the main thread goes on with the game.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "game/game.h"

namespace game {

/// Only the thread that made it may call it.
class BuildWorker {
public:
    struct Timing {
        double total_ms = 0, max_ms = 0, last_ms = 0;
        u32 jobs = 0;
    };

    /// How things stood at one instant.
    struct Look {
        bool idle = false;  ///< no job waits or runs, so `submit` may be called

        /// A finished picture that no earlier look gave, and a copy of the console's own 256 × 192 one; else null.
        /// They may be read until the next `submit`.
        const render::Frame* frame = nullptr;
        const u32* picture = nullptr;
    };

    /// `on_start` runs first on the new thread, to set its priority.
    explicit BuildWorker(std::function<void()> on_start = {});
    /// Waits for a running job and drops a pending one.
    ~BuildWorker();

    /// Copies what the next picture of `game` needs and starts on it. Only while idle (see `Look` and `wait_idle`):
    /// the job is filled without the lock. A picture that was not taken is lost. The art pack, the title's icons and
    /// its pictures are not copied: call `wait_idle` before changing them.
    void submit(const Game& game);

    Look look();
    Timing timing() const;

    void wait_idle();
    /// False when a job still waits or runs after that long.
    bool wait_idle_for(double milliseconds);

private:
    enum class State { Idle, Pending, Busy, Done };

    /// Copies of all that a build reads of the game record's memory.
    struct Job {
        tss::Machine machine;
        render::BuildInputs inputs;  ///< its tile and food pointers lead into the copies below; no text layers
        render::Overlay overlay;
        std::string timer_text;
        int tracker_resets = 0, builder_remakes = 0, frame_invalidations = 0;
        std::array<std::array<u8, render::kOverrideTileBytes>, render::kAtlasCells> tiles{};
        std::array<u8, render::kFoodTileBytes> food_tiles{};
        msgtext::RenderState msg_state;  ///< its placements are `msg_glyphs`
        std::vector<msgtext::Placement> msg_glyphs;
        std::vector<endtext::Placement> ending_glyphs;
    };

    bool idle() const { return state == State::Idle || state == State::Done; }
    void fill_job(const Game& game);
    void serve();
    void run_job(Job& done);
    void follow_counts(const Job& done);

    std::thread thread;  ///< started last
    mutable std::mutex mutex;
    std::condition_variable wake;  ///< for both directions
    State state = State::Idle;
    bool stop = false;
    Timing measured;

    // These belong to the worker thread while a job is pending or busy, and otherwise to the caller.
    Job job;
    render::Builder builder;
    std::unique_ptr<render::Frame> current = std::make_unique<render::Frame>();  ///< the picture built last
    std::unique_ptr<render::Frame> previous = std::make_unique<render::Frame>();
    tss::Picture picture{};                       ///< that of `current`
    const render::ArtPack* built_pack = nullptr;  ///< what `builder` was made for
    u64 built_pack_serial = 0;                    ///< a pack can be loaded anew in place
    bool built_wide = true;
    int built_tracker_resets = 0;  ///< the game record's counts that `builder` has followed
    int built_remakes = 0;
    int built_invalidations = 0;
};

}  // namespace game
