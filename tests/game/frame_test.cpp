#include <gtest/gtest.h>

#include "support/allocations.h"
#include "support/game.h"

// As the program steps it when a second core builds the pictures: in a wide view, with rewind recording.
TEST(FrameStep, AllocatesNothingOnceWarm) {
    const auto game = test::game_in_level(2);
    game->view_width = 688;
    game->job.inputs.widescreen = true;
    game->machine.samples.reserve(4096);
    int frame = 0;
    for (; frame < 1500; ++frame) test::hold(*game, test::restless_pads(frame));  // the rewind ring is full by then

    const std::size_t before = support::allocations();
    for (; frame < 1800; ++frame) test::hold(*game, test::restless_pads(frame));
    EXPECT_EQ(support::allocations() - before, 0u);
    EXPECT_GT(game->patches.state.spawn.screen, 0);  // the wide view's patch was at work
}
