// How long each phase of the last picture took, by the phase's name.
#pragma once

#include <array>
#include <chrono>
#include <string_view>

namespace render {

enum class Phase {
    Following,
    Decode,
    Setup,
    Canvas,
    WaterWords,
    Materials,
    HiLines,
    Sprites,
    Atlas,
    HoldsTint,
    EntitiesMotion,
};

inline constexpr std::array<std::string_view, 11> kPhaseNames{
    "build: following the level", "build: decode",    "build: setup",   "build: canvas", "build: water, words",
    "build: materials",           "build: hi, lines", "build: sprites", "build: atlas",  "build: holds, tint",
    "build: entities, motion",
};

struct PhaseTimes {
    std::array<double, kPhaseNames.size()> ms{};  ///< of the last picture

    double& operator[](Phase phase) { return ms[static_cast<std::size_t>(phase)]; }
    double operator[](Phase phase) const { return ms[static_cast<std::size_t>(phase)]; }
};

/// Runs `step` and puts its time in the phase's slot.
template <class Step>
void timed(PhaseTimes& times, Phase phase, Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    times[phase] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace render
