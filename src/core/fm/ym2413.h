// The FM unit: nine channels of two operators, a modulator and a carrier.
#pragma once

#include <array>

#include "core/timing.h"

namespace fm {

inline constexpr int kChannels = 9;
inline constexpr int kCyclesPerSample = 72;

/// Register numbers; add the channel to the last three.
namespace reg {
inline constexpr u8 kUserVoice = 0x00;  ///< Eight bytes.
inline constexpr u8 kFrequency = 0x10;  ///< The frequency number's low byte.
inline constexpr u8 kControl = 0x20;    ///< Its ninth bit, the octave in bits 1-3, and the two bits below.
inline constexpr u8 kVoice = 0x30;      ///< The voice in the high nibble, the attenuation (3 dB steps) in the low.

inline constexpr u8 kKeyOn = 0x10;
inline constexpr u8 kSustain = 0x20;
}  // namespace reg

enum class Voice : u8 {
    User,
    Violin,
    Guitar,
    Piano,
    Flute,
    Clarinet,
    Oboe,
    Trumpet,
    Organ,
    Horn,
    Synthesizer,
    Harpsichord,
    Vibraphone,
    SynthBass,
    AcousticBass,
    ElectricGuitar,
};

struct Operator {
    enum class Stage : u8 { Off, Damp, Attack, Decay, Sustain, Release };
    static constexpr int kFractionBits = 16;
    static constexpr int kSilent = 127 << kFractionBits;

    Stage stage = Stage::Off;
    int envelope = kSilent;        ///< Attenuation in steps of 0.375 dB.
    u32 phase = 0;                 ///< A cycle is 2^19.
    std::array<int, 2> outputs{};  ///< The last two, for feedback.
};

struct Channel {
    Operator modulator, carrier;
};

/// A channel sounds at frequency number x 2^octave x (clock / 72) / 2^19 Hz. The rhythm mode is not built.
struct Ym2413 {
    std::array<u8, 0x40> regs{};
    std::array<Channel, kChannels> channels{};
    u32 time = 0;  ///< In samples; drives vibrato and tremolo.

    void write(u8 number, u8 value);
    /// The next sample at clock / 72. One channel at full volume swings by about 4,096 either way.
    int next_sample();
};

}  // namespace fm
