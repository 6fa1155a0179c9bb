/*
 * Mixes two streams of stereo samples into one 16-bit WAV file, a frame at a time. Menu sound
 * waits in the SoundFile, and each recorded frame takes as much of it as the frame is long. The
 * header goes out first with a length of 0 and is written over at the end, when the length is
 * known. An empty file handle means off, also after a failed write, and later calls then do
 * nothing.
 */
#include "app/capture/sound_file.h"

#include <algorithm>

#include "base/bytes.h"
#include "base/log.h"
#include "base/switch.h"
#include "core/timing.h"

namespace app {
namespace {

const base::Switch kWav{"VO_WAV", base::Switch::each_time};

constexpr int kChannels = 2;
constexpr int kBytesAPair = kChannels * sizeof(s16);
// Counts both channels. The quotient is cut to whole pairs before the doubling, so a frame never
// ends between left and right.
constexpr std::size_t kSamplesAFrame = kChannels * static_cast<int>(tss::kSampleRate / tss::kFrameRate);

bool put(SoundFile& sound, const Bytes& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), sound.file.get()) == bytes.size()) return true;
    base::log("capture: the sound file can't be written");
    sound.file.reset();
    return false;
}

Bytes header(u32 data_bytes) {
    constexpr u16 kPlainSamples = 1;
    Bytes bytes;
    base::Writer writer(bytes);
    writer.text("RIFF");
    // The RIFF length leaves out the first 8 of the header's 44 bytes, hence 36.
    writer.write<u32>(36 + data_bytes);
    writer.text("WAVEfmt ");
    writer.write<u32>(16);
    writer.write<u16>(kPlainSamples);
    writer.write<u16>(kChannels);
    writer.write<u32>(tss::kSampleRate);
    writer.write<u32>(tss::kSampleRate * kBytesAPair);
    writer.write<u16>(kBytesAPair);
    writer.write<u16>(16);
    writer.text("data");
    writer.write<u32>(data_bytes);
    return bytes;
}

}  // namespace

void start_sound_file(SoundFile& sound) {
    if (!kWav.present()) return;
    sound.file = base::open_file(kWav.text(), "wb");
    if (!sound.file) return base::log("capture: %s can't be written", kWav.text().c_str());
    put(sound, header(0));
}

void record_menu_sound(SoundFile& sound, std::span<const s16> samples) {
    // Replaces whatever menu sound was still waiting.
    if (sound.file) sound.menu_sound.assign(samples.begin(), samples.end());
}

void record_frame_sound(SoundFile& sound, std::span<const s16> samples) {
    if (!sound.file) return;
    const std::size_t count = samples.empty() ? kSamplesAFrame : samples.size();
    const auto at = [](std::span<const s16> source, std::size_t i) { return i < source.size() ? source[i] : 0; };
    Bytes bytes;
    base::Writer writer(bytes);
    // The sum is made as int and then clamped: 30000 + 10000 gives 32767, where an s16 would wrap
    // round.
    for (std::size_t i = 0; i < count; ++i)
        writer.write<s16>(std::clamp(at(samples, i) + at(sound.menu_sound, i), -32768, 32767));
    sound.menu_sound.erase(sound.menu_sound.begin(),
                           sound.menu_sound.begin() + std::min(count, sound.menu_sound.size()));
    if (put(sound, bytes)) sound.data_bytes += bytes.size();
}

void finish_sound_file(SoundFile& sound) {
    if (!sound.file) return;
    std::rewind(sound.file.get());
    put(sound, header(sound.data_bytes));
    sound.file.reset();
}

}  // namespace app
