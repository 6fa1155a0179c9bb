// The places in the ROM image and the block numbers that the generators know by heart.
#pragma once

#include "core/rom_map.h"

namespace stagegen {

constexpr int kBankSize = rom::kBankSize;
constexpr int kBankWindow = rom::kPagedWindow;

/// The Z80 address of a ROM offset, or of an offset within a bank, while its bank is paged in.
constexpr int banked_address(int offset) { return kBankWindow | (offset & (kBankSize - 1)); }

// A generated layout takes the first bank past the game's 128 KB.
constexpr int kLayoutBankOffset = 0x20000;
constexpr int kLayoutBankByte = 0x88;  ///< How a level header names that bank.
constexpr int kSmallestImage = kLayoutBankOffset + kBankSize;

// The unused end of bank 2 takes a generated stage's object table, and as many of its lists as fit.
constexpr int kStageObjectTable = 0xBEB6;
constexpr int kObjectBankEnd = 0xC000;

constexpr int kLeftwardBlockTable = 0x14200;

// A byte a level, indexed by its number.
constexpr int kLevelSongs = rom::kLevelSongs;
constexpr int kLevelVehicles = 0xE1E;
constexpr int kLevelVariants = 0xE2F;  ///< 1 to 3.

enum class Vehicle : u8 { None = 0, Boat = 1, Whirlskiff = 9 };

// Two bytes a level, level 1 first.
constexpr int kLevelStarts = 0xDA3;  ///< The hero's x, then y.
constexpr int kLevelTilesets = 0xE7D;
constexpr int kLevelPalettes = rom::kLevelPalettes;

constexpr int level_word(int table, int level) { return table + 2 * (level - 1); }

/// The tables that together make a level's look.
constexpr int kLookTables[] = {kLevelTilesets, kLevelPalettes, 0x1142, 0xD2C, rom::kTileAnimators, 0xC480};

// A generated castle's level record.
constexpr int kCastleScrollFlags = 0x80;

/// A run of bytes of one castle level that a generated castle clears, ended by 0xFF.
struct CastleLevelBytes {
    int offset = 0;
    int zeros = 0;
};
constexpr CastleLevelBytes kCastleLevelBytes{0x97DD, 5};
constexpr CastleLevelBytes kFinaleLevelBytes{0x9800, 7};

/// Blocks whose numbers mean the same in every level that has them.
namespace block {
constexpr int kSkullBox = 1;
constexpr int kQuestionBox = 2;
constexpr int kStarBox = 3;
constexpr int kSkullFloor = 8;
constexpr int kSwitch = 9;
constexpr int kBag = 10;
constexpr int kRock = 16;
constexpr int kLastCommon = 33;  ///< Blocks up to here are drawn with the tiles that all levels share.

// Osvelt's island.
constexpr int kIslandSoil = 125;
constexpr int kIslandGrass = 126;
constexpr int kIslandRock = 143;
constexpr int kFirstIslandHut = 129;
constexpr int kLastIslandHut = 142;

// The castles.
constexpr int kFinaleLadder = 0x52;
constexpr int kFinalePoolTop = 0x55;  ///< Over kShowerWater, and that over the pool's bottom.
constexpr int kFinalePoolBottom = 0x57;
constexpr int kShowerFitting = 0x58;  ///< Left out of the rooms' own layouts, with the pipe.
constexpr int kFinaleSpikes = 84;
constexpr int kShowerWater = 86;
constexpr int kShowerPipe = 89;
constexpr int kCastleLadder = 0xE2;
constexpr int kCastleLadderTop = 0xE3;
constexpr int kCrusherTop = 228;
constexpr int kCrusher = 229;
constexpr int kCastleSpikes = 230;

constexpr bool is_box(int number) { return number >= kSkullBox && number <= kStarBox; }
constexpr bool is_box_or_bag(int number) { return is_box(number) || number == kBag; }
constexpr bool is_island_ground(int number) { return number == kIslandSoil || number == kIslandGrass; }
}  // namespace block

}  // namespace stagegen
