// Where the game keeps the art that the arena draws with, and which sprite patterns the arena gives it.
#pragma once

#include "base/types.h"
#include "core/rom_map.h"

namespace game::art {

// Player layouts: a tile set, a piece count, a byte that is not read, the y offsets, then (x offset, tile) pairs.
inline constexpr u32 kStandRight = 0x90BC;
inline constexpr u32 kStandLeft = 0x90A7;
inline constexpr u32 kPunchRight = 0x8DE9;  ///< also where the big fist takes its colours
inline constexpr u32 kPunchLeft = 0x8DD1;
inline constexpr u32 kCrouchRight = 0x8DBC;
inline constexpr u32 kCrouchLeft = 0x8DA7;
inline constexpr u32 kAirRight = 0x8F15;
inline constexpr u32 kAirLeft = 0x8F00;
inline constexpr u32 kBike = 0x8F2A;
inline constexpr u32 kBikeBounce = 0x8F45;
inline constexpr u32 kBoat = 0x9152;

// Animation tables: a count byte, then a layout offset a frame.
inline constexpr u32 kWalkRight = 0x8CF4;
inline constexpr u32 kWalkLeft = 0x8CEB;
inline constexpr u32 kRotorRight = 0x8D10;
inline constexpr u32 kRotorLeft = 0x8D07;
inline constexpr u32 kKnockedOut = 0x8D23;

// Compact layouts and their tables, for enemies, puffs and the ghost: a count, a byte that is not read, the y offsets,
// then (x offset, tile) pairs. The tables of the enemies and their puff are `rom_layout::sprite_set`.
inline constexpr u32 kGhostLeft = 0x8C2A;
inline constexpr u32 kGhostRight = 0x8C6C;

// Four-plane tiles, 32 bytes each.
inline constexpr u32 kFoodTiles = rom::kFoodTiles;
inline constexpr u32 kBagTiles = rom::kBagTiles;
inline constexpr u32 kShotTile = 0x1DB29;
inline constexpr u32 kBraceletTiles = rom::kBraceletTiles;
inline constexpr u32 kOneUpTiles = rom::kOneUpTiles;
inline constexpr u32 kWaveTile = 0x1C3A9;
inline constexpr u32 kBikeTiles = 0x17111;
inline constexpr u32 kSkiffTiles = 0x17211;
inline constexpr u32 kPowerUpTiles = 0x16F11;  ///< cane, powder and the capsules, 14 in all
inline constexpr u32 kCrownTiles = 0x1C449;
inline constexpr u32 kShieldTiles = 0x1C4C9;
inline constexpr u32 kTurretShotTiles = 0x1DCC9;

// Colour bytes.
inline constexpr u32 kPowerUpColours = 0x240D;  ///< entry k at + k, for k from 1 to 15
inline constexpr u32 kFlashColours = 0x10DA;    ///< four, a powder flash cycles through them

}  // namespace game::art

/// The arena's sprite patterns, from the pattern base.
namespace game::tiles {

inline constexpr int kSlotTiles = 16;   ///< a slot is the patterns of one loaded layout
inline constexpr int kTurretShot = 12;  ///< the last four of each player's slot
inline constexpr int kBoatSlot = 4;     ///< boats lying about take slots 4 to 6
inline constexpr int kBoatSlots = 3;
inline constexpr int kGhost = 108;  ///< plus the tile of its layout: the level's own patterns, left as it loaded them
inline constexpr int kFood = 112;
inline constexpr int kBag = 115;
inline constexpr int kFistRight = 119;
inline constexpr int kShot = 123;
inline constexpr int kBracelet = 124;
inline constexpr int kOneUp = 128;
inline constexpr int kWaveLeft = 132;
inline constexpr int kWaveRight = 133;
inline constexpr int kDebris = 134;             ///< the level's own patterns 62 to 67, two for each picture of debris
inline constexpr int kFirstDebrisPicture = 22;  ///< the number that debris keeps for the first of its three
inline constexpr int kLevelDebris = 62;
inline constexpr int kDebrisTiles = 6;
inline constexpr int kBike = 154;
inline constexpr int kSkiff = 158;
inline constexpr int kCane = 162;
inline constexpr int kPowder = 164;
inline constexpr int kCapsuleA = 167;
inline constexpr int kCapsuleB = 171;
inline constexpr int kPowderMirrored = 176;
inline constexpr int kPowerUpCount = 14;  ///< from `kCane`
inline constexpr int kMarker = 177;       ///< one a player
inline constexpr int kCrown = 181;
inline constexpr int kShield = 185;
inline constexpr int kFistLeft = 188;

}  // namespace game::tiles
