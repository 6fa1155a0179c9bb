/*
 * Passes one job at a time from the caller's thread to a worker thread and a finished picture
 * back. The state, not the lock, says who owns the job, the builder and the frames: submit fills
 * the job and sets Pending, serve makes it Busy and then Done, and look returns it to Idle. The
 * mutex is held for the state, the stop flag and the timing, but not during the copying or the
 * build.
 */
#include "game/build_worker.h"

#include <algorithm>
#include <chrono>

namespace game {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

/// Makes `pointer`, unless it is null, point at a copy of its bytes.
template <std::size_t Size>
void take_copy(const u8*& pointer, std::array<u8, Size>& copy) {
    // Null stays null, so a tile without an override has none in the job either.
    if (!pointer) return;
    std::copy_n(pointer, Size, copy.begin());
    pointer = copy.data();
}

}  // namespace

BuildWorker::BuildWorker(std::function<void()> on_start) {
    // Started in the body, when the mutex, the condition and the state exist. The member is
    // declared before them, so the initialiser list would start it too early.
    thread = std::thread([this, on_start = std::move(on_start)] {
        if (on_start) on_start();
        serve();
    });
}

BuildWorker::~BuildWorker() {
    {
        // Without the lock the flag could be set between the worker's test and its sleep; the
        // wake-up would be lost and join would hang.
        const std::scoped_lock lock{mutex};
        stop = true;
    }
    wake.notify_all();
    thread.join();
}

void BuildWorker::fill_job(const Game& game) {
    job.machine = game.machine;
    // This copies pointers too; they lead into the game's memory until the steps below redirect or
    // clear them.
    job.inputs = game.inputs;
    render::BuildInputs& inputs = job.inputs;
    for (int cell = 0; cell < render::kAtlasCells; ++cell) take_copy(inputs.tile_overrides[cell], job.tiles[cell]);
    take_copy(inputs.food_tiles, job.food_tiles);
    render::set_view_width(inputs, game.view_width);

    job.overlay = {};
    game.fill_hud(job.overlay, true);
    job.timer_text = job.overlay.timer;
    job.tracker_resets = game.tracker_resets;
    job.builder_remakes = game.builder_remakes;
    job.frame_invalidations = game.frame_invalidations;

    // The text layers change with the game's next frame, so the build reads copies of how they stand now.
    job.msg_state = msgtext::render_state(inputs.messages);
    if (job.msg_state.placements) {
        job.msg_glyphs.assign(job.msg_state.placements->begin(), job.msg_state.placements->end());
    } else {
        job.msg_glyphs.clear();
    }
    job.msg_state.placements = &job.msg_glyphs;
    endtext::placements(inputs.ending, game.machine, job.ending_glyphs);
    // Cleared only now, since the calls above read through them. The build gets its text from the
    // snapshots that run_job sets.
    inputs.messages = nullptr;
    inputs.ending = nullptr;
}

void BuildWorker::submit(const Game& game) {
    fill_job(game);
    {
        const std::scoped_lock lock{mutex};
        // Releasing the lock after this also makes the job, filled without it, visible to the
        // worker.
        state = State::Pending;
    }
    wake.notify_all();
}

BuildWorker::Look BuildWorker::look() {
    const std::scoped_lock lock{mutex};
    // Pending and Busy give false, Idle gives true, both with null pointers. Done falls to Idle
    // below, so a picture is handed out once.
    if (state != State::Done) return {idle()};
    state = State::Idle;
    return {true, current.get(), picture.data()};
}

BuildWorker::Timing BuildWorker::timing() const {
    const std::scoped_lock lock{mutex};
    return measured;
}

void BuildWorker::wait_idle() {
    std::unique_lock lock{mutex};
    wake.wait(lock, [this] { return idle(); });
}

bool BuildWorker::wait_idle_for(double milliseconds) {
    std::unique_lock lock{mutex};
    // Cut to whole microseconds: 1.5 becomes 1500, and less than 0.001 becomes 0, which merely
    // tests the state.
    const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(Milliseconds{milliseconds});
    return wake.wait_for(lock, limit, [this] { return idle(); });
}

/// Does to the builder and the frames what the game record has done to its own since the last job.
void BuildWorker::follow_counts(const Job& done) {
    // A remake takes over all three counts, so the tests below find nothing left to do. Counts are
    // compared for difference alone: three tracker resets since the last job cause one here.
    if (done.builder_remakes != built_remakes) {
        render::renew(builder);
        current = std::make_unique<render::Frame>();
        previous = std::make_unique<render::Frame>();
        built_tracker_resets = done.tracker_resets;
        built_remakes = done.builder_remakes;
        built_invalidations = done.frame_invalidations;
    }
    if (done.frame_invalidations != built_invalidations) {
        current->valid = previous->valid = false;
        built_invalidations = done.frame_invalidations;
    }
    if (done.tracker_resets != built_tracker_resets) {
        builder.tracker.reset();
        built_tracker_resets = done.tracker_resets;
    }
}

void BuildWorker::run_job(Job& done) {
    msgtext::set_thread_snapshot(&done.msg_state);
    endtext::set_thread_snapshot(&done.ending_glyphs);
    follow_counts(done);
    render::follow_settings(builder, *current, built_pack, built_pack_serial, built_wide, done.inputs);
    render::build_next(builder, current, previous, done.machine, done.inputs);

    // Taken after build_next, which gets both frame pointers by reference and may change what
    // `current` holds.
    render::Overlay& overlay = current->overlay;
    overlay.hud = done.overlay.hud;
    overlay.timer = overlay.lives_on ? done.timer_text : std::string{};
    picture = done.machine.vdp.picture;
    msgtext::set_thread_snapshot(nullptr);
    endtext::set_thread_snapshot(nullptr);
}

void BuildWorker::serve() {
    std::unique_lock lock{mutex};
    for (;;) {
        wake.wait(lock, [this] { return stop || state == State::Pending; });
        if (stop) return;
        state = State::Busy;
        // Busy keeps the caller off the job, so look and timing can take the lock during the
        // build.
        lock.unlock();

        const Clock::time_point start = Clock::now();
        run_job(job);
        const double taken = Milliseconds{Clock::now() - start}.count();

        lock.lock();
        measured = {measured.total_ms + taken, std::max(measured.max_ms, taken), taken, measured.jobs + 1};
        state = State::Done;
        wake.notify_all();
    }
}

}  // namespace game
