#include "app/pacing.h"

#include <algorithm>
#include <cmath>

#include "core/timing.h"

namespace app {
namespace {

constexpr double kLowestLockRate = 50;
constexpr int kLongestInterval = 8;
constexpr double kRateTolerance = 0.005;

constexpr int kTurnsToTrust = 60;
constexpr double kLargestLead = 1.5;     // refreshes; a swap chain's queue can put presents this far ahead
constexpr double kDriftKept = 0.997;     // forgives a display whose true rate is a little off its stated one
constexpr double kLateAllowance = 0.75;  // a present this much late has not yet missed a refresh

/// The refreshes that a turn took. Notes whether presents are still being held to the display.
int count_refreshes(Pacer& pacer, double elapsed, double refresh_hz) {
    const double passed = elapsed * refresh_hz + pacer.drift * kDriftKept;
    const int whole = std::max(1, static_cast<int>(passed + 1 - kLateAllowance));
    pacer.drift = passed - whole;
    pacer.steady_turns = std::min(pacer.steady_turns + 1, kTurnsToTrust);
    if (pacer.drift < -kLargestLead) {
        pacer.drift = 0;
        pacer.steady_turns = 0;
    }
    return whole;
}

}  // namespace

int lock_interval(double refresh_hz, bool vsync) {
    if (!vsync || refresh_hz < kLowestLockRate) return 0;
    const int interval = std::lround(refresh_hz / tss::kFrameRate);
    const bool close = std::abs(refresh_hz / (interval * tss::kFrameRate) - 1) <= kRateTolerance;
    return close && interval <= kLongestInterval ? interval : 0;
}

int frames_due(Pacer& pacer, double elapsed, double refresh_hz, bool vsync) {
    elapsed = std::min(elapsed, 1.0);
    const int interval = lock_interval(refresh_hz, vsync);
    const int refreshes = interval != 0 ? count_refreshes(pacer, elapsed, refresh_hz) : 0;
    pacer.interval = pacer.steady_turns == kTurnsToTrust ? interval : 0;

    int frames = 0;
    if (pacer.interval != 0) {
        pacer.refreshes += refreshes;
        frames = pacer.refreshes / interval;
        pacer.refreshes %= interval;
    } else {
        pacer.due_time += elapsed;
        frames = static_cast<int>(pacer.due_time * tss::kFrameRate);
        pacer.due_time -= frames / tss::kFrameRate;
    }
    return std::min(frames, kMostFramesATurn);
}

double frame_phase(const Pacer& pacer) {
    if (pacer.interval != 0) return (pacer.refreshes + 1.0) / pacer.interval;
    return std::clamp(pacer.due_time * tss::kFrameRate, 0.0, 1.0);
}

double steer(SoundSteering& steering, double queued_seconds) {
    constexpr double kSmoothing = 0.05;
    constexpr double kGain = 0.05;  // a queue 20% off its target gets the whole correction
    constexpr double kLargestCorrection = 0.01;
    steering.queued += (queued_seconds - steering.queued) * kSmoothing;
    const double surplus = steering.queued / SoundSteering::kTargetSeconds - 1;
    return 1 + std::clamp(surplus * kGain, -kLargestCorrection, kLargestCorrection);
}

}  // namespace app
