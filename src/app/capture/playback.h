// Input played back from a file, through the same events that a player's would make.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"

struct SDL_Joystick;
struct SDL_Window;

namespace app {

/// A line of the file: "120 tap Return". docs/switches/app.md lists the commands.
struct PlaybackStep {
    u64 turn = 0;
    std::string command;
    std::string argument;
};

struct Playback {
    std::vector<PlaybackStep> steps;  ///< by turn
    std::size_t next = 0;
    std::vector<SDL_Joystick*> pads;
    bool on = false;
    int draw_interval = 1;  ///< one turn in this many is drawn, beside those that are captured
};

/// Reads the file that VO_INPUT names.
void start_playback(Playback& playback);

/// Once a turn, before the events are handled.
void play_back(Playback& playback, u64 turn, SDL_Window* window);

void stop_playback(Playback& playback);

}  // namespace app
