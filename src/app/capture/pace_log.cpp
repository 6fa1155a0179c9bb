/*
 * Writes the main loop's timing to a CSV file and, apart from that, runs an experiment with the
 * device's picture queue. Both take the same PaceSample, and each works only when its own switch
 * is present. The experiment goes through a table of settings: a PaceProbe carries the place in
 * the table, the readings so far and the queue depth to put back. After the last trial it turns
 * itself off.
 */
#include "app/capture/pace_log.h"

#include <algorithm>
#include <numeric>

#include "app/platform/platform.h"
#include "base/log.h"
#include "base/switch.h"
#include "gfx/device.h"

namespace app {
namespace {

const base::Switch kPaceLog{"VO_PACE_LOG", base::Switch::each_time};
const base::Switch kPaceProbe{"VO_PACE_PROBE", base::Switch::each_time};
const base::Switch kAcquireLate{"VO_ACQUIRE_LATE", base::Switch::each_time};

struct Trial {
    int frames_in_flight;
    bool acquire_late;
};

constexpr std::array<Trial, 6> kTrials{{{1, false}, {2, false}, {3, false}, {1, true}, {2, true}, {3, true}}};
// Settling turns are left out of the figures, so that what a change of settings upsets does not
// count. A trial takes 30 + 150 = 180 turns, and the six together 1080.
constexpr int kSettlingTurns = 30;
constexpr int kMeasuredTurns = 150;

void apply(gfx::Device& device, Trial trial) {
    if (device.frames_in_flight() != trial.frames_in_flight) device.set_frames_in_flight(trial.frames_in_flight);
    device.set_acquire_late(trial.acquire_late);
}

void report(const PaceProbe& probe, double refresh_hz) {
    const std::vector<double>& intervals = probe.intervals_ms;
    // Late means longer than one and a half refreshes: at 60 Hz, above 1500 / 60 = 25 ms.
    const int missed = std::ranges::count_if(intervals, [&](double ms) { return ms > 1500 / refresh_hz; });
    const Trial trial = kTrials[probe.trial];
    base::log("pace probe: %d in flight, acquired %s: mean %.2f ms, longest %.2f ms, %d of %d late, swap wait %.2f ms",
              trial.frames_in_flight, trial.acquire_late ? "late" : "early",
              std::accumulate(intervals.begin(), intervals.end(), 0.0) / kMeasuredTurns, std::ranges::max(intervals),
              missed, kMeasuredTurns, probe.swap_wait_ms / kMeasuredTurns);
    if (const auto speed = platform::processor_speed()) {
        base::log("pace probe: the processor runs at %u of %u MHz", speed->current_mhz, speed->highest_mhz);
    }
}

}  // namespace

void start_pace_log(PaceLog& log, const std::string& folder) {
    if (kPaceLog.present()) log.file = base::open_file(folder + "pace_log.csv", "w");
    if (log.file) std::fputs("turn,interval_ms,frames,locked,build_ms,swap_wait_ms,sound_queue_ms\n", log.file.get());
}

void write_pace_row(PaceLog& log, const PaceSample& sample) {
    if (!log.file) return;
    std::fprintf(log.file.get(), "%u,%.3f,%d,%d,%.3f,%.3f,%.1f\n", static_cast<unsigned>(sample.turn),
                 sample.interval_ms, sample.frames, sample.locked, sample.build_ms, sample.swap_wait_ms,
                 sample.sound_queue_ms);
}

void start_pace_probe(PaceProbe& probe, gfx::Device& device) {
    if (!kPaceProbe.present()) return;
    probe = {.trial = 0, .frames_in_flight_before = device.frames_in_flight()};
    apply(device, kTrials[0]);
}

void step_pace_probe(PaceProbe& probe, gfx::Device& device, const PaceSample& sample, double refresh_hz) {
    // Turns 1 to 30 of a trial end here; turn 31 gives the first reading and turn 180 the last.
    if (probe.trial < 0 || ++probe.turns <= kSettlingTurns) return;
    probe.intervals_ms.push_back(sample.interval_ms);
    probe.swap_wait_ms += sample.swap_wait_ms;
    if (probe.intervals_ms.size() < kMeasuredTurns) return;

    report(probe, refresh_hz);
    // The new value clears the readings and the turn count, so the old queue depth must be carried
    // over, or the end could not restore it.
    probe = {.trial = probe.trial + 1, .frames_in_flight_before = probe.frames_in_flight_before};
    if (probe.trial < std::ssize(kTrials)) return apply(device, kTrials[probe.trial]);
    apply(device, {probe.frames_in_flight_before, kAcquireLate.nonzero()});
    probe.trial = -1;
}

}  // namespace app
