// The cartridge's songs as the program plays them, recorded once with the PSG's music and once with FM music (see
// CMakeLists.txt). The notes are read from the cartridge's own sound data and looked for in both recordings.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "base/bytes.h"
#include "core/timing.h"
#include "support/files.h"

namespace {

using Signal = std::vector<double>;

constexpr double kSamplesAFrame = tss::kSampleRate / tss::kFrameRate;
constexpr double kTurn = 2 * std::numbers::pi;

// ---- The cartridge's sound data

/// A number from the build's list of the cartridge's labels, whose lines read ".equ NAME, VALUE".
int cartridge_label(const std::string& name) {
    static const std::string text = test::read_text(test::build_path("cartridge/data.inc"));
    const std::string key = ".equ " + name + ", ";
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + key.size()), nullptr, 0);
}

u16 rom_word(unsigned address) {
    const Bytes& rom = test::cartridge();
    return address + 1 < rom.size() ? static_cast<u16>(rom[address] | rom[address + 1] << 8) : 0;
}

struct Note {
    int voice = 0;              ///< In the order of the sound's data.
    u8 latch = 0;               ///< Of the PSG channel that it plays on.
    int start = 0, length = 0;  ///< In frames from the sound's start.
    unsigned period = 0;        ///< In the chip's units: the tone is clock / (32 x period).
    int sweep = 0;              ///< Added to the period on each frame of the note, the first included.
    int loud = 0;               ///< Its first frames, within 12 dB of its loudest.

    double hertz() const { return tss::kClockRate / (32.0 * period); }
    int end() const { return start + length; }
};

/// A sound's data, in bank 2 (where addresses are ROM offsets): its kind, the number of voices, and for each six bytes,
/// of which the last three are the chip's latch and the stream's address. A stream's bytes are a length in units
/// below 0x80, a rest at 0x80, notes after it that count in the period table from 1, and from 0xE0 commands with an
/// operand byte; a jump's operand is a word.
namespace stream {
constexpr u8 kFirstSound = 0x81, kRest = 0x80, kFirstCommand = 0xE0;
constexpr u8 kUnit = 0xE0, kVolume = 0xE1, kEnd = 0xE2, kEnvelope = 0xE3, kJump = 0xE5, kSweep = 0xE6;
constexpr u8 kNoiseLatch = 0xE0;
constexpr unsigned kVoiceSize = 6, kLatch = 3, kStart = 4;
}  // namespace stream

/// An envelope, counted from 1 in its table, is a step of attenuation for each frame of a note, in the chip's units of
/// 2 dB below the voice's volume, and holds its last step, which a byte with bit 7 set follows.
int loud_frames(int envelope, int volume, int length) {
    constexpr u8 kLastStep = 0x80;
    constexpr int kSilent = 15, kLoud = 6;
    const Bytes& rom = test::cartridge();
    const unsigned steps = rom_word(cartridge_label("sound_envelopes") + 2 * (envelope - 1));
    std::vector<int> attenuations;
    for (int frame = 0, step = 0; frame < length; ++frame) {
        attenuations.push_back(std::min(kSilent + rom[steps + step] - volume, kSilent));
        if (!(rom[steps + step + 1] & kLastStep)) ++step;
    }
    const int loudest = std::ranges::min(attenuations);
    const auto quiet = std::ranges::find_if(attenuations, [&](int level) { return level > loudest + kLoud; });
    return static_cast<int>(quiet - attenuations.begin());
}

/// The tone voices' notes that begin in the sound's first `frames`; the noise voice's drums are left out.
std::vector<Note> decode_sound(const std::string& name, int frames) {
    const int request = cartridge_label(name), table = cartridge_label("sound_table");
    const int periods = cartridge_label("sound_periods");
    EXPECT_GE(request, stream::kFirstSound) << name;
    if (request < stream::kFirstSound || table < 0 || periods < 0) return {};
    const Bytes& rom = test::cartridge();
    const unsigned sound = rom_word(table + 2 * (request - stream::kFirstSound));
    std::vector<Note> notes;
    for (int voice = 0; voice < rom[sound + 1]; ++voice) {
        const unsigned entry = sound + 2 + voice * stream::kVoiceSize;
        if (rom[entry + stream::kLatch] == stream::kNoiseLatch) continue;
        unsigned at = rom_word(entry + stream::kStart);
        int unit = 1, length = 0, sweep = 0, volume = 0, envelope = 1, time = 0;
        for (int bytes = 0; time < frames && bytes < 100'000 && at < rom.size(); ++bytes) {
            const u8 code = rom[at++];
            if (code == stream::kEnd) break;
            if (code == stream::kJump) {
                at = rom_word(at);
            } else if (code >= stream::kFirstCommand) {
                if (code == stream::kUnit) unit = rom[at];
                if (code == stream::kSweep) sweep = static_cast<s8>(rom[at]);
                if (code == stream::kVolume) volume = rom[at];
                if (code == stream::kEnvelope) envelope = rom[at];
                ++at;
            } else if (code < stream::kRest) {
                length = code * unit;
            } else {
                if (code != stream::kRest)
                    notes.push_back({voice, rom[entry + stream::kLatch], time, length,
                                     rom_word(periods + 2 * (code - stream::kRest)), sweep,
                                     loud_frames(envelope, volume, length)});
                time += length;
            }
        }
    }
    std::ranges::sort(notes, {}, &Note::start);
    return notes;
}

// ---- The recordings

/// The left channel of a WAV file of 16-bit stereo pairs, as the program writes it.
Signal read_recording(const std::string& path) {
    const Bytes bytes = test::read_file(path);
    base::Reader reader(bytes);
    const bool riff = reader.expect("RIFF");
    reader.skip(4);
    const bool form = reader.expect("WAVEfmt ");
    reader.skip(20);
    const bool data = reader.expect("data");
    const u32 size = reader.read<u32>();
    EXPECT_TRUE(riff && form && data && reader.ok() && size == reader.remaining()) << path;
    Signal signal;
    while (reader.remaining() >= 4) {
        signal.push_back(reader.read<s16>());
        reader.skip(2);
    }
    return signal;
}

std::size_t sample_of(double frame) { return static_cast<std::size_t>(std::max(frame, 0.0) * kSamplesAFrame); }

/// The amplitude at `hertz` over the frames from `first` to `last`, through a Hann window.
double strength(const Signal& signal, double first, double last, double hertz) {
    const std::size_t from = sample_of(first), count = sample_of(last) - from;
    if (count == 0 || from + count > signal.size()) return 0;
    const std::complex<double> step = std::polar(1.0, -kTurn * hertz / tss::kSampleRate);
    std::complex<double> sum, phasor = 1;
    for (std::size_t i = 0; i < count; ++i, phasor *= step)
        sum += signal[from + i] * (1 - std::cos(kTurn * static_cast<double>(i) / static_cast<double>(count))) * phasor;
    return 2 * std::abs(sum) / static_cast<double>(count);
}

/// The strongest pitch within a semitone of the note's, as its distance from it in semitones.
struct Heard {
    double semitones = 0;
    double level = 0;
};

/// The frames in which a note has its pitch and is loud, twelve at most: a voice's timbre may take a few frames to
/// settle.
std::pair<double, double> steady_part(const Note& note, int song_start) {
    const int last = std::min(note.loud, 12), first = last >= 8 ? 3 : 1;
    return {song_start + note.start + first, song_start + note.start + last};
}

Heard listen(const Signal& signal, const Note& note, int song_start) {
    const auto [first, last] = steady_part(note, song_start);
    Heard heard;
    for (int tenths = -10; tenths <= 10; ++tenths) {
        const double level = strength(signal, first, last, note.hertz() * std::exp2(tenths / 120.0));
        if (level > heard.level) heard = {tenths / 10.0, level};
    }
    return heard;
}

/// The first frame from `from` on that sounds after a silence of a few frames: where a song starts.
int first_sound(const Signal& signal, int from) {
    constexpr int kSilentFrames = 5;
    constexpr double kAudible = 200;
    int silent = 0;
    for (int frame = from; sample_of(frame + 1) <= signal.size(); ++frame) {
        const auto samples = std::span{signal}.subspan(sample_of(frame), sample_of(frame + 1) - sample_of(frame));
        const bool sounds = std::ranges::any_of(samples, [](double value) { return std::abs(value) > kAudible; });
        if (sounds && silent >= kSilentFrames) return frame;
        silent = sounds ? 0 : silent + 1;
    }
    return -1;
}

/// How strongly the effect's tones sound if it starts at `start`, a frame and a fraction: the recording against a
/// tone that follows the effect's pitch frame by frame.
double effect_strength(const Signal& signal, const std::vector<Note>& notes, double start) {
    std::complex<double> sum;
    double phase = 0;
    std::size_t count = 0;
    for (const Note& note : notes) {
        for (int frame = 0; frame < note.length; ++frame) {
            const double hertz = tss::kClockRate / (32.0 * (note.period + note.sweep * (frame + 1)));
            const std::size_t to = std::min(sample_of(start + note.start + frame + 1), signal.size());
            for (std::size_t i = sample_of(start + note.start + frame); i < to; ++i, ++count) {
                sum += signal[i] * std::polar(1.0, -phase);
                phase += kTurn * hertz / tss::kSampleRate;
            }
        }
    }
    return count == 0 ? 0 : 2 * std::abs(sum) / static_cast<double>(count);
}

struct Found {
    double start = 0;
    double level = 0;
};

/// Where in the frames from `from` to `to` the effect sounds most strongly, to an eighth of a frame.
Found find_effect(const Signal& signal, const std::vector<Note>& notes, int from, int to) {
    Found found;
    for (double start = from; start <= to; start += 0.125) {
        const double level = effect_strength(signal, notes, start);
        if (level > found.level) found = {start, level};
    }
    return found;
}

struct Recordings {
    Signal psg = read_recording(test::build_path("tests/program/song_psg/song.wav"));
    Signal fm = read_recording(test::build_path("tests/program/song_fm/song.wav"));
};

const Recordings& recordings() {
    static const Recordings both;
    return both;
}

/// The script presses play at turn 600, jumps at 1300 and opens the menu at 1700; a turn runs one game frame.
constexpr int kJumpPressed = 1300;

struct Song {
    const char* name;
    int from;   ///< The frame from which to look for its start; -1 for the end of the one before.
    int until;  ///< Notes that end after this frame are not listened to.
};

/// The title's song until play is pressed, the map's, and level 1's.
constexpr std::array kSongs{Song{"SONG_TITLE", 0, 600}, Song{"SONG_MAP", 600, 760}, Song{"SONG_MEADOW", -1, 1690}};

struct Placed {
    Song song;
    int start = 0;
    std::vector<Note> notes;  ///< Those that end before `until`.
};

std::vector<Placed> place_songs(const Signal& signal) {
    std::vector<Placed> placed;
    int after = 0;
    for (const Song& song : kSongs) {
        Placed& one = placed.emplace_back(Placed{song});
        one.start = first_sound(signal, song.from < 0 ? after : song.from);
        for (const Note& note : decode_sound(song.name, song.until))
            if (one.start + note.end() <= song.until) one.notes.push_back(note);
        after = one.start + (one.notes.empty() ? 0 : std::ranges::max(one.notes, {}, &Note::end).end());
    }
    return placed;
}

/// Whether another note may sound at the note's pitch, by one of its first eight harmonics, in the frames before it.
bool masked_before(const std::vector<Note>& notes, const Note& note) {
    constexpr int kFrames = 3;
    return std::ranges::any_of(notes, [&](const Note& other) {
        if (&other == &note || other.end() <= note.start - kFrames || other.start >= note.start) return false;
        for (int harmonic = 1; harmonic <= 8; ++harmonic)
            if (std::abs(12 * std::log2(harmonic * other.hertz() / note.hertz())) < 1.5) return true;
        return false;
    });
}

TEST(Song, HasTheSameNotesWithFmMusicAsOnThePsg) {
    constexpr double kAudible = 100, kOnsetRise = 3;
    const Recordings& both = recordings();
    ASSERT_FALSE(both.psg.empty());
    ASSERT_EQ(both.psg.size(), both.fm.size());
    const auto jump = decode_sound("SFX_JUMP", 100);
    ASSERT_FALSE(jump.empty());
    const int jump_end = kJumpPressed + 10 + std::ranges::max(jump, {}, &Note::end).end();

    const std::vector<Placed> psg = place_songs(both.psg), fm = place_songs(both.fm);
    for (std::size_t i = 0; i < kSongs.size(); ++i) {
        SCOPED_TRACE(kSongs[i].name);
        EXPECT_GE(psg[i].start, 0);
        EXPECT_NEAR(fm[i].start, psg[i].start, 1) << "the song begins in the same frame";
        for (const auto& [music, signal, song] : {std::tuple{"psg", &both.psg, &psg[i]}, {"fm", &both.fm, &fm[i]}}) {
            int heard_notes = 0, onsets = 0;
            for (const Note& note : song->notes) {
                const int begins = song->start + note.start;
                // The jump takes the channel of the song's second voice.
                if (note.latch == jump[0].latch && begins < jump_end && begins + note.length > kJumpPressed) continue;
                const Heard heard = listen(*signal, note, song->start);
                EXPECT_LE(std::abs(heard.semitones), 0.5)
                    << music << ": voice " << note.voice << " at " << note.start << ", " << note.hertz()
                    << " Hz, loud for " << note.loud << " frames";
                EXPECT_GT(heard.level, kAudible) << music << ": voice " << note.voice << " at " << note.start;
                ++heard_notes;
                if (note.voice != 0 || masked_before(song->notes, note)) continue;
                const double before = strength(*signal, begins - 2, begins, note.hertz());
                const double after = strength(*signal, begins + 1, begins + 3, note.hertz());
                EXPECT_GT(after, kOnsetRise * before)
                    << music << ": the lead's note at " << note.start << " begins late";
                ++onsets;
            }
            EXPECT_GE(heard_notes, 15) << music;
            EXPECT_GE(onsets, 3) << music;
        }
    }
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::ranges::nth_element(values, values.begin() + values.size() / 2);
    return values[values.size() / 2];
}

TEST(Song, FmMusicTakesTheSongsChannelsFromThePsgAndLeavesItsEffects) {
    const Recordings& both = recordings();
    ASSERT_EQ(both.psg.size(), both.fm.size());
    const Placed title = place_songs(both.psg)[0];
    ASSERT_GE(title.start, 0);

    // The title's song has no drums, so with FM music nothing of the PSG's is left in it. Were its square waves still
    // there, they would be the very samples of the PSG's recording.
    double shared = 0, psg_energy = 0;
    for (std::size_t i = sample_of(title.start); i < sample_of(title.song.until); ++i) {
        shared += both.fm[i] * both.psg[i];
        psg_energy += both.psg[i] * both.psg[i];
    }
    EXPECT_LT(std::abs(shared / psg_energy), 0.2);

    // A square wave has no even harmonics and a third one of a third; the FM voices have a second.
    std::vector<double> psg_second, psg_third, fm_second;
    for (const Note& note : title.notes) {
        if (note.voice != 0) continue;
        const auto [first, last] = steady_part(note, title.start);
        const auto harmonic = [&](const Signal& signal, int n) {
            return strength(signal, first, last, n * note.hertz()) / strength(signal, first, last, note.hertz());
        };
        psg_second.push_back(harmonic(both.psg, 2));
        psg_third.push_back(harmonic(both.psg, 3));
        fm_second.push_back(harmonic(both.fm, 2));
    }
    ASSERT_GE(psg_second.size(), 10u);
    EXPECT_LT(median(psg_second), 0.05);
    EXPECT_NEAR(median(psg_third), 1 / 3.0, 0.03);
    EXPECT_GT(median(fm_second), 0.15);

    // The jump's rising tone, on the PSG in both, as loud and at the same moment.
    const auto jump = decode_sound("SFX_JUMP", 100);
    ASSERT_FALSE(jump.empty());
    const Found psg_jump = find_effect(both.psg, jump, kJumpPressed - 10, kJumpPressed + 20);
    const Found fm_jump = find_effect(both.fm, jump, kJumpPressed - 10, kJumpPressed + 20);
    EXPECT_NEAR(fm_jump.start, psg_jump.start, 0.25);
    EXPECT_NEAR(fm_jump.level / psg_jump.level, 1, 0.25);
    for (const auto& [signal, found] : {std::pair{&both.fm, fm_jump}, {&both.psg, psg_jump}}) {
        const Found elsewhere = find_effect(*signal, jump, kJumpPressed - 100, kJumpPressed - 15);
        EXPECT_GT(found.level, 2 * elsewhere.level) << (signal == &both.fm ? "fm" : "psg");
    }
}

}  // namespace
