/*
 * Computes the sound of an FM chip one sample at a time. `write` stores registers and moves
 * operators between envelope stages; `next_sample` runs the channels that aren't off and adds them
 * up. In a channel the modulator runs first, and its output shifts the carrier's phase. Registers
 * are decoded afresh for each sample, so a write is heard from the next one on. Levels stay
 * logarithmic until a table lookup makes them linear.
 */
#include "core/fm/ym2413.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/fm/voices.h"

namespace fm {
namespace {

using Stage = Operator::Stage;

constexpr int kWaveBits = 10;
constexpr int kPhaseBits = 19;
constexpr int kPeak = 4096;

/// An operator multiplies by adding logarithms, in which 256 is a factor of two.
struct Tables {
    std::array<u16, 1 << (kWaveBits - 1)> log_sine;  ///< Half a wave.
    std::array<u16, 256> power;
};

const Tables kTables = [] {
    Tables tables{};
    for (std::size_t i = 0; i < tables.log_sine.size(); ++i) {
        // The half step keeps the sine above zero, where its logarithm would be infinite. The
        // first entry comes to 2137.
        const double sine = std::sin((static_cast<double>(i) + 0.5) * std::numbers::pi / tables.log_sine.size());
        tables.log_sine[i] = static_cast<u16>(std::lround(-std::log2(sine) * 256));
    }
    // Falls from 4096 at index 0 to 2896 at 128, half a factor of two. Whole factors are left to a
    // shift.
    for (int i = 0; i < 256; ++i) tables.power[i] = static_cast<u16>(std::lround(std::exp2(-i / 256.0) * kPeak));
    return tables;
}();

constexpr std::array<u8, 16> kTwiceMultiple{1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
/// Attenuation in the top octave at 3 dB an octave, by the frequency number's top four bits.
constexpr std::array<u8, 16> kLevelScaling{0, 24, 32, 37, 40, 43, 45, 47, 48, 50, 51, 52, 53, 54, 55, 56};
constexpr std::array<int, 8> kVibratoShape{0, 1, 2, 1, 0, -1, -2, -1};

constexpr int kDampRate = 12;
constexpr int kSustainedReleaseRate = 5;
constexpr int kPercussiveReleaseRate = 7;
constexpr int kInstantAttack = 60;

/// What both operators of a channel follow during one sample.
struct Note {
    int number, octave;
    bool sustain;
    int tremolo;  ///< Attenuation.
    int vibrato;  ///< In halves of the frequency number.
};

Note read_note(const Ym2413& chip, int channel) {
    const u8 control = chip.regs[reg::kControl + channel];
    const int number = (control & 1) << 8 | chip.regs[reg::kFrequency + channel];
    constexpr int kTremoloSteps = 210;  // 3.7 Hz and 4.8 dB deep; the vibrato is 6.1 Hz and 14 cents.
    // A triangle over 210 steps of 64 samples: step 105 gives the greatest attenuation, 105 / 8 =
    // 13, and step 209 gives 0.
    const int step = static_cast<int>(chip.time / 64 % kTremoloSteps);
    return {number, control >> 1 & 7, (control & reg::kSustain) != 0, std::min(step, kTremoloSteps - step) / 8,
            (number >> 6) * kVibratoShape[chip.time / 1024 % kVibratoShape.size()] / 2};
}

int nominal_rate(Stage stage, const OperatorSettings& settings, const Note& note) {
    switch (stage) {
        case Stage::Damp: return kDampRate;
        case Stage::Attack: return settings.attack;
        case Stage::Decay: return settings.decay;
        // A voice that holds has rate 0 here, which stops its envelope until the key changes.
        case Stage::Sustain: return settings.holds ? 0 : settings.release;
        case Stage::Release:
            return note.sustain ? kSustainedReleaseRate : settings.holds ? settings.release : kPercussiveReleaseRate;
        default: return 0;
    }
}

/// Decays are straight lines in decibels and the attack is a curve. Four steps of rate double the speed.
void advance_envelope(Operator& op, const OperatorSettings& settings, const Note& note) {
    const int nominal = nominal_rate(op.stage, settings, note);
    // From 0 to 15: two for each octave, and one for the upper half of the number's range.
    const int pitch = note.octave * 2 + (note.number >> 8);
    const int rate = std::min(nominal * 4 + (settings.rate_scaling ? pitch : pitch / 4), 63);
    // A nominal rate of 0 must stand still even though pitch can raise `rate` above 0. Otherwise
    // rate 18 gives 6 << 4 = 96 and rate 22 gives 192.
    const int speed = nominal == 0 ? 0 : (4 + rate % 4) << (rate / 4);
    if (op.stage == Stage::Attack) {
        // The fall is in proportion to the attenuation left, which makes the curve. The added step
        // keeps that factor above zero near the end.
        const s64 fall = s64{op.envelope + (1 << Operator::kFractionBits)} * speed >> 17;
        op.envelope = rate >= kInstantAttack ? 0 : std::max(op.envelope - static_cast<int>(fall), 0);
        if (op.envelope == 0) op.stage = Stage::Decay;
        return;
    }
    // Eight envelope steps are 3 dB, so sustain level 2 is reached at 16. Level 0 ends the decay
    // at once.
    if (op.stage == Stage::Decay && op.envelope >= settings.sustain_level * 8 << Operator::kFractionBits) {
        op.stage = Stage::Sustain;
        return;
    }
    op.envelope = std::min(op.envelope + speed, Operator::kSilent);
    // A damped operator stays in `Damp` at silence, because `run_channel` waits for just that
    // state to start the new note.
    if (op.envelope == Operator::kSilent && op.stage != Stage::Damp) op.stage = Stage::Off;
}

int level_scaling(const OperatorSettings& settings, const Note& note) {
    if (settings.level_scaling == 0) return 0;
    // Eight steps an octave are 3 dB; the setting halves, keeps or doubles them. Number 256 in
    // octave 5 gives 48 - 16 = 32, so 16 at setting 1, and 12 an octave lower.
    return std::max(kLevelScaling[note.number >> 5] - 8 * (7 - note.octave), 0) << settings.level_scaling >> 2;
}

/// `level` is in envelope steps; `modulation` shifts the phase, by a cycle for each 1,024.
int run_operator(Operator& op, const OperatorSettings& settings, const Note& note, int level, int modulation) {
    advance_envelope(op, settings, note);
    const int twice_number = 2 * note.number + (settings.vibrato ? note.vibrato : 0);
    // The shift by 2 takes out both doublings. Number 256, octave 4 and multiple 1 add 512 * 2 <<
    // 4 >> 2 = 4096, a cycle in 128 samples.
    op.phase += static_cast<u32>(twice_number * kTwiceMultiple[settings.multiple] << note.octave >> 2);

    const int attenuation = (op.envelope >> Operator::kFractionBits) + level + level_scaling(settings, note) +
                            (settings.tremolo ? note.tremolo : 0);
    // A negative modulation wraps around, which is harmless because the wave's length is a power
    // of two.
    const u32 position = (op.phase >> (kPhaseBits - kWaveBits)) + static_cast<u32>(modulation);
    const bool negative = position & kTables.log_sine.size();
    // Tested after envelope and phase have moved on, so a silent operator still keeps time.
    if (attenuation >= Operator::kSilent >> Operator::kFractionBits || (negative && settings.half_wave)) return 0;
    // Sixteen attenuation steps make 256, a factor of two: at the crest of the wave, about 2048
    // instead of 4096.
    const int logarithm = kTables.log_sine[position % kTables.log_sine.size()] + attenuation * 16;
    const int magnitude = kTables.power[logarithm % 256] >> (logarithm / 256);
    return negative ? -magnitude : magnitude;
}

int run_channel(Ym2413& chip, int index) {
    auto& [modulator, carrier] = chip.channels[index];
    const u8 voice_byte = chip.regs[reg::kVoice + index];
    const VoiceSettings voice =
        voice_settings(Voice{static_cast<u8>(voice_byte >> 4)}, std::span{chip.regs}.first<8>());
    const Note note = read_note(chip, index);

    // A new note waits for the last one to be damped, and then starts both operators in phase.
    if (carrier.stage == Stage::Damp && carrier.envelope == Operator::kSilent) {
        modulator.stage = carrier.stage = Stage::Attack;
        modulator.phase = carrier.phase = 0;
    }
    // The last two outputs are added to drive the modulator's own phase. At the peak, feedback 7
    // gives 8192 >> 2 = 2048, two cycles, and feedback 1 gives 32.
    const int feedback = voice.feedback ? (modulator.outputs[0] + modulator.outputs[1]) >> (9 - voice.feedback) : 0;
    const int modulation = run_operator(modulator, voice.modulator, note, voice.modulator_level * 2, feedback);
    modulator.outputs = {modulation, modulator.outputs[0]};
    return run_operator(carrier, voice.carrier, note, (voice_byte & 0x0F) * 8, modulation);
}

}  // namespace

void Ym2413::write(u8 number, u8 value) {
    if (number >= regs.size()) return;
    // Compared before the register is overwritten. Writing the same key bit again starts nothing,
    // so a repeated note needs the key off first.
    const bool key_changed = (regs[number] ^ value) & reg::kKeyOn;
    regs[number] = value;
    if (number < reg::kControl || number >= reg::kControl + kChannels || !key_changed) return;
    auto& [modulator, carrier] = channels[number - reg::kControl];
    // A new key starts in `Damp` even from `Off`; the attack follows in `run_channel` once the
    // carrier is silent.
    if (value & reg::kKeyOn)
        modulator.stage = carrier.stage = Stage::Damp;
    else if (carrier.stage != Stage::Off)
        carrier.stage = Stage::Release;  // The modulator goes on as it was.
}

int Ym2413::next_sample() {
    int sum = 0;
    // The carrier alone decides, since the modulator is heard only through it. A channel that is
    // off stands still.
    for (int channel = 0; channel < kChannels; ++channel)
        if (channels[channel].carrier.stage != Stage::Off) sum += run_channel(*this, channel);
    // Moved on once, after the channels, so that they share the same point of tremolo and vibrato.
    ++time;
    return sum;
}

}  // namespace fm
