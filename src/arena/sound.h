// The arena's sounds, which the game's own driver plays while the rest of the game is held still.
#pragma once

#include <array>
#include <vector>

#include "core/machine.h"

namespace game {

struct Arena;

/// The game's sound numbers, named for what the arena uses them for.
namespace sound {
inline constexpr u8 kRoundWon = 0x86;
inline constexpr u8 kLastLife = 0x89;
inline constexpr u8 kPunch = 0x8A;
inline constexpr u8 kHit = 0x8B;
inline constexpr u8 kBlockBreaks = 0x8C;
inline constexpr u8 kBag = 0x8E;
inline constexpr u8 kPickUp = 0x8F;
inline constexpr u8 kJump = 0x91;
inline constexpr u8 kFanfare = 0x95;
inline constexpr u8 kLightning = 0x9E;
inline constexpr u8 kShower = 0x9F;
inline constexpr u8 kTrap = 0xA0;
inline constexpr u8 kBoxBreaks = 0xA3;
inline constexpr u8 kWave = 0xA4;
inline constexpr u8 kTurret = 0xA5;
inline constexpr u8 kShot = 0xA8;
inline constexpr u8 kShield = 0xAB;
inline constexpr u8 kTick = 0xAD;
inline constexpr u8 kBell = 0xAE;
inline constexpr u8 kResultsSong = 0xB0;
inline constexpr u8 kMatchOver = 0xB3;
inline constexpr u8 kCountdown = 0xB4;
}  // namespace sound

/// The sound for the driver's next run, 0 for none. Shared by the frame step and the run callback of the one running
/// machine, as is the next.
inline u8 arena_pending_sound = 0;
/// The driver is to run in the coming frame. Set once a frame by the step, cleared by the run callback when it acts.
inline bool arena_sound_request = false;

/// The run callback of a round: it runs the sound driver when that was requested, and no other code. Costs one test
/// of a flag on the lines without a request.
u64 arena_run_cpu(tss::Machine& machine, u64 target);

/// Whether the machine runs `arena_run_cpu`.
bool runs_arena(const tss::Machine& machine);

}  // namespace game
