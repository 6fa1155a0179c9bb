// The sound chip: three square waves and a noise channel.
#pragma once

#include <array>
#include <vector>

#include "core/timing.h"

namespace tss {

inline constexpr int kPsgChannels = 4;
inline constexpr int kNoiseChannel = 3;
inline constexpr u8 kPsgSilent = 15;  ///< As an attenuation.

/// Signed 16-bit stereo pairs at `kSampleRate`.
using Samples = std::vector<s16>;

/// The chip itself.
struct PsgState {
    std::array<u16, 3> periods{};
    u8 noise_control = 0;
    std::array<u8, kPsgChannels> attenuations{kPsgSilent, kPsgSilent, kPsgSilent, kPsgSilent};  ///< In steps of 2 dB.
    u8 latched = 0;                              ///< The register that data bytes go to.
    std::array<u16, kPsgChannels> countdowns{};  ///< Z80 cycles until each channel's next flip.
    std::array<u8, kPsgChannels> polarities{1, 1, 1, 1};
    u16 noise_shift = 0x8000;

    bool operator==(const PsgState&) const = default;
};

/// Turns level changes into samples as band-limited steps, and takes the DC out. No program can observe it.
struct PsgOutput {
    static constexpr int kTaps = 16;
    static constexpr int kMostSamples = 4;  ///< That one line can complete.

    u32 fraction = 0;  ///< Of the next sample, in units of 1 / `kClockRate`.
    std::array<s16, kPsgChannels> levels{};
    std::array<s32, kTaps + kMostSamples> steps{};  ///< Differences between the coming samples.
    s32 sum = 0;

    bool operator==(const PsgOutput&) const = default;
};

struct Psg : PsgState {
    PsgOutput output;

    bool operator==(const Psg&) const = default;

    void reset() { *this = {}; }
    /// A latch byte or a data byte.
    void write(u8 value);
    /// Advances by any number of Z80 cycles and appends the samples that fall due. Channel n is left out of them if
    /// bit n of `muted` is set.
    void run(int cycles, Samples& samples, unsigned muted = 0);
};

}  // namespace tss
