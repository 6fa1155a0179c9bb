#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace base {
namespace {

constexpr int kMostHelpers = 3;
/// How long a helper looks for the next loop before it sleeps: the loops of one task often follow each other closely,
/// and waking a sleeping thread takes longer.
constexpr std::chrono::microseconds kLookAhead{200};

/// Every helper takes part in every loop, so that a loop's data outlives all its readers: the caller waits until each
/// helper has reported back, even one that woke after the last step was taken.
class Helpers {
public:
    static Helpers& get() {
        static Helpers helpers;
        return helpers;
    }

    /// False, having done nothing, when there are no helpers or another loop runs.
    bool run(std::size_t count, const std::function<void(std::size_t)>& step) {
        std::unique_lock busy(busy_, std::try_to_lock);
        if (!busy.owns_lock() || threads_.empty()) return false;
        {
            const std::lock_guard lock(mutex_);
            step_ = &step;
            count_ = count;
            next_.store(0, std::memory_order_relaxed);
            reported_ = 0;
            loop_.fetch_add(1, std::memory_order_release);
        }
        wake_.notify_all();
        take_steps();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return reported_ == threads_.size(); });
        step_ = nullptr;
        return true;
    }

    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

private:
    Helpers() {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        // The main loop and the picture builder keep a core each.
        const int wanted = std::clamp(cores - 2, 0, kMostHelpers);
        for (int i = 0; i < wanted; ++i) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;  // those that started do the work
            }
        }
    }

    ~Helpers() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    void take_steps() {
        for (std::size_t i = next_.fetch_add(1, std::memory_order_relaxed); i < count_;
             i = next_.fetch_add(1, std::memory_order_relaxed))
            (*step_)(i);
    }

    void serve() {
        unsigned seen = 0;
        while (true) {
            const auto until = std::chrono::steady_clock::now() + kLookAhead;
            while (loop_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until) {
            }
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || loop_.load(std::memory_order_relaxed) != seen; });
            if (stop_) return;
            seen = loop_.load(std::memory_order_relaxed);
            lock.unlock();
            take_steps();
            lock.lock();
            if (++reported_ == threads_.size()) done_.notify_one();
        }
    }

    std::mutex busy_;  ///< held by the thread whose loop runs
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
    std::atomic<unsigned> loop_{0};  ///< changed under `mutex_`
    std::size_t reported_ = 0;
    // Set before a loop's helpers are woken, and left alone until all have reported.
    const std::function<void(std::size_t)>* step_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
};

}  // namespace

void parallel_for(std::size_t count, const std::function<void(std::size_t)>& step) {
    if (count > 1 && Helpers::get().run(count, step)) return;
    for (std::size_t i = 0; i < count; ++i) step(i);
}

}  // namespace base
