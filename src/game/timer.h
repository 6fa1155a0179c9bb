#pragma once

#include <string>

#include "core/ram_map.h"

namespace game {

/// The run timer. It counts the game's frames, so rewind, states and fast forward all leave it true.
struct RunTimer {
    enum State : u8 { kWaiting, kRunning, kStopped };

    u8 state = kWaiting;
    u32 frames = 0;
};

/// After each frame. It starts with the first frame of play and is cleared by the title.
void advance(RunTimer& timer, u8 game_state);

/// Minutes, seconds and hundredths: "1:05.32".
std::string timer_text(const RunTimer& timer);

}  // namespace game
