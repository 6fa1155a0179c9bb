// The game's sound driver, seen from outside: its routine and its channel records.
#pragma once

#include "core/machine.h"
#include "core/ram_map.h"

namespace tss {

inline constexpr u16 kSoundRoutine = 0x984F;
inline constexpr u8 kSoundBank = 2;  ///< In slot 2.

/// The driver's channel records: a song takes the first four, effects the rest.
namespace sound_channel {
inline constexpr u16 kFirst = ram::kSoundChannels;
inline constexpr unsigned kSize = 32;
inline constexpr unsigned kSongCount = 4;
inline constexpr unsigned kCount = 7;

constexpr u16 address(unsigned record) { return static_cast<u16>(kFirst + record * kSize); }

// Offsets in a record.
inline constexpr unsigned kFlags = 0;
inline constexpr unsigned kPsgLatch = 1;  ///< 0x80 + 0x20 x the PSG channel.
inline constexpr unsigned kStream = 3;    ///< Word: the next byte of the channel's notes.
inline constexpr unsigned kElapsed = 12;  ///< Word: frames into the note.
inline constexpr unsigned kPeriod = 18;   ///< Word: as sent to the PSG.
inline constexpr unsigned kAttenuation = 22;

// Bits of the flags.
inline constexpr u8 kSilenced = 0x04;  ///< An effect has taken the PSG channel.
inline constexpr u8 kActive = 0x80;
}  // namespace sound_channel

/// Interprets the game's sound routine from its entry on the machine as it stands: `return_address` is stored in RAM
/// at `stack`, which becomes SP, and the halted flag is cleared. The registers are left as the routine leaves them.
/// Returns false if the routine has not returned after 200,000 instructions.
bool run_sound_routine(Machine& machine, u16 stack, u16 return_address);

/// Interprets the game's sound routine once, alone: with its bank in slot 2, interrupts off, and `return_address`
/// stored in RAM at `stack`, which becomes SP. Afterwards the registers and the slot are as before, and only the
/// T-state counter has moved on. Claims the memory map; may be called from a run callback. Returns false if the routine
/// has not returned after 200,000 instructions.
bool call_sound_routine(Machine& machine, u16 stack, u16 return_address);

}  // namespace tss
