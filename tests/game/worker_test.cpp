#include <gtest/gtest.h>

#include "render/worker.h"
#include "support/game.h"

// The worker builds on its own copies while the game plays on, so its pictures are those of the frames it was given.
TEST(BuildWorker, BuildsWhatTheGameThreadWouldWhileTheGamePlaysOn) {
    const auto game = test::game_in_level(2);
    game->view_width = 688;
    render::BuildWorker worker;
    render::PictureStream same_thread;
    int compared = 0;
    for (int frame = 0; frame < 40; ++frame) {
        test::hold(*game, test::restless_pads(frame));
        const render::BuildJob& job = game->prepare_job();
        worker.submit(game->machine, job);
        const render::Frame& expected = same_thread.run_job(game->machine, job);
        test::hold(*game, test::restless_pads(frame), 2);  // while the worker builds

        worker.wait_idle();
        const render::BuildWorker::Look look = worker.look();
        ASSERT_NE(look.frame, nullptr) << frame;
        EXPECT_TRUE(look.frame->canvas == expected.canvas) << frame;
        compared += look.frame->canvas == expected.canvas && look.frame->atlas == expected.atlas;
    }
    EXPECT_EQ(compared, 40);
    EXPECT_EQ(worker.timing().jobs, 40u);
}
