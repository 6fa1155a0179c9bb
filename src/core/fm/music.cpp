#include "core/fm/music.h"

#include <algorithm>

namespace fm {
namespace {

namespace field = tss::sound_channel;

/// By PSG tone channel: melody, harmony, bass.
constexpr std::array kVoices{Voice::Trumpet, Voice::Clarinet, Voice::SynthBass};

/// A view of one of the driver's channel records.
struct Record {
    std::span<const u8> bytes;

    Record(std::span<const u8> all, unsigned index) : bytes{all.subspan(index * field::kSize, field::kSize)} {}

    unsigned word(unsigned offset) const { return tss::make_word(bytes[offset + 1], bytes[offset]); }
    int psg_channel() const { return bytes[field::kPsgLatch] >> 5 & 3; }
    int attenuation() const { return bytes[field::kAttenuation] & 0x0F; }
    unsigned period() const { return word(field::kPeriod) & 0x3FF; }
    bool plays() const { return (bytes[field::kFlags] & (field::kActive | field::kSilenced)) == field::kActive; }
    bool plays_tone() const { return plays() && psg_channel() != tss::kNoiseChannel; }
    bool sounds() const { return plays_tone() && attenuation() != tss::kPsgSilent && period() > 1; }
    bool began_note_since(const Record& before) const {
        return word(field::kStream) != before.word(field::kStream) ||
               word(field::kElapsed) < before.word(field::kElapsed);
    }
};

/// A PSG period sounds at clock / (32 x period). The lowest octave that fits gives the finest pitch.
void key_on(Ym2413& chip, u8 channel, unsigned period) {
    constexpr unsigned kHighestNumber = 511, kHighestOctave = 7;
    const auto number_in = [&](unsigned octave) {
        return (((kCyclesPerSample << 19) / 32 >> octave) + period / 2) / period;
    };
    unsigned octave = 0;
    while (octave < kHighestOctave && number_in(octave) > kHighestNumber) ++octave;
    const unsigned number = std::min(number_in(octave), kHighestNumber);
    chip.write(reg::kFrequency + channel, tss::low_byte(number));
    chip.write(reg::kControl + channel, static_cast<u8>(reg::kKeyOn | octave << 1 | number >> 8));
}

/// `heard` is false while the PSG channel that the record plays on is silent on the chip itself.
void voice_record(Ym2413& chip, u8 channel, const Record& now, const Record& before, bool heard) {
    const u8 control = reg::kControl + channel;
    const bool sounds = heard && now.sounds();
    if (!sounds || now.began_note_since(before)) chip.write(control, chip.regs[control] & ~reg::kKeyOn);
    if (!sounds) return;
    const int attenuation = (now.attenuation() * 2 + 1) / 3;  // From steps of 2 dB to steps of 3.
    chip.write(reg::kVoice + channel, static_cast<u8>(static_cast<int>(kVoices[now.psg_channel()]) << 4 | attenuation));
    key_on(chip, channel, now.period());
}

/// The Catmull-Rom curve between the middle two points; `t` runs from 0 to 1 in 16 bits.
int interpolate(const std::array<int, 4>& p, s64 t) {
    s64 value = (3 * (p[1] - p[2]) + p[3] - p[0]) * t >> 16;
    value = (value + 2 * p[0] - 5 * p[1] + 4 * p[2] - p[3]) * t >> 16;
    value = (value + p[2] - p[0]) * t >> 16;
    return p[1] + static_cast<int>(value / 2);
}

}  // namespace

unsigned Music::follow(const tss::Machine& machine) {
    const auto live = std::span{machine.ram}.subspan<field::kFirst % tss::kRamSize, Records{}.size()>();
    const auto& attenuations = machine.psg.attenuations;
    if (std::ranges::equal(live, records_) && std::ranges::equal(attenuations, psg_attenuations_))
        return replaced_channels_;

    replaced_channels_ = 0;
    for (u8 index = 0; index < field::kCount; ++index) {
        const Record record{live, index};
        const unsigned channel_bit = 1u << record.psg_channel();
        if (index < field::kSongCount) {
            const bool heard = (attenuations[record.psg_channel()] & 0x0F) != tss::kPsgSilent;
            voice_record(chip_, index, record, Record{records_, index}, heard);
            if (record.plays_tone()) replaced_channels_ |= channel_bit;
        } else if (record.plays()) {
            replaced_channels_ &= ~channel_bit;
        }
    }
    std::ranges::copy(live, records_.begin());
    psg_attenuations_ = attenuations;
    return replaced_channels_;
}

void Music::mix(std::span<s16> samples) {
    // Time is counted so that both rates are whole: an output sample lasts `kClockRate`.
    constexpr u32 kChipSample = kCyclesPerSample * tss::kSampleRate;
    for (std::size_t left = 0; left + 1 < samples.size(); left += 2) {
        for (position_ += tss::kClockRate; position_ >= kChipSample; position_ -= kChipSample)
            history_ = {history_[1], history_[2], history_[3], chip_.next_sample()};
        // A square wave is louder than a sine of its height.
        const int value = interpolate(history_, (s64{position_} << 16) / kChipSample) * 3 / 2;
        samples[left] = samples[left + 1] = static_cast<s16>(std::clamp(samples[left] + value, -32768, 32767));
    }
}

}  // namespace fm
