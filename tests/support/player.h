// Playing the test cartridge: booting it, starting a level, holding pads.
#pragma once

#include <memory>
#include <span>

#include "core/machine.h"
#include "core/ram_map.h"
#include "support/files.h"

namespace test {

/// A console just switched on. It is quiet: clear `quiet` for pictures and samples.
std::unique_ptr<tss::Machine> power_on(const Bytes& image = cartridge());

/// Runs that many frames with these pad bits held, and throws the samples away.
void hold(tss::Machine& machine, u8 pads, int frames = 1);

/// Holds the pad bits for one frame and lets go for one.
void tap(tss::Machine& machine, u8 pads);

/// One frame with the pause button down, and one without.
void tap_pause(tss::Machine& machine);

/// Runs one frame for each pad byte.
void replay(tss::Machine& machine, std::span<const u8> pads);

/// Holds the pad bits until the state byte is `state`. False if that takes more than `limit` frames.
bool hold_until(tss::Machine& machine, u8 pads, u8 state, int limit = 1000);

/// Takes a machine that is just switched on through the title into `level`, until the hero answers the pad.
/// False if it does not get there.
bool start_level(tss::Machine& machine, int level);

/// `power_on` and `start_level`; null if that fails.
std::unique_ptr<tss::Machine> playing_level(int level, const Bytes& image = cartridge());

/// Writes the last picture as a PNG file. The frame must have run with `quiet` off.
bool save_picture(const tss::Machine& machine, const std::string& path);

/// The hero's states that tests ask about. From `kDying` up he does not answer the pad.
namespace hero_state {
inline constexpr u8 kSwimming = 5;
inline constexpr u8 kClimbing = 6;
inline constexpr u8 kDying = 15;
}  // namespace hero_state

inline u8 hero_byte(const tss::Machine& machine, int offset) { return machine.ram_at(ram::kHero + offset); }

}  // namespace test
