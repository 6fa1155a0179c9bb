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

BuildWorker::BuildWorker(std::function<void()> on_start)
    : thread_([this, on_start = std::move(on_start)] {
          if (on_start) on_start();
          serve();
      }) {}

BuildWorker::~BuildWorker() {
    {
        const std::scoped_lock lock{mutex_};
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BuildWorker::copy_job(const BuildJob& job) {
    job_ = job;
    for (int cell = 0; cell < kAtlasCells; ++cell) take_copy(job_.inputs.tile_overrides[cell], tiles_[cell]);
    take_copy(job_.inputs.food_tiles, food_tiles_);
}

void BuildWorker::submit(const tss::Machine& machine, const BuildJob& job) {
    wait_idle();
    *machine_ = machine;
    copy_job(job);
    {
        const std::scoped_lock lock{mutex_};
        state_ = State::Pending;
    }
    wake_.notify_all();
}

BuildWorker::Look BuildWorker::look() {
    const std::scoped_lock lock{mutex_};
    if (state_ != State::Done) return {idle()};
    state_ = State::Idle;
    return {true, stream_.current(), machine_->vdp.picture.data()};
}

BuildWorker::Timing BuildWorker::timing() const {
    const std::scoped_lock lock{mutex_};
    return timing_;
}

void BuildWorker::wait_idle() {
    std::unique_lock lock{mutex_};
    wake_.wait(lock, [this] { return idle(); });
}

bool BuildWorker::wait_idle_for(double milliseconds) {
    std::unique_lock lock{mutex_};
    const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(Milliseconds{milliseconds});
    return wake_.wait_for(lock, limit, [this] { return idle(); });
}

void BuildWorker::serve() {
    std::unique_lock lock{mutex_};
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || state_ == State::Pending; });
        if (stop_) return;
        state_ = State::Busy;
        lock.unlock();

        const Clock::time_point start = Clock::now();
        stream_.run_job(*machine_, job_);
        const double taken = Milliseconds{Clock::now() - start}.count();

        lock.lock();
        timing_ = {timing_.total_ms + taken, std::max(timing_.max_ms, taken), taken, timing_.jobs + 1};
        state_ = State::Done;
        wake_.notify_all();
    }
}

}  // namespace render
