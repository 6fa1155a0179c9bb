// When game frames run, and how fast their sound is played. Callers supply the time.
#pragma once

#include "base/types.h"

namespace app {

/// After a stall at most this many frames run in one turn. The rest of the lost time is dropped.
inline constexpr int kMostFramesATurn = 4;

/// k when the game can run on every k-th refresh without a noticeable change of speed, else 0.
int lock_interval(double refresh_hz, bool vsync);

/// Counts refreshes while the display suits the game and presents keep to them, so that motion is perfectly even.
/// Otherwise it goes by the clock.
struct Pacer {
    double due_time = 0;  ///< seconds of game time that have not run yet
    int interval = 0;     ///< refreshes a frame while locked; 0 by the clock
    int refreshes = 0;    ///< since the last frame, while locked

    double drift = 0;      ///< in refreshes: the clock's time less the time that counting gives
    int steady_turns = 0;  ///< since presents last ran ahead of the display
};

/// The number of frames to run in a turn that comes `elapsed` seconds after the one before.
int frames_due(Pacer& pacer, double elapsed, double refresh_hz, bool vsync);

/// How far the picture should have moved from the frame before last to the last one, from 0 to 1.
double frame_phase(const Pacer& pacer);

/// Holds the sound queue near its target by playing up to 1% faster or slower. The device has a clock of its own, and
/// a game locked to the display is a little off its rate too.
struct SoundSteering {
    static constexpr double kTargetSeconds = 0.05;

    double queued = kTargetSeconds;  ///< smoothed, since the device takes its samples in lumps
};

/// Call it once a game frame. Gives the stream's frequency ratio.
double steer(SoundSteering& steering, double queued_seconds);

}  // namespace app
