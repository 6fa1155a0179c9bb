// The build worker against the same builds made on the calling thread.
#include <gtest/gtest.h>

#include <future>
#include <map>

#include "core/ram_map.h"
#include "render/builder.h"
#include "render/name_table.h"
#include "render/worker.h"
#include "support/player.h"
#include "support/sample_art.h"

namespace test {
namespace {

using namespace render;

/// Runs right and jumps, so that the pictures scroll and change.
void play_on(tss::Machine& machine, int frame) {
    machine.quiet = false;
    hold(machine, static_cast<u8>(tss::pad::kRight | (frame % 40 < 6 ? tss::pad::kButton2 : 0)));
}

bool same_picture(const Frame& a, const Frame& b) {
    return a.number == b.number && a.valid && b.valid && a.canvas == b.canvas && a.atlas == b.atlas &&
           a.sprites.size() == b.sprites.size();
}

#ifdef VASKORLO_SANITIZED
constexpr int kFrames = 60;
#else
constexpr int kFrames = 240;
#endif

TEST(Worker, GivesThePicturesOfTheCallingThreadPlainAndWithArt) {
    for (const bool with_art : {false, true}) {
        const auto machine = playing_level(2);
        const ArtPack art = sample_art(*machine);
        PictureStream direct;
        BuildWorker worker;
        BuildJob job;
        job.inputs.art = with_art ? &art : nullptr;
        for (int frame = 0; frame < kFrames; ++frame) {
            play_on(*machine, frame);
            const Frame& expected = direct.run_job(*machine, job);
            worker.submit(*machine, job);
            worker.wait_idle();
            const BuildWorker::Look look = worker.look();
            ASSERT_TRUE(look.idle);
            ASSERT_NE(look.frame, nullptr) << "frame " << frame;
            ASSERT_TRUE(same_picture(*look.frame, expected)) << "art " << with_art << ", frame " << frame;
            EXPECT_EQ(worker.look().frame, nullptr) << "a picture is given once";
        }
    }
}

TEST(Worker, NeverGivesAPictureInTheMaking) {
    const auto machine = playing_level(2);
    PictureStream direct;
    BuildWorker worker;
    const BuildJob job;
    // Every job is built, in order, so each picture the worker gives has its twin here.
    std::map<u32, std::vector<u32>> built;
    int given = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        play_on(*machine, frame);
        const Frame& expected = direct.run_job(*machine, job);
        built[expected.number].assign(expected.canvas.begin(), expected.canvas.end());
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
        worker.submit(*machine, job);
        if (frame % 3 == 0) worker.wait_idle_for(0.2);
    }
    EXPECT_GT(given, 0);
}

TEST(Worker, DrawsTheMessageAsItStoodAtTheSubmitThoughTheGameHasClosedItSince) {
    const auto machine = playing_level(2);
    // A window of one blank cell in the middle of the screen, with the first letter of its message typed.
    const int cell = Video::name_offset(machine->vdp.lines[0].regs, 12, 10);
    machine->vdp.frame_vram[cell] = 0xB0;
    machine->vdp.frame_vram[cell + 1] = 0x10;
    constexpr u16 kMessage = 0x7200;
    machine->set_ram_word(ram::kMessagePointer, kMessage + 1);
    msgtext::State text;
    text.picture = {true, static_cast<u16>(cell), kMessage, 1, 1};
    text.glyphs = {{0, 0, 0, 0, 'A'}};
    BuildJob job;
    job.inputs.messages = &text;

    PictureStream open, closed;
    const Frame& with_letter = open.run_job(*machine, job);
    std::promise<void> go;
    BuildWorker worker{[started = go.get_future().share()] { started.wait(); }};
    worker.submit(*machine, job);
    text.picture.drawing = false;  // as the game's next frame may do while the worker builds
    text.glyphs.clear();
    go.set_value();
    worker.wait_idle();

    const BuildWorker::Look look = worker.look();
    ASSERT_NE(look.frame, nullptr);
    EXPECT_FALSE(closed.run_job(*machine, job).canvas == with_letter.canvas) << "the letter shows";
    EXPECT_TRUE(look.frame->canvas == with_letter.canvas);
}

TEST(Worker, StopsWithAJobWaitingOrRunning) {
    const auto machine = playing_level(2);
    for (const double wait_ms : {0.0, 0.5, 5.0}) {
        BuildWorker worker;
        worker.submit(*machine, {});
        worker.wait_idle_for(wait_ms);
        // Leaving the scope joins the thread; a hang here fails by the test's time limit.
    }
    BuildWorker worker;
    worker.submit(*machine, {});
    EXPECT_TRUE(worker.wait_idle_for(60'000));
    EXPECT_NE(worker.look().frame, nullptr);
}

}  // namespace
}  // namespace test
