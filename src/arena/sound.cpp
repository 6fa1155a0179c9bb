#include "arena/sound.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "arena/arena.h"
#include "arena/switches.h"
#include "core/sound_driver.h"

namespace arena {
namespace {

constexpr std::size_t kQueueLength = 4;
constexpr int kJingleFrames = 20;  ///< after a last life is lost, before the song may come back

/// The driver's records of the song and of the shower's effect.
constexpr u16 kShowerChannel = tss::sound_channel::address(6);
constexpr u16 kTakenChannels[2]{tss::sound_channel::address(2), tss::sound_channel::address(3)};
constexpr u16 kNoiseChannel = tss::sound_channel::address(5);

// PSG bytes that silence tone channel 2 and the noise channel.
constexpr u8 kSilenceTone2 = 0xDF;
constexpr u8 kSilenceNoise = 0xFF;

/// The return address that the sound routine is called with, and how far below the game's stack its frame goes.
constexpr u16 kReturnAddress = 0;
constexpr u16 kStackDepth = 66;

bool song_playing(const tss::Machine& machine) {
    for (unsigned record = 0; record < tss::sound_channel::kSongCount; ++record)
        if (machine.ram_at(tss::sound_channel::address(record)) & tss::sound_channel::kActive) return true;
    return false;
}

}  // namespace

void queue_sound(Arena& arena, u8 id) {
    if (arena.sound.queue.size() < kQueueLength) arena.sound.queue.push_back(id);
}

void request_sound(Arena& arena) {
    static const base::Switch& trace = kSoundTrace;
    Sound& sound = arena.sound;
    sound.requested = true;
    if (sound.queue.empty() || sound.pending != 0) return;
    sound.pending = sound.queue.front();
    sound.queue.erase(sound.queue.begin());
    if (trace.present()) std::fprintf(stderr, "sound f%d %02x\n", arena.frame, sound.pending);
}

void resume_music(Arena& arena, const tss::Machine& machine) {
    Sound& sound = arena.sound;
    if (!sound.music_pending) return;
    if (arena.pause > 0) {
        sound.music_pending = false;
        return;
    }
    if (arena.frame - sound.last_out_frame <= kJingleFrames || song_playing(machine)) return;
    queue_sound(arena, sound.music);
    sound.music_pending = false;
    const Shower::State state = arena.field.shower.state;
    if (sound.shower_on && (state == Shower::State::Warning || state == Shower::State::Falling))
        queue_sound(arena, sound::kShower);
}

void start_shower_sound(Arena& arena, const tss::Machine& machine) {
    queue_sound(arena, sound::kShower);
    arena.sound.shower_on = true;
    for (std::size_t channel = 0; channel < 2; ++channel)
        arena.sound.shower_channels[channel] = machine.ram_at(kTakenChannels[channel]);
}

void stop_shower_sound(Arena& arena, tss::Machine& machine) {
    Sound& sound = arena.sound;
    sound.shower_on = false;
    if (std::erase(sound.queue, sound::kShower) > 0) return;
    if (!(machine.ram_at(kShowerChannel) & tss::sound_channel::kActive)) return;

    machine.ram_at(kShowerChannel) = 0;
    machine.ram_at(ram::kLoopingEffect) = 0;
    for (std::size_t channel = 0; channel < 2; ++channel)
        machine.ram_at(kTakenChannels[channel]) =
            static_cast<u8>(sound.shower_channels[channel] & ~tss::sound_channel::kSilenced);
    machine.ram_at(kNoiseChannel) &= static_cast<u8>(~tss::sound_channel::kSilenced);
    machine.psg.write(kSilenceTone2);
    machine.psg.write(kSilenceNoise);
    if (kSoundTrace.present()) std::fprintf(stderr, "sound f%d (the shower's sound stopped)\n", arena.frame);
}

u64 HeldGame::operator()(tss::Machine& machine, u64 target) const {
    if (sound->requested) {
        sound->requested = false;
        if (sound->pending != 0) machine.ram_at(ram::kSoundRequest) = std::exchange(sound->pending, u8{0});
        tss::call_sound_routine(machine, static_cast<u16>(machine.cpu.sp - kStackDepth), kReturnAddress);
    }
    machine.cpu.tstates = std::max(machine.cpu.tstates, target);
    return machine.cpu.tstates;
}

}  // namespace arena
