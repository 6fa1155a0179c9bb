#pragma once

#include "base/types.h"

/// Where the game keeps the data that several folders read, as offsets in the ROM image.
namespace rom {

inline constexpr u32 kBankSize = 0x4000;
inline constexpr u16 kBankMask = kBankSize - 1;  ///< the bits of a Z80 address that count within its bank
inline constexpr u16 kPagedWindow = 0x8000;      ///< the Z80 address at which slot 2 shows a paged bank
inline constexpr u32 kWorkingSize = 256 * 1024;  ///< the image is extended to this, to make room for generated stages

inline constexpr u32 kLevelSongs = 0xDC4;       ///< a byte a level, indexed by its number
inline constexpr u32 kLevelPalettes = 0x1112;   ///< a word a level, level 1 first, to 32 colours in bank 7
inline constexpr u32 kTileAnimators = 0x156D;   ///< a word a level, level 1 first
inline constexpr u32 kLevelHeaders = 0x66D4;    ///< a word a level, indexed by its number
inline constexpr u32 kMessages = 0x7F4E;        ///< a word a message, indexed by its number
inline constexpr u32 kObjectTables = 0xB503;    ///< a word a level, indexed by its number
inline constexpr u32 kHeroTileSets = 0x10000;   ///< a word a set
inline constexpr u32 kBraceletTiles = 0x170B1;  ///< four planar tiles
inline constexpr u32 kOneUpTiles = 0x17191;     ///< four planar tiles
inline constexpr u32 kBagTiles = 0x1D349;       ///< four planar tiles
inline constexpr u32 kFoodTiles = 0x1F0A9;      ///< three planar tiles
inline constexpr u32 kHeroPalette = 0x1FC9E;    ///< 32 colours; the icons and the foods take its sprite half

}  // namespace rom
