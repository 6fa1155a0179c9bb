// One fighter. Counters are frames left unless they say otherwise.
#pragma once

#include "arena/cpu/maps.h"
#include "base/types.h"

namespace game {

inline constexpr int kPlayers = 4;
inline constexpr int kNobody = -1;  ///< in place of a player's index

/// The bits of a fighter's pad byte.
namespace pad {
inline constexpr u8 kUp = 0x01;
inline constexpr u8 kDown = 0x02;
inline constexpr u8 kLeft = 0x04;
inline constexpr u8 kRight = 0x08;
inline constexpr u8 kPunch = 0x10;  ///< or fire
inline constexpr u8 kJump = 0x20;
inline constexpr u8 kLeaveRide = 0x40;
inline constexpr u8 kSideways = kLeft | kRight;

/// The bit for a direction of -1, 0 or 1.
constexpr u8 towards(int direction) { return direction > 0 ? kRight : direction < 0 ? kLeft : 0; }
}  // namespace pad

enum class PlayerKind { None, Human, Computer };

}  // namespace game
