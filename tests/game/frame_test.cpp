#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/game.h"

namespace {

/// Allocations made by this program so far, on any thread.
std::atomic<u64> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
// The compiler sees a `new` whose memory this `free` takes, not that this is the matching `delete`.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

// As the program steps it when a second core builds the pictures: in a wide view, with rewind recording.
TEST(FrameStep, AllocatesNothingOnceWarm) {
    const auto game = test::game_in_level(2);
    game->view_width = 688;
    game->job.inputs.widescreen = true;
    game->machine.samples.reserve(4096);
    int frame = 0;
    for (; frame < 1500; ++frame) test::hold(*game, test::restless_pads(frame));  // the rewind ring is full by then

    const u64 before = allocations;
    for (; frame < 1800; ++frame) test::hold(*game, test::restless_pads(frame));
    EXPECT_EQ(allocations - before, 0u);
    EXPECT_GT(game->patches.state.spawn.screen, 0);  // the wide view's patch was at work
}
