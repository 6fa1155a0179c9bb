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

// The builder is told the part of the canvas that is seen, with a margin on each side, or the whole canvas.
TEST(FrameStep, TheViewIsNarrowedFromTheWholeCanvasForEachWidth) {
    const auto game = test::game_in_level(2);
    struct Case {
        int width, left, right;
    };
    for (const Case c : {Case{688, -240, 496}, Case{256, -24, 280}, Case{0, -216, 472}}) {
        game->view_width = c.width;
        const render::BuildInputs& inputs = game->prepare_job().inputs;
        EXPECT_EQ(inputs.view_left, c.left) << c.width;
        EXPECT_EQ(inputs.view_right, c.right) << c.width;
    }
}
