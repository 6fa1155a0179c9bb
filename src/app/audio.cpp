/*
 * Plays sound through two streams bound to one playback device. The game's stream is a running
 * queue, kept near a target length by filling with silence, steering the speed and dropping
 * frames; the menus' stream holds one sound, replaced by the next. `open_audio` comes first, and
 * the functions after it pass over a stream that is null.
 */
#include "app/audio.h"

#include <SDL3/SDL.h>

#include <algorithm>

#include "app/app.h"
#include "base/log.h"

namespace app {
namespace {

constexpr SDL_AudioSpec kFormat{SDL_AUDIO_S16, 2, tss::kSampleRate};
constexpr int kBytesAPair = 2 * sizeof(s16);

/// Below the first the queue has run dry and is filled to its target at once; above the second, sound is dropped.
constexpr double kDrySeconds = 0.002;
constexpr double kFloodedSeconds = 3 * SoundSteering::kTargetSeconds;

void put_silence(SDL_AudioStream* stream, int pairs) {
    static constexpr std::array<u8, 256 * kBytesAPair> kSilence{};
    // Goes in blocks of 1024 bytes: 600 pairs are 2400 bytes, put as 1024, 1024 and 352. The last
    // step takes `bytes` below zero and ends the loop.
    for (int bytes = pairs * kBytesAPair; bytes > 0; bytes -= kSilence.size()) {
        SDL_PutAudioStreamData(stream, kSilence.data(), std::min<int>(bytes, kSilence.size()));
    }
}

/// On the device's thread. It also pushes the last of the sound out of the resampler.
void SDLCALL fill_underrun(void*, SDL_AudioStream* stream, int missing_bytes, int) {
    put_silence(stream, missing_bytes / kBytesAPair);
}

// Gives a bound stream or null, never an unbound one.
SDL_AudioStream* open_stream(SDL_AudioDeviceID device) {
    SDL_AudioStream* stream = SDL_CreateAudioStream(&kFormat, &kFormat);
    if (stream && SDL_BindAudioStream(device, stream)) return stream;
    SDL_DestroyAudioStream(stream);
    return nullptr;
}

}  // namespace

void open_audio(Audio& audio, int volume) {
    // Without the subsystem, start-up has said why already.
    const bool started = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (started) audio.device = SDL_OpenAudioDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &kFormat);
    if (audio.device != 0) audio.game_stream = open_stream(audio.device);
    if (!audio.game_stream) {
        if (started) base::log("sound: none: %s", SDL_GetError());
        return;
    }

    audio.menu_stream = open_stream(audio.device);
    // Only the game's stream is topped up with silence; the menus' may simply run out.
    SDL_SetAudioStreamGetCallback(audio.game_stream, fill_underrun, nullptr);
    set_volume(audio, volume);
    base::log("sound: %s", SDL_GetCurrentAudioDriver());
}

void close_audio(Audio& audio) {
    SDL_DestroyAudioStream(audio.game_stream);
    SDL_DestroyAudioStream(audio.menu_stream);
    if (audio.device != 0) SDL_CloseAudioDevice(audio.device);
    // Clearing the record leaves null streams and no device, so closing again does nothing.
    audio = {};
}

void set_volume(Audio& audio, int volume) {
    for (SDL_AudioStream* stream : {audio.game_stream, audio.menu_stream}) {
        if (stream) SDL_SetAudioStreamGain(stream, volume / 100.0f);
    }
}

double queued_seconds(const Audio& audio) {
    // At 48000 pairs a second, 9600 queued bytes would be 0.05 seconds.
    return audio.game_stream ? SDL_GetAudioStreamQueued(audio.game_stream) / double{kBytesAPair * tss::kSampleRate} : 0;
}

void queue_game_sound(Audio& audio, std::span<const s16> samples) {
    if (!audio.game_stream || samples.empty()) return;
    if (queued_seconds(audio) < kDrySeconds)
        put_silence(audio.game_stream, SoundSteering::kTargetSeconds * tss::kSampleRate);
    // Measured again, because the silence above may just have lengthened the queue that `steer`
    // judges.
    const double queued = queued_seconds(audio);
    if (queued > kFloodedSeconds) return;
    SDL_SetAudioStreamFrequencyRatio(audio.game_stream, steer(audio.steering, queued));
    SDL_PutAudioStreamData(audio.game_stream, samples.data(), samples.size_bytes());
}

void play_menu_samples(App& app, std::span<const s16> samples) {
    // Comes before the check for a stream, so a recording has the menu sound even without a
    // device.
    record_menu_sound(app.capture.sound, samples);
    SDL_AudioStream* stream = app.audio.menu_stream;
    if (!stream || samples.empty()) return;
    SDL_ClearAudioStream(stream);
    SDL_PutAudioStreamData(stream, samples.data(), samples.size_bytes());
    // No more data follows this sound, so the flush lets its last samples out of the resampler.
    SDL_FlushAudioStream(stream);
}

}  // namespace app
