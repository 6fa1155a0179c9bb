// A long run of the game record on random input that mixes play, states, rewind, view sizes, runs and arena matches,
// drawing every third frame. It prints its memory as it goes, and ends with status 1 when something it does fails.
//     soak [FRAMES [SEED]]    215,700 frames are an hour of game time
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "base/file.h"
#include "game/state_file.h"
#include "support/game.h"

namespace {

// The second number in statm is the resident size in pages, and the sum counts on pages of 4 KB:
// 25,600 pages give 102,400 KB. If the file can't be read, the result is 0.
long resident_kb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * 4;
}

// The generator comes first so that main can give it alone and leave the other members to their
// defaults. Each choice draws from it, so adding or moving a draw changes all that follows for a
// given seed.
struct Soak {
    std::mt19937 random;
    std::unique_ptr<game::Game> game = test::new_game();
    std::array<Bytes, 3> slots;
    u8 pads[2]{};
    int failures = 0;

    // Gives 0 to count - 1, so count must be at least 1.
    int below(int count) { return std::uniform_int_distribution(0, count - 1)(random); }

    void fail(const char* what) {
        std::fprintf(stderr, "soak: %s\n", what);
        ++failures;
    }

    /// One thing a player might do between stretches of play.
    void act() {
        switch (below(10)) {
            case 0: slots[below(3)] = game::state_bytes(*game); break;
            case 1: {
                // Slots start empty, and an empty one may be drawn. Its refusal is no failure, and
                // neither is one that comes while an arena match is on.
                const Bytes& slot = slots[below(3)];
                const game::StateResult result = game::restore_state_bytes(*game, slot);
                if (!slot.empty() && result != game::StateResult::Ok && result != game::StateResult::InArena &&
                    !game->in_arena())
                    fail("a state that was saved was refused");
                break;
            }
            case 2:
                // Goes back at most 399 steps, and stops early when rewind_step has no more to
                // give.
                for (int step = below(400); step > 0 && game->rewind_step(); --step) {
                }
                game->refresh_inputs();
                game->build_frame();
                break;
            // The width runs from 256 to 256 + 432 = 688, the width that main starts with.
            case 3: game->view_width = 256 + below(433); break;
            case 4:
                game->start_run(
                    random(), below(2) == 0,
                    {.run_length = 1 + below(12), .run_interludes = below(2) == 0, .run_lives = 1 + below(5)});
                break;
            case 5: {
                game::SeatKinds kinds{};
                // The cast needs SeatKind to have values 0 to 2. The first seat is then made human
                // whatever was drawn.
                for (game::SeatKind& kind : kinds) kind = static_cast<game::SeatKind>(below(3));
                kinds[0] = game::SeatKind::Human;
                std::string error;
                // The error is not looked at, so a match that is refused doesn't count as a
                // failure. The time limit comes out as 0, 30 or 60.
                game->start_arena(random(), kinds,
                                  {.lives = 1 + below(9),
                                   .cpu_level = below(3),
                                   .time_limit = 30 * below(3),
                                   .stage = below(3),
                                   .teams = below(2),
                                   .enemies = below(2) == 0},
                                  error);
                break;
            }
            case 6: game->leave_arena(); break;
            case 7: game->reset(); break;
            case 8:
                game->rewind_on = below(4) != 0;
                game->fm_on = below(2) == 0;
                game->timer_on = below(2) == 0;
                game->foods.choice = below(2);
                break;
            default: break;
        }
    }

    void frame(long number) {
        // About one frame in twelve gives one of the two pads a new random byte. Between those the
        // buttons stay held, which lets the play get somewhere.
        if (below(12) == 0) pads[below(2)] = static_cast<u8>(random());
        game->step_frame(pads[0], pads[1], below(200) == 0);
        // Nothing here plays the sound, so the samples are dropped each frame and can't pile up in
        // the memory figures.
        game->machine.samples.clear();
        if (number % 3 == 0) {
            game->refresh_inputs();
            game->build_frame();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A FRAMES that isn't a number reads as 0, which runs no frames and ends with status 0.
    const long frames = argc > 1 ? std::atol(argv[1]) : 215700;
    Soak soak{std::mt19937(argc > 2 ? std::atoi(argv[2]) : 1)};
    if (!soak.game) return 1;
    soak.game->view_width = 688;
    const auto start = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        // First true at frame 299 and then every 300 frames, so the default run makes 719 calls to
        // act.
        if (frame % 300 == 299) soak.act();
        soak.frame(frame);
        if (frame % 10000 == 0 || frame == frames - 1) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("frame %ld  %.0f s  %ld KB\n", frame, seconds, resident_kb());
            // Flushed at once so that the last figures are still seen through a pipe if a later
            // frame crashes.
            std::fflush(stdout);
        }
    }
    return soak.failures == 0 ? 0 : 1;
}
