// The build worker against the game record's own builds of the same frames.
#include <gtest/gtest.h>

#include <future>
#include <map>

#include "core/ram_map.h"
#include "game/build_worker.h"
#include "game/state_file.h"
#include "render/name_table.h"
#include "support/game.h"
#include "support/picture_stream.h"
#include "support/sample_art.h"

namespace test {
namespace {

using game::BuildWorker;
using render::Frame;

bool same_picture(const Frame& a, const Frame& b) {
    return a.number == b.number && a.valid && b.valid && a.canvas == b.canvas && a.atlas == b.atlas &&
           a.sprites.size() == b.sprites.size() && a.overlay.timer == b.overlay.timer &&
           a.overlay.hud.rewind_mark == b.overlay.hud.rewind_mark;
}

#ifdef VASKORLO_SANITIZED
constexpr int kFrames = 60;
#else
constexpr int kFrames = 200;
#endif

// The worker builds on its own copies while the game plays on, so its pictures are those the game record makes of
// the frames it was given: through a state restore, which starts both builders afresh, a change of art pack and of
// widescreen, which carry them over, and a run timer shown with the lives. One art pack is read by one builder at a
// time, so the game record builds before the worker starts.
TEST(BuildWorker, BuildsWhatTheGameRecordWouldWhileTheGamePlaysOn) {
    const auto game = game_in_level(2);
    game->view_width = 688;
    game->timer_on = true;
    const render::ArtPack art = sample_art(game->machine);
    BuildWorker worker;
    Bytes state;
    int with_timer = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        hold(*game, restless_pads(frame));
        if (frame == kFrames / 4) state = game::state_bytes(*game);
        if (frame == kFrames / 2) {
            ASSERT_EQ(game::restore_state_bytes(*game, state), game::StateResult::Ok);
        }
        game->inputs.art = frame >= kFrames / 3 ? &art : nullptr;
        game->inputs.widescreen = frame < kFrames * 3 / 4 || frame > kFrames * 7 / 8;
        game->refresh_inputs();
        game->build_frame();
        worker.submit(*game);
        hold(*game, restless_pads(frame), 2);  // while the worker builds

        worker.wait_idle();
        const BuildWorker::Look look = worker.look();
        ASSERT_TRUE(look.idle);
        ASSERT_NE(look.frame, nullptr) << frame;
        ASSERT_TRUE(same_picture(*look.frame, *game->current)) << frame;
        EXPECT_EQ(worker.look().frame, nullptr) << "a picture is given once";
        with_timer += !look.frame->overlay.timer.empty();
    }
    EXPECT_GT(with_timer, 0);
    EXPECT_EQ(worker.timing().jobs, static_cast<u32>(kFrames));
}

TEST(BuildWorker, NeverGivesAPictureInTheMaking) {
    const auto game = game_in_level(2);
    BuildWorker worker;
    // Every job is built, in order, so each picture the worker gives has its twin here.
    std::map<u32, std::vector<u32>> built;
    int given = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        hold(*game, restless_pads(frame));
        game->refresh_inputs();
        game->build_frame();
        built[game->current->number].assign(game->current->canvas.begin(), game->current->canvas.end());
        // Looks at once, while the job may wait or run, and again later.
        for (int look_at = 0; look_at < 3; ++look_at) {
            const BuildWorker::Look look = worker.look();
            if (!look.frame) continue;
            ASSERT_TRUE(look.idle);
            ASSERT_TRUE(look.frame->valid);
            const auto twin = built.find(look.frame->number);
            ASSERT_NE(twin, built.end());
            ASSERT_TRUE(std::ranges::equal(look.frame->canvas, twin->second)) << "frame " << look.frame->number;
            ++given;
        }
        worker.wait_idle();  // a job is handed only to an idle worker
        worker.submit(*game);
        if (frame % 3 == 0) worker.wait_idle_for(0.2);
    }
    EXPECT_GT(given, 0);
}

TEST(BuildWorker, DrawsTheMessageAsItStoodAtTheSubmitThoughTheGameHasClosedItSince) {
    const auto game = game_in_level(2);
    tss::Machine& machine = game->machine;
    // A window of one blank cell in the middle of the screen, with the first letter of its message typed.
    const int cell = render::Video::name_offset(machine.vdp.lines[0].regs, 12, 10);
    machine.vdp.frame_vram[cell] = 0xB0;
    machine.vdp.frame_vram[cell + 1] = 0x10;
    constexpr u16 kMessage = 0x7200;
    machine.set_ram_word(ram::kMessagePointer, kMessage + 1);
    msgtext::State& text = game->patches.messages;
    text.picture = {true, static_cast<u16>(cell), kMessage, 1, 1};
    text.glyphs = {{0, 0, 0, 0, 'A'}};
    game->refresh_inputs();
    const BuildJob job{game->inputs};

    PictureStream open, closed;
    const Frame& with_letter = open.run_job(machine, job);
    std::promise<void> go;
    BuildWorker worker{[started = go.get_future().share()] { started.wait(); }};
    worker.submit(*game);
    text.picture.drawing = false;  // as the game's next frame may do while the worker builds
    text.glyphs.clear();
    go.set_value();
    worker.wait_idle();

    const BuildWorker::Look look = worker.look();
    ASSERT_NE(look.frame, nullptr);
    EXPECT_FALSE(closed.run_job(machine, job).canvas == with_letter.canvas) << "the letter shows";
    EXPECT_TRUE(look.frame->canvas == with_letter.canvas);
}

TEST(BuildWorker, StopsWithAJobWaitingOrRunning) {
    const auto game = game_in_level(2);
    for (const double wait_ms : {0.0, 0.5, 5.0}) {
        BuildWorker worker;
        worker.submit(*game);
        worker.wait_idle_for(wait_ms);
        // Leaving the scope joins the thread; a hang here fails by the test's time limit.
    }
    BuildWorker worker;
    worker.submit(*game);
    EXPECT_TRUE(worker.wait_idle_for(60'000));
    EXPECT_NE(worker.look().frame, nullptr);
}

}  // namespace
}  // namespace test
