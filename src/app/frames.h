// Running the game frames that are due in a turn of the main loop.
#pragma once

#include "app/pacing.h"

namespace app {

struct App;

struct Frames {
    Pacer pacer;
    u64 last_turn_ns = 0;
    double interval = 0;  ///< seconds between the last two turns
    u64 turn = 0;         ///< turns of the main loop so far
    u64 run = 0;          ///< game frames run or rewound so far
    int run_this_turn = 0;
    bool fast_forward = false;
};

/// Hands the settings to the game record.
void pass_settings(App& app);

/// A page is open or a pack is being made.
bool game_is_stopped(App& app);

/// No game time is due for what has just taken long.
void forget_lost_time(Frames& frames);

/// Counts the turn, and sleeps when presenting did not wait for the display, so that the loop never spins.
void end_turn(App& app);

}  // namespace app
