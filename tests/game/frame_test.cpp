#include <gtest/gtest.h>

#include "render/canvas.h"
#include "support/allocations.h"
#include "support/game.h"

// As the program steps it when a second core builds the pictures: in a wide view, with rewind recording.
TEST(FrameStep, AllocatesNothingOnceWarm) {
    const auto game = test::game_in_level(2);
    game->view_width = 688;
    game->inputs.widescreen = true;
    game->machine.samples.reserve(4096);
    int frame = 0;
    for (; frame < 1500; ++frame) test::hold(*game, test::restless_pads(frame));  // the rewind ring is full by then

    const std::size_t before = support::allocations();
    for (; frame < 1800; ++frame) test::hold(*game, test::restless_pads(frame));
    EXPECT_EQ(support::allocations() - before, 0u);
    EXPECT_GT(game->patches.state.spawn.screen, 0);  // the wide view's patch was at work
}

// The game record keeps the whole canvas in its inputs; each of its builds paints what is seen, with a margin.
TEST(FrameStep, EachBuildNarrowsTheWholeCanvasToTheView) {
    const auto game = test::game_in_level(2);
    game->inputs.widescreen = true;
    game->build_in_step = true;
    struct Case {
        int width;
        bool painted_at_minus_100;  ///< game x -100 lies beyond the view's margin of 24 at 256, within it at 688
    };
    for (const Case c : {Case{688, true}, Case{256, false}, Case{0, true}}) {
        game->view_width = c.width;
        test::hold(*game, 0, 30);
        EXPECT_EQ(std::pair(game->inputs.view_left, game->inputs.view_right), std::pair(-216, 472)) << c.width;
        const u32 word = game->current->canvas[render::game_index(-100, 100)];
        EXPECT_EQ((word & render::kPainted) != 0, c.painted_at_minus_100) << c.width;
    }
}
