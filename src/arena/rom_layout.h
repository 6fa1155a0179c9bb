// Where the arena finds the game's data in its copy of the ROM.
#pragma once

#include "base/types.h"
#include "core/rom_map.h"

namespace game::rom_layout {

using rom::kLevelSongs;
inline constexpr u32 kPlainBackdrop = 0x14503;  ///< four words: the block that an empty cell of a level shows

/// Bytes that the round start rewrites, only when it finds them as listed here.
namespace loader_patch {
inline constexpr u32 kFirst = 0xB127;   ///< compared with `kSecond`
inline constexpr u32 kSecond = 0xB14A;  ///< its two bytes are patched
inline constexpr u32 kOpcode = 0xB149;  ///< holds `kOpcodeValue`
inline constexpr u32 kTarget = 0xB16D;  ///< holds `kTargetLow`, `kTargetHigh`
inline constexpr u32 kThird = 0xB13A;   ///< its two bytes are patched
inline constexpr u8 kOpcodeValue = 0x14;
inline constexpr u8 kTargetLow = 0xF0;
inline constexpr u8 kTargetHigh = 0x10;
}  // namespace loader_patch

/// Sprite sets: a count of frames, then a word a frame that points at its layout.
namespace sprite_set {
inline constexpr u32 kWalkerLeft = 0x826B;  ///< walker kind 0, moving left
inline constexpr u32 kWalkerRight = 0x8286;
inline constexpr u32 kSpiky = 0x85A6;  ///< walker kind 1
inline constexpr u32 kBats = 0x8BBD;
inline constexpr u32 kPuff = 0x8170;  ///< shown when an enemy is defeated
inline constexpr int kMostFrames = 8;
inline constexpr int kMostPieces = 8;
/// Of piece `piece` in a layout of `pieces` pieces at `layout`.
constexpr u32 tile_offset(u32 layout, int pieces, int piece) { return layout + 3 + pieces + 2 * piece; }
}  // namespace sprite_set

/// Planar tiles of 32 bytes.
inline constexpr u32 kCloudTiles = 0x1E0C9;  ///< six
inline constexpr u32 kBoltTile = 0x1E0A9;

}  // namespace game::rom_layout
