/*
 * Carries the arena's sounds to the game's own driver. Ids wait in sounds; request_sound moves at
 * most one of them to arena_pending_sound, and arena_run_cpu writes it to the machine's RAM and
 * calls the driver once. The shower's sound borrows two song channels, so its start keeps their
 * flags and its stop puts them back. Music that is due again waits in resume_music until the song
 * channels are free.
 */
#include "arena/sound.h"

#include <algorithm>
#include <utility>

#include "arena/arena.h"
#include "arena/switches.h"
#include "base/log.h"
#include "core/sound_driver.h"

namespace game {
namespace {

constexpr std::size_t kQueueLength = 4;
// The song channels that the shower's sound takes over, and the effect channel that carries it.
constexpr unsigned kShowerSongChannels[2] = {2, 3};
constexpr unsigned kShowerChannel = 6;
constexpr unsigned kShowerNeighbour = 5;  ///< loses its silencing with the shower's sound
constexpr u8 kToneTwoOff = 0xDF, kNoiseOff = 0xFF;

/// The return address that the sound routine is called with, and how far below the game's stack its frame goes.
constexpr u16 kReturnAddress = 0;
constexpr u16 kStackDepth = 66;

u8& channel_flags(tss::Machine& machine, unsigned record) {
    return machine.ram_at(tss::sound_channel::address(record) + tss::sound_channel::kFlags);
}

}  // namespace

void Arena::queue_sound(u8 id) {
    // A fifth sound is dropped while four wait.
    if (sounds.size() < kQueueLength) sounds.push_back(id);
}

void Arena::request_sound() {
    // Asked for even with an empty queue, because the driver also has to carry on what is already
    // playing.
    arena_sound_request = true;
    if (sounds.empty() || arena_pending_sound != 0) return;
    arena_pending_sound = sounds.front();
    sounds.erase(sounds.begin());
    if (kQueueSoundTrace.present()) base::trace("sound f%d %02x\n", frame, arena_pending_sound);
}

void Arena::resume_music(const tss::Machine& machine) {
    if (!music_pending) return;
    if (pause > 0) {
        music_pending = false;  // no song after the round's end
        return;
    }
    if (frame - last_out_frame <= 20) return;
    for (unsigned record = 0; record < tss::sound_channel::kSongCount; ++record)
        if (machine.ram_at(tss::sound_channel::address(record)) & tss::sound_channel::kActive) return;
    queue_sound(music);
    music_pending = false;
    // Queued behind the song, so that the driver gets the song first and the shower's sound then
    // takes its channels.
    if (shower_sound && (shower_state == ShowerState::Warning || shower_state == ShowerState::Falling))
        queue_sound(sound::kShower);
}

void Arena::start_shower_sound(const tss::Machine& machine) {
    queue_sound(sound::kShower);
    shower_sound = true;
    // Read while the sound is still queued, before it can touch these channels.
    for (int i = 0; i < 2; ++i) shower_chan[i] = machine.ram_at(tss::sound_channel::address(kShowerSongChannels[i]));
}

void Arena::stop_shower_sound(tss::Machine& machine) {
    shower_sound = false;
    const auto waiting = std::remove(sounds.begin(), sounds.end(), sound::kShower);
    if (waiting != sounds.end()) {
        sounds.erase(waiting, sounds.end());
        return;
    }
    if (!(channel_flags(machine, kShowerChannel) & tss::sound_channel::kActive)) return;
    channel_flags(machine, kShowerChannel) = 0;
    machine.ram_at(ram::kLoopingEffect) = 0;
    // The flags go back without the silenced bit, so that the song is heard on these channels
    // again.
    for (int i = 0; i < 2; ++i)
        channel_flags(machine, kShowerSongChannels[i]) =
            shower_chan[i] & static_cast<u8>(~tss::sound_channel::kSilenced);
    channel_flags(machine, kShowerNeighbour) &= static_cast<u8>(~tss::sound_channel::kSilenced);
    machine.psg.write(kToneTwoOff);
    machine.psg.write(kNoiseOff);
    if (kSoundTrace.present()) base::trace("sound f%d (the shower's sound stopped)\n", frame);
}

u64 arena_run_cpu(tss::Machine& machine, u64 target) {
    if (arena_sound_request) {
        arena_sound_request = false;
        if (arena_pending_sound != 0) machine.ram_at(ram::kSoundRequest) = std::exchange(arena_pending_sound, u8{0});
        tss::call_sound_routine(machine, static_cast<u16>(machine.cpu.sp - kStackDepth), kReturnAddress);
    }
    // Time up to the target counts as spent although no other code ran. The max keeps the clock
    // from going back when the driver ran past it.
    machine.cpu.tstates = std::max(machine.cpu.tstates, target);
    return machine.cpu.tstates;
}

bool runs_arena(const tss::Machine& machine) {
    using Callback = u64 (*)(tss::Machine&, u64);
    // target gives null when run_cpu holds another kind of callable.
    const Callback* callback = machine.run_cpu.target<Callback>();
    return callback && *callback == &arena_run_cpu;
}

}  // namespace game
