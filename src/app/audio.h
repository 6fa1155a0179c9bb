// Sound output: the game's stream and the menus'. Without a device, all of this does nothing.
#pragma once

#include <span>

#include "app/pacing.h"

struct SDL_AudioStream;

namespace app {

struct App;

struct Audio {
    u32 device = 0;
    SDL_AudioStream* game_stream = nullptr;
    SDL_AudioStream* menu_stream = nullptr;
    SoundSteering steering;
};

void open_audio(Audio& audio, int volume);
void close_audio(Audio& audio);

/// 0 to 100.
void set_volume(Audio& audio, int volume);

double queued_seconds(const Audio& audio);

/// Queues one frame's stereo pairs, unless the queue is already far too long, as it is in fast forward.
void queue_game_sound(Audio& audio, std::span<const s16> samples);

/// Cuts off the menu sound before it. A running recording hears it too.
void play_menu_samples(App& app, std::span<const s16> samples);

}  // namespace app
