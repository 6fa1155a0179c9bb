/*
 * Plays register writes on the sound chips and measures the samples that come out, looking for the
 * strength of single frequencies, the pitch and the peak. The PSG is heard through its left
 * channel at the output rate, the FM chip sample by sample at its own rate, so measurements must
 * be given the rate that fits. A chip keeps its registers from one play to the next, and later
 * writes in a test often build on earlier ones. The last test compares two whole machines, one of
 * them with FM music attached.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "core/fm/music.h"
#include "support/machines.h"

namespace {

using namespace tss;
using Signal = std::vector<double>;

// The FM chip makes one sample every 72 clocks.
constexpr double kFmRate = kClockRate / 72.0;

// Samples are interleaved, left then right, so the even ones are the left side.
Signal left_channel(const Samples& samples) {
    Signal signal;
    for (std::size_t i = 0; i < samples.size(); i += 2) signal.push_back(samples[i]);
    return signal;
}

/// The amplitude of the component at `frequency`.
double strength(const Signal& signal, double frequency, double rate = kSampleRate) {
    constexpr double kTurn = 2 * std::numbers::pi;
    const auto count = static_cast<double>(signal.size());
    std::complex<double> sum;
    double i = 0;
    for (const double value : signal) {
        // The factor 1 - cos is a Hann window that averages 1, so it needs no correction. It fades
        // both ends and keeps strong tones from leaking into frequencies further off.
        sum += value * (1 - std::cos(kTurn * i / count)) * std::polar(1.0, kTurn * frequency * i / rate);
        ++i;
    }
    // A sine splits evenly between its positive and negative frequency, and the 2 makes up for the
    // half not summed.
    return 2 * std::abs(sum) / count;
}

/// The strongest frequency within 3% of `guess`.
double pitch(const Signal& signal, double guess, double rate = kSampleRate) {
    std::pair<double, double> best;
    // Tries 61 frequencies, 0.1% apart. Pairs compare by strength first; for silence all tie at 0
    // and the highest frequency wins, 3% off the guess, which fails a tolerance of 0.5%.
    for (int step = -30; step <= 30; ++step) {
        const double frequency = guess * (1 + step / 1000.0);
        best = std::max(best, {strength(signal, frequency, rate), frequency});
    }
    return best.second;
}

// The largest swing to either side of zero. The signal must not be empty.
double peak(const Signal& signal) { return std::max(std::ranges::max(signal), -std::ranges::min(signal)); }

// Discards a tenth of a second and returns the next fifth. The chip is not reset, so an empty list
// of writes just goes on with the present sound.
Signal play(Psg& psg, const Bytes& writes) {
    for (const u8 value : writes) psg.write(value);
    Samples samples;
    psg.run(kClockRate / 10, samples);  // Lets the DC filter settle.
    samples.clear();
    psg.run(kClockRate / 5, samples);
    return left_channel(samples);
}

// Nothing is discarded here, so the attack of a note is part of the signal.
Signal play(fm::Ym2413& chip, double seconds) {
    Signal signal(static_cast<std::size_t>(seconds * kFmRate));
    for (double& value : signal) value = chip.next_sample();
    return signal;
}

TEST(Psg, TonesHaveTheirPitchAndStepsOfTwoDecibels) {
    constexpr double kPitch = kClockRate / (32.0 * 0xFE);
    Psg psg;
    EXPECT_EQ(peak(play(psg, {})), 0);
    // 0xAE and 0x0F give tone 1 the period 0xFE and 0xB0 full volume. 0xB5 changes only the
    // attenuation to step 5, which is 10 dB.
    const Signal loud = play(psg, {0xAE, 0x0F, 0xB0}), soft = play(psg, {0xB5});
    EXPECT_NEAR(pitch(loud, kPitch), kPitch, kPitch * 0.005);
    EXPECT_NEAR(20 * std::log10(strength(loud, kPitch) / strength(soft, kPitch)), 10, 0.1);
}

TEST(Psg, HasNeitherAliasesNorAnOffset) {
    constexpr double kPitch = kClockRate / (32.0 * 15);
    Psg psg;
    const Signal high = play(psg, {0x8F, 0x00, 0x90});
    for (const int harmonic : {5, 7, 11, 13}) {
        // The distance to the nearest multiple of the sample rate, which is where a harmonic too
        // high for the samples would fold down to.
        const double folded = std::abs(std::remainder(harmonic * kPitch, kSampleRate));
        EXPECT_LT(strength(high, folded), strength(high, kPitch) / 1000) << harmonic;
    }
    EXPECT_LE(peak(play(psg, {0x80})), 1) << "period 0 holds the output high";
}

TEST(Psg, NoiseIsPeriodicOrWhite) {
    constexpr double kPitch = kClockRate / (32.0 * 16 * 16);  // One high bit among sixteen.
    Psg psg;
    // Played in this order on one chip, so the full volume set by 0xF0 holds for all three. Tone 2
    // has period 0x20, twice the 0x10 that matches setting 0, and so half the pitch.
    const Signal periodic = play(psg, {0xE0, 0xF0}), white = play(psg, {0xE4}), tuned = play(psg, {0xC0, 0x02, 0xE3});
    EXPECT_NEAR(pitch(periodic, kPitch), kPitch, kPitch * 0.005);
    EXPECT_NEAR(pitch(tuned, kPitch / 2), kPitch / 2, kPitch * 0.005);
    EXPECT_GT(peak(white), 3000);
    // White noise spreads its energy, leaving little at the frequency where the periodic noise has
    // a clear tone.
    EXPECT_LT(strength(white, kPitch), strength(periodic, kPitch) / 2);
}

TEST(Psg, EachAttenuationStepIsTwoDecibelsAndTheLastIsSilence) {
    constexpr double kPitch = kClockRate / (32.0 * 0xFE);
    Psg psg;
    const double loudest = strength(play(psg, {0x8E, 0x0F, 0x90}), kPitch);
    for (u8 step = 1; step < 15; ++step) {
        const Signal signal = play(psg, {static_cast<u8>(0x90 | step)});
        EXPECT_NEAR(20 * std::log10(loudest / strength(signal, kPitch)), 2 * step, 0.1) << +step;
    }
    EXPECT_EQ(peak(play(psg, {0x9F})), 0);

    Samples samples;
    // Sounds the tone again, as comparing the two sides of silence would prove nothing.
    psg.write(0x90);
    psg.run(kClockRate / 10, samples);
    ASSERT_NEAR(static_cast<double>(samples.size()), 2 * kSampleRate / 10, 2);
    for (std::size_t i = 0; i < samples.size(); i += 2) ASSERT_EQ(samples[i], samples[i + 1]) << "both sides alike";
}

TEST(Psg, NoiseShiftsAtTheRateOfItsSetting) {
    constexpr double kPitch = kClockRate / (32.0 * 16 * 16);  // Periodic noise at setting 0.
    struct Case {
        Bytes writes;
        double pitch;
    };
    // Each setting halves the rate; the last takes that of tone 2, here of period 0x30.
    for (const Case& c : {Case{{0xE1}, kPitch / 2}, Case{{0xE2}, kPitch / 4}, Case{{0xC0, 0x03, 0xE3}, kPitch / 3}}) {
        Psg psg;
        Bytes writes = c.writes;
        // The volume goes last, which makes the noise setting the last byte but one that the
        // message shows.
        writes.push_back(0xF0);
        const Signal noise = play(psg, writes);
        EXPECT_NEAR(pitch(noise, c.pitch), c.pitch, c.pitch * 0.005) << +writes[writes.size() - 2];
    }
}

TEST(Psg, LatchAndDataBytesReachTheirRegisters) {
    struct Case {
        Bytes writes;
        std::array<u16, 3> periods;
        std::array<u8, 4> attenuations;
        u8 noise_control;
    };
    // A latch byte is 1, the register (channel, then 1 for an attenuation) and four bits; a data byte gives a
    // period its high six bits.
    const Case cases[]{
        {{0x8E, 0x0F}, {0x0FE, 0, 0}, {15, 15, 15, 15}, 0},
        {{0xA5, 0x7F}, {0, 0x3F5, 0}, {15, 15, 15, 15}, 0},
        {{0xC0, 0x21, 0xCF}, {0, 0, 0x21F}, {15, 15, 15, 15}, 0},
        {{0x9A, 0xBB, 0xD4, 0xF0}, {0, 0, 0}, {10, 11, 4, 0}, 0},
        {{0xE5}, {0, 0, 0}, {15, 15, 15, 15}, 5},
    };
    // For instance, 0xC0 and 0x21 give tone 2 the period 0x210, and the latch 0xCF then replaces
    // only the low four bits: 0x21F. In 0xA5, 0x7F the data byte keeps six bits, 0x3F, for 0x3F5.
    for (const Case& c : cases) {
        Psg psg;
        for (const u8 value : c.writes) psg.write(value);
        EXPECT_EQ(psg.periods, c.periods) << std::hex << +c.writes[0];
        EXPECT_EQ(psg.attenuations, c.attenuations) << std::hex << +c.writes[0];
        EXPECT_EQ(psg.noise_control, c.noise_control) << std::hex << +c.writes[0];
    }

    Psg psg;
    Samples samples;
    psg.write(0xE4);
    psg.run(kClockRate / 100, samples);
    // White noise must first have moved the register, or the reset below could not be seen.
    ASSERT_NE(psg.noise_shift, 0x8000);
    psg.write(0xE0);
    EXPECT_EQ(psg.noise_shift, 0x8000) << "a noise setting starts the register afresh";
}

// A frame is about 801.03 samples long. Dropping the fraction each time would leave 600 * 801 =
// 480600, which is 19 short.
TEST(Psg, SixHundredFramesCarryTheFraction) {
    const auto machine = test::machine_with({0x76});
    for (int frame = 0; frame < 600; ++frame) machine->run_frame();
    EXPECT_NEAR(static_cast<double>(machine->samples.size()) / 2, 480'619, 2);
}

TEST(Fm, EveryVoiceHasItsPitchAndDiesAfterKeyOff) {
    constexpr double kPitch = 290 * 16 * kFmRate / (1 << 19);
    for (u8 voice = 1; voice < 16; ++voice) {
        fm::Ym2413 chip;
        const u8 channel = voice % fm::kChannels;
        // The voice goes in the high four bits, with volume 0 the loudest. 0x19 is key on, block 4
        // and the ninth bit of the frequency number, so 256 + 34 = 290 and the factor is 2 to the
        // 4th, 16.
        chip.write(0x30 + channel, voice << 4), chip.write(0x10 + channel, 290 - 256), chip.write(0x20 + channel, 0x19);
        const Signal note = play(chip, 1 / 3.0);
        EXPECT_GT(peak(note), 2000) << +voice;
        EXPECT_NEAR(pitch(note, kPitch, kFmRate), kPitch, kPitch * 0.005) << +voice;
        // The same value without the key bit: the pitch stays as the note dies away. It must still
        // be heard at first and be exactly 0 after half a second.
        chip.write(0x20 + channel, 0x09);
        EXPECT_GT(peak(play(chip, 0.5)), 100) << +voice;
        EXPECT_EQ(peak(play(chip, 0.01)), 0) << +voice;
    }
}

TEST(Fm, EachPartOfTheUserVoiceHasItsEffect) {
    // Frequency number 256 in block 5, which is 1/64 of the sample rate.
    constexpr double kPitch = 256 * 32 * kFmRate / (1 << 19);
    const auto sound = [](std::initializer_list<std::pair<u8, u8>> changes) {
        fm::Ym2413 chip;  // A plain sine: the modulator never attacks.
        chip.write(0x00, 0x21), chip.write(0x01, 0x21), chip.write(0x05, 0xF0), chip.write(0x20, 0x1B);
        // The key is already on, but no sample has been made yet, so the changes hold from the
        // first one.
        for (const auto& [number, value] : changes) chip.write(number, value);
        return play(chip, 0.33);
    };
    // Takes an amplitude of 4096 as 1, the level of the plain sine.
    const auto harmonic = [](const Signal& signal, double n) { return strength(signal, n * kPitch, kFmRate) / 4096; };
    EXPECT_NEAR(harmonic(sound({}), 1), 1, 0.02);
    EXPECT_NEAR(harmonic(sound({{0x30, 4}}), 1), 0.25, 0.01) << "12 dB down";
    EXPECT_NEAR(harmonic(sound({{0x01, 0x23}}), 3), 1, 0.02) << "multiple";
    EXPECT_NEAR(harmonic(sound({{0x03, 0x10}}), 2), 2 / (3 * std::numbers::pi), 0.01) << "half wave";
    EXPECT_NEAR(harmonic(sound({{0x03, 0x80}}), 1), 0.25, 0.01) << "level scaling: 18 dB less two octaves";
    EXPECT_NEAR(harmonic(sound({{0x05, 0xFC}, {0x07, 0x20}}), 1), 0.5, 0.02) << "sustain level";
    EXPECT_NEAR(harmonic(sound({{0x01, 0xA1}}), 1), 0.76, 0.08) << "tremolo";
    EXPECT_GT(strength(sound({{0x01, 0x61}}), kPitch + 6.07, kFmRate), 1000) << "vibrato";
    // Without the sustain bit the note falls while the key is held, and rate scaling makes it fall
    // faster at this pitch.
    EXPECT_LT(harmonic(sound({{0x01, 0x11}, {0x07, 0x04}}), 1), harmonic(sound({{0x01, 0x01}, {0x07, 0x04}}), 1) / 2)
        << "rate scaling";
    // A modulator at 8 times the pitch and 36 dB down has an index of 8 pi / 64; its first side band is J1 of that.
    const Signal modulated = sound({{0x00, 0x28}, {0x02, 48}, {0x04, 0xF0}});
    // The side bands lie 8 times the pitch apart: 1 + 8 = 9 is the first and 1 + 16 = 17 the
    // second, which grows when feedback adds overtones to the modulator.
    EXPECT_NEAR(harmonic(modulated, 9), 0.193, 0.01);
    EXPECT_GT(harmonic(sound({{0x00, 0x28}, {0x02, 48}, {0x04, 0xF0}, {0x03, 0x07}}), 17),
              1.3 * harmonic(modulated, 17))
        << "feedback";
}

TEST(FmMusic, StandsInForTheSongAndLeavesEffectsAndTheMachineAlone) {
    constexpr double kPsgPitch = kClockRate / (32.0 * 0x100), kRecordPitch = kClockRate / (32.0 * 0xB5);
    const auto plain = test::machine_with({0x76});
    for (const u8 value : {0x80, 0x10, 0x90}) plain->psg.write(value);
    // The record's period is not the PSG's, so that the two can be told apart.
    const u16 record = sound_channel::address(1);
    plain->set_ram_word(record, 0x8080);
    plain->set_ram_word(record + sound_channel::kPeriod, 0xB5);
    const auto voiced = std::make_unique<Machine>(*plain);
    fm::Music music;
    voiced->sound_extra = &music;
    const auto listen = [&] {
        for (int frame = 0; frame < 30; ++frame) {
            // The first 10 frames let the sound settle; the other 20 are measured.
            if (frame == 10) voiced->samples.clear();
            plain->run_frame(), voiced->run_frame();
        }
        MachineState state = test::state_of(*voiced);
        // The one field allowed to differ, since the voiced machine leaves the song's PSG tone out
        // of its output.
        state.psg.output = plain->psg.output;
        EXPECT_TRUE(state == test::state_of(*plain));
        return left_channel(voiced->samples);
    };

    const Signal song = listen();
    EXPECT_NEAR(pitch(song, kRecordPitch), kRecordPitch, kRecordPitch * 0.005);
    EXPECT_GT(peak(song), 2000);
    EXPECT_LT(strength(song, kPsgPitch), 10);

    // Changed in both machines, because listen compares their whole states.
    plain->ram_at(record) = voiced->ram_at(record) |= sound_channel::kSilenced;
    const Signal effect = listen();
    EXPECT_GT(strength(effect, kPsgPitch), 4000);
    EXPECT_LT(strength(effect, kRecordPitch), 10);

    // A load hushes the chip itself, and the records go on telling of the notes that were playing.
    plain->ram_at(record) = voiced->ram_at(record) &= ~sound_channel::kSilenced;
    // Attenuation 15 on tone 0 silences the PSG while the record still describes a note. The music
    // must follow the chip here and not the record alone.
    plain->psg.write(0x9F), voiced->psg.write(0x9F);
    const Signal hushed = listen();
    EXPECT_LT(strength(hushed, kRecordPitch), 10);
    EXPECT_LT(peak(hushed), 50);
}

}  // namespace
