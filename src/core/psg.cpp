/*
 * Turns register writes into stereo samples. `run` takes the time in slices of at most a line and
 * plays each channel through the whole slice, one after another. Every level change is added, at
 * its exact cycle, to a shared buffer of differences between samples; because these simply add up,
 * the channels need no interleaving. `emit_samples` then sums the buffer into finished samples and
 * keeps what reaches into the next slice.
 */
#include "core/psg.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tss {
namespace {

constexpr int kCyclesPerTick = 16;
constexpr u8 kWhiteNoise = 0x04;
constexpr u8 kNoiseRate = 0x03;  ///< All set: the rate of tone 2.

/// A channel swings by this much either way. Four at once leave room for overshoot and for an extra source.
constexpr std::array<s16, 16> kAmplitudes{4096, 3254, 2584, 2053, 1631, 1295, 1029, 817,
                                          649,  516,  410,  325,  258,  205,  163,  0};

// ---- Band-limited steps

constexpr int kPhases = 256;  ///< Positions of a step between two samples.
constexpr int kKernelBits = 14;
constexpr int kLeakBits = 9;  ///< The sum leaks 1/512 a sample: a high-pass at 15 Hz.

using Kernel = std::array<s16, PsgOutput::kTaps>;

/// A Blackman-windowed sinc for each phase. Each adds up to exactly one, so that steps leave no residue.
std::array<Kernel, kPhases> make_kernels() {
    constexpr double kPi = std::numbers::pi;
    constexpr double kCutoff = 0.36;  // Of the sample rate.
    constexpr int kCentre = PsgOutput::kTaps / 2 - 1;
    std::array<Kernel, kPhases> kernels{};
    for (int phase = 0; phase < kPhases; ++phase) {
        int total = 0;
        for (int tap = 0; tap < PsgOutput::kTaps; ++tap) {
            // The half centres t within its phase and also keeps it off zero, by which the sinc
            // divides: at the centre tap, phase 0 gives -1/512.
            const double t = tap - kCentre - (phase + 0.5) / kPhases;
            const double angle = 2 * kPi * t / PsgOutput::kTaps;
            const double window = 0.42 + 0.5 * std::cos(angle) + 0.08 * std::cos(2 * angle);
            const double sinc = std::sin(2 * kPi * kCutoff * t) / (kPi * t);
            total += kernels[phase][tap] = static_cast<s16>(std::lround(sinc * window * (1 << kKernelBits)));
        }
        // Rounding can leave the total a little off. If the taps add up to 16,381, the centre one
        // gets the missing 3.
        kernels[phase][kCentre] = static_cast<s16>(kernels[phase][kCentre] + (1 << kKernelBits) - total);
    }
    return kernels;
}

/// Sums wrap, so that no saved state can make them overflow.
s32 wrapping_add(s32 one, s32 other) { return static_cast<s32>(static_cast<u32>(one) + static_cast<u32>(other)); }

void set_level(PsgOutput& output, int channel, int level, int cycle) {
    const int step = level - output.levels[channel];
    static const auto kernels = make_kernels();
    output.levels[channel] = static_cast<s16>(level);
    // Time since the last finished sample, in 1/256 of a sample: the remainder picks the kernel,
    // the quotient the first entry. With `fraction` below one sample and a slice of at most a
    // line, the quotient is at most 4, so 16 taps just fit the 20 entries.
    const u64 position = (output.fraction + static_cast<u64>(cycle) * kSampleRate) * kPhases / kClockRate;
    const Kernel& kernel = kernels[position % kPhases];
    s32* steps = &output.steps[position / kPhases];
    for (int tap = 0; tap < PsgOutput::kTaps; ++tap) steps[tap] = wrapping_add(steps[tap], step * kernel[tap]);
}

void emit_samples(PsgOutput& output, int cycles, Samples& samples) {
    const u32 time = output.fraction + static_cast<u32>(cycles) * kSampleRate;
    const int count = static_cast<int>(time / kClockRate);
    output.fraction = time % kClockRate;
    for (int i = 0; i < count; ++i) {
        // The buffer holds differences, so the running sum is the level itself, still scaled by
        // the kernel's 2^14.
        output.sum = wrapping_add(output.sum - (output.sum >> kLeakBits), output.steps[i]);
        const auto sample = static_cast<s16>(std::clamp(output.sum / (1 << kKernelBits), -32768, 32767));
        samples.push_back(sample);
        samples.push_back(sample);
    }
    // Moves the unfinished tails of steps to the front and clears the freed end. After 3 samples,
    // entries 3-19 become 0-16, and 17-19 turn zero.
    std::fill(std::shift_left(output.steps.begin(), output.steps.end(), count), output.steps.end(), 0);
}

// ---- The chip

int half_wave_cycles(const PsgState& psg, int channel) {
    // Noise rates 0, 1 and 2 flip every 16, 32 and 64 ticks; rate 1 thus takes 512 cycles.
    const int rate = psg.noise_control & kNoiseRate;
    const int ticks = channel != kNoiseChannel ? psg.periods[channel]
                      : rate == kNoiseRate     ? psg.periods[2]
                                               : 16 << rate;
    // Noise can follow tone 2 while its period is 0. Without the minimum of 1, the loop in
    // `run_channel` would not advance.
    return std::max(ticks, 1) * kCyclesPerTick;
}

/// A tone of period 0 or 1 stays high, so that its attenuation can play samples.
bool is_held(const PsgState& psg, int channel) { return channel != kNoiseChannel && psg.periods[channel] <= 1; }

bool is_high(const PsgState& psg, int channel) {
    if (channel == kNoiseChannel) return psg.noise_shift & 1;
    return psg.polarities[channel] || is_held(psg, channel);
}

void flip(PsgState& psg, int channel) {
    psg.polarities[channel] = !psg.polarities[channel];
    // The noise register shifts only when the polarity turns high, once in two flips.
    if (channel != kNoiseChannel || !psg.polarities[channel]) return;
    // White noise feeds back bit 0 XOR bit 3. Otherwise bit 0 alone returns at the top, so the 16
    // bits just rotate.
    const unsigned taps = psg.noise_control & kWhiteNoise ? psg.noise_shift ^ psg.noise_shift >> 3 : psg.noise_shift;
    psg.noise_shift = static_cast<u16>(psg.noise_shift >> 1 | (taps & 1) << 15);
}

void run_channel(Psg& psg, int channel, int cycles, bool muted) {
    // Muting only flattens the level. The flips go on, so the channel's timing and noise stay the
    // same.
    const int amplitude = muted ? 0 : kAmplitudes[psg.attenuations[channel] & 0x0F];
    const auto put_out = [&](int cycle) {
        const int level = is_high(psg, channel) ? amplitude : -amplitude;
        if (level != psg.output.levels[channel]) set_level(psg.output, channel, level, cycle);
    };
    // Picks up a new attenuation, period or muting since the last run, even if no flip is due.
    put_out(0);
    if (is_held(psg, channel)) return;
    int cycle = psg.countdowns[channel];
    for (; cycle < cycles; cycle += half_wave_cycles(psg, channel)) {
        flip(psg, channel);
        put_out(cycle);
    }
    // Carries the remainder over. With a countdown of 100, a half wave of 160 and 200 cycles to
    // run, it flips at 100 and leaves 60.
    psg.countdowns[channel] = static_cast<u16>(cycle - cycles);
}

}  // namespace

void Psg::write(u8 value) {
    const bool is_latch = value & 0x80;
    // Bits 5-6 hold the channel, and bit 4 chooses its attenuation. Data bytes keep the register
    // chosen last.
    if (is_latch) latched = value >> 4 & 7;
    const int channel = latched >> 1 & 3;
    if (latched & 1) {
        attenuations[channel] = value & 0x0F;
    } else if (channel == kNoiseChannel) {
        noise_control = value & (kWhiteNoise | kNoiseRate);
        // Each write to the noise register restarts the shift register, even with an unchanged
        // value.
        noise_shift = PsgState{}.noise_shift;
    } else {
        u16& period = periods[channel];
        // A latch byte sets the low four bits, a data byte the upper six: 0x8E and then 0x0F give
        // tone 0 the period 0xFE, or 254.
        period = static_cast<u16>(is_latch ? (period & 0x3F0) | (value & 0x0F) : (period & 0x0F) | (value & 0x3F) << 4);
    }
}

void Psg::run(int cycles, Samples& samples, unsigned muted) {
    // A restored state may hold any value here, and `set_level` indexes its buffer by it.
    output.fraction %= kClockRate;
    for (; cycles > 0; cycles -= kCyclesPerLine) {
        const int slice = std::min(cycles, kCyclesPerLine);
        for (int channel = 0; channel < kPsgChannels; ++channel)
            run_channel(*this, channel, slice, muted >> channel & 1);
        emit_samples(output, slice, samples);
    }
}

}  // namespace tss
