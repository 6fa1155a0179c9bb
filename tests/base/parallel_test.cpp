/*
 * Counts the calls that parallel_for makes, for single loops and for nested loops started from
 * several threads at once.
 */
#include "base/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(ParallelFor, CallsEveryIndexOnceForEveryCount) {
    for (const std::size_t count : {0u, 1u, 2u, 3u, 7u, 1000u}) {
        // The counters are atomic because steps may run on different threads.
        std::vector<std::atomic<int>> calls(count);
        base::parallel_for(count, [&](std::size_t i) { ++calls[i]; });
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(calls[i].load(), 1) << "index " << i << " of " << count;
    }
}

TEST(ParallelFor, RunsALoopNestedInAStepAndLoopsOfSeveralThreads) {
    std::atomic<long> sum{0};
    const auto nested = [&] {
        base::parallel_for(20, [&](std::size_t i) {
            base::parallel_for(10, [&](std::size_t j) { sum += static_cast<long>(i * 10 + j); });
        });
    };
    std::vector<std::jthread> callers;
    for (int t = 0; t < 3; ++t) callers.emplace_back(nested);
    nested();
    // Clearing the vector joins the threads, so the sum is complete before it is read.
    callers.clear();
    // Four loops, each over 0 ... 199.
    EXPECT_EQ(sum.load(), 4 * (199 * 200 / 2));
}
