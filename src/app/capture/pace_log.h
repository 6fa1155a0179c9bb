// Measuring how evenly pictures reach the display.
#pragma once

#include "base/file.h"

namespace gfx {
class Device;
}

namespace app {

/// One turn of the main loop.
struct PaceSample {
    u64 turn = 0;
    double interval_ms = 0;
    int frames = 0;
    bool locked = false;
    double build_ms = 0;
    double swap_wait_ms = 0;
    double sound_queue_ms = 0;
};

/// "pace_log.csv", a row a turn.
struct PaceLog {
    base::File file;
};

void start_pace_log(PaceLog& log, const std::string& folder);
void write_pace_row(PaceLog& log, const PaceSample& sample);

/// Tries each way of queueing pictures for a few seconds, and logs how even it was.
struct PaceProbe {
    int trial = -1;  ///< -1 while off
    int turns = 0;   ///< into the trial
    int frames_in_flight_before = 0;
    std::vector<double> intervals_ms;
    double swap_wait_ms = 0;
};

void start_pace_probe(PaceProbe& probe, gfx::Device& device);
void step_pace_probe(PaceProbe& probe, gfx::Device& device, const PaceSample& sample, double refresh_hz);

}  // namespace app
