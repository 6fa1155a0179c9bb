/*
 * Hands one picture job at a time to a thread that lives as long as its owner. `submit` waits
 * until no job is pending or running, copies the inputs and sets Pending; `serve` sets Busy,
 * builds without the lock and sets Done, which the next `look` turns into Idle. The mutex guards
 * the state, the stop flag and the timings, while the job and its results change hands by that
 * state alone.
 */
#include "render/worker.h"

#include <algorithm>
#include <chrono>

namespace render {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

/// Makes `pointer`, unless it is null, point at a copy of its bytes.
template <std::size_t Size>
void take_copy(const u8*& pointer, std::array<u8, Size>& copy) {
    if (!pointer) return;
    std::copy_n(pointer, Size, copy.begin());
    pointer = copy.data();
}

}  // namespace

// `thread` is the last member, so the mutex, the state and the job exist before the new thread
// touches them.
BuildWorker::BuildWorker(std::function<void()> on_start)
    : thread([this, on_start = std::move(on_start)] {
          if (on_start) on_start();
          serve();
      }) {}

BuildWorker::~BuildWorker() {
    {
        // Setting `stop` under the lock keeps the worker from missing it between its test and its
        // sleep.
        const std::scoped_lock lock{mutex};
        stop = true;
    }
    wake.notify_all();
    thread.join();
}

void BuildWorker::copy_job(const tss::Machine& machine, const BuildJob& picture) {
    *job.machine = machine;
    // This still points into the caller's memory, until the steps below redirect or clear those
    // pointers.
    job.picture = picture;
    BuildInputs& inputs = job.picture.inputs;
    for (int cell = 0; cell < kAtlasCells; ++cell) take_copy(inputs.tile_overrides[cell], job.tiles[cell]);
    take_copy(inputs.food_tiles, job.food_tiles);

    // The text layers change with the game's next frame, so the build reads copies of how they stand now.
    job.msg_state = msgtext::render_state(inputs.messages);
    if (job.msg_state.placements) {
        job.msg_glyphs.assign(job.msg_state.placements->begin(), job.msg_state.placements->end());
    } else {
        job.msg_glyphs.clear();
    }
    job.msg_state.placements = &job.msg_glyphs;
    endtext::placements(inputs.ending, machine, job.ending_glyphs);
    inputs.messages = nullptr;
    inputs.ending = nullptr;
}

void BuildWorker::submit(const tss::Machine& machine, const BuildJob& picture) {
    wait_idle();
    // Needs no lock: the worker reads the job only after it has seen Pending, which is set under
    // the mutex below.
    copy_job(machine, picture);
    {
        const std::scoped_lock lock{mutex};
        state = State::Pending;
    }
    wake.notify_all();
}

BuildWorker::Look BuildWorker::look() {
    const std::scoped_lock lock{mutex};
    if (state != State::Done) return {idle()};
    state = State::Idle;
    return {true, stream.current(), picture->data()};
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
    const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(Milliseconds{milliseconds});
    return wake.wait_for(lock, limit, [this] { return idle(); });
}

void BuildWorker::run_job() {
    msgtext::set_thread_snapshot(&job.msg_state);
    endtext::set_thread_snapshot(&job.ending_glyphs);
    stream.run_job(*job.machine, job.picture);
    *picture = job.machine->vdp.picture;
    msgtext::set_thread_snapshot(nullptr);
    endtext::set_thread_snapshot(nullptr);
}

void BuildWorker::serve() {
    std::unique_lock lock{mutex};
    for (;;) {
        wake.wait(lock, [this] { return stop || state == State::Pending; });
        if (stop) return;
        state = State::Busy;
        // Unlocked for the build, so that `look`, `timing` and a timed wait can return meanwhile.
        lock.unlock();

        const Clock::time_point start = Clock::now();
        run_job();
        const double taken = Milliseconds{Clock::now() - start}.count();

        lock.lock();
        // After jobs of 4 ms and then 6 ms this holds total 10, longest 6, last 6 and 2 jobs.
        measured = {measured.total_ms + taken, std::max(measured.max_ms, taken), taken, measured.jobs + 1};
        state = State::Done;
        wake.notify_all();
    }
}

}  // namespace render
