/*
 * Counts the frames of a run while its timer is running, and turns that count into text through
 * the machine's clock rate.
 */
#include "game/timer.h"

#include "base/strings.h"
#include "core/timing.h"

namespace game {

void advance(RunTimer& timer, u8 game_state) {
    if (ram::mode_of(game_state) <= ram::Mode::Title) timer = {};
    // Tested before the count, so the starting frame is itself counted.
    if (timer.state == RunTimer::kWaiting && game_state == ram::running(ram::Mode::Play))
        timer.state = RunTimer::kRunning;
    if (timer.state == RunTimer::kRunning) ++timer.frames;
}

std::string timer_text(const RunTimer& timer) {
    // Widened to 64 bits before the multiplications, which could overflow 32.
    const u64 hundredths = u64{timer.frames} * tss::kCyclesPerFrame * 100 / tss::kClockRate;
    return base::format("%u:%02u.%02u", static_cast<unsigned>(hundredths / 6000),
                        static_cast<unsigned>(hundredths / 100 % 60), static_cast<unsigned>(hundredths % 100));
}

}  // namespace game
