#pragma once

#include "base/types.h"

/// Where the game keeps its variables, as Z80 addresses. Words are little-endian; speeds and positions are 8.8 pixels.
namespace ram {

inline constexpr u16 kVdpRegister1Copy = 0xC004;
inline constexpr u16 kInputFlags = 0xC005;
inline constexpr u8 kDemoPlays = 0x20;  ///< of `kInputFlags`
inline constexpr u16 kPadHeld = 0xC006;
inline constexpr u16 kPadPressed = 0xC007;
inline constexpr u16 kWaitFlag = 0xC008;  ///< the main loop spins until the interrupt clears it
inline constexpr u16 kMessageNumber = 0xC011;
inline constexpr u16 kGameState = 0xC01F;       ///< a `Mode`, with `kStateRunning` once it is set up
inline constexpr u16 kScore = 0xC020;           ///< three BCD bytes, lowest first
inline constexpr u16 kLevel = 0xC023;           ///< from 1
inline constexpr u16 kRunStage = 0xC024;        ///< unused by the game; a randomizer run keeps stage | 0x80 here
inline constexpr u16 kLives = 0xC025;           ///< BCD
inline constexpr u16 kMoney = 0xC030;           ///< three BCD bytes, lowest first
inline constexpr u16 kMessagePointer = 0xC038;  ///< word: the next character
inline constexpr u16 kItemsOwned = 0xC046;      ///< ten bytes
inline constexpr u16 kBraceletOwned = 0xC04D;
inline constexpr u16 kItemInUse = 0xC054;
inline constexpr u16 kObjectTable = 0xC061;     ///< word: the level's list pointers, one a screen
inline constexpr u16 kNewEntityPages = 0xC063;  ///< word: what a loaded entity gets as its two pages
inline constexpr u16 kRoomNumber = 0xC065;
inline constexpr u16 kLoadBelow = 0xC066;  ///< the next list belongs to the screen below
inline constexpr u16 kNewEntityYOffset = 0xC067;
inline constexpr u16 kLevelScrollFlags = 0xC080;  ///< as the level's header gives them
inline constexpr u16 kLayoutBank = 0xC081;
inline constexpr u16 kBlockTable = 0xC087;     ///< word
inline constexpr u16 kEntityLoader = 0xC089;   ///< word: the routine that loads a screen's objects
inline constexpr u16 kObjectRequest = 0xC08D;  ///< a screen number; bit 7 asks for its objects
inline constexpr u16 kNewEntityXOffset = 0xC091;
inline constexpr u16 kLastColumn = 0xC0A0;  ///< the last screen column, not a count
inline constexpr u16 kRowTable = 0xC0A3;    ///< word: per screen row, its screens by column
inline constexpr u16 kRowLimit = 0xC0A5;
inline constexpr u16 kColumnTable = 0xC0A8;   ///< word: per screen column, its screens by row
inline constexpr u16 kScrollSpeedX = 0xC0AB;  ///< word; negative moves the view right
inline constexpr u16 kScrollX = 0xC0AF;       ///< word
inline constexpr u16 kScrollXPixel = 0xC0B0;
inline constexpr u16 kPlaceInScreenX = 0xC0B4;  ///< word: 0x80 a tile
inline constexpr u16 kScreenColumn = 0xC0B6;
inline constexpr u16 kNameTableColumn = 0xC0B7;  ///< word: 0x7800 + 2 x column
inline constexpr u16 kScrollSpeedY = 0xC0B9;     ///< word; positive is down
inline constexpr u16 kScrollY = 0xC0BD;          ///< word
inline constexpr u16 kScrollYPixel = 0xC0BE;
inline constexpr u16 kPlaceInScreenY = 0xC0C2;  ///< word: 0x80 a tile
inline constexpr u16 kScreenRow = 0xC0C4;
inline constexpr u16 kNameTableRow = 0xC0C5;  ///< word: 0x7800 + 64 x row
inline constexpr u16 kScrollFlags = 0xC0C9;   ///< the directions that are open now
inline constexpr u16 kEntityCount = 0xC0F8;
inline constexpr u16 kEntityTablePointer = 0xC0F9;  ///< word
inline constexpr u16 kSoundRequest = 0xC110;        ///< 0x80 when idle
inline constexpr u16 kEffectPriority = 0xC113;
inline constexpr u16 kLoopingEffect = 0xC114;
inline constexpr u16 kSoundChannels = 0xC118;  ///< seven records of 32 bytes
inline constexpr u16 kSkyWindowOpen = 0xC1B5;  ///< set while the next is not: the text box belongs to an interlude
inline constexpr u16 kSkyWindowShut = 0xC1B6;
inline constexpr u16 kHeroTileSet = 0xC200;
inline constexpr u16 kBlockChangeRequest = 0xC202;  ///< bit 7: pending
inline constexpr u16 kBlockChangePlace = 0xC204;    ///< word: its address in the name-table copy
inline constexpr u16 kBlockChangeWords = 0xC206;    ///< word: its four tile words, in bank 5
inline constexpr u16 kTitlePicturesShown = 0xC227;
inline constexpr u16 kTitleColourStep = 0xC228;
inline constexpr u16 kEntities = 0xC300;
inline constexpr u16 kHero = kEntities;
inline constexpr u16 kGoalSlot = 0xC3A0;      ///< the goal or the boss
inline constexpr u16 kGeneralSlots = 0xC3C0;  ///< the entities of the level's object lists
inline constexpr u16 kItemSlots = 0xC640;     ///< two slots for what comes out of a box
inline constexpr u16 kFixedSlots = 0xC680;    ///< two slots for the fixed entries of object lists
inline constexpr u16 kEntitiesEnd = 0xC6C0;   ///< just past the fixed slots
inline constexpr u16 kNameTableCopy = 0xC800;
inline constexpr u16 kRoomFlags = 0xD800;
inline constexpr u16 kCastleBlockLists = 0xD900;  ///< 32 bytes a room: the blocks removed there

/// The low four bits of `kGameState`.
enum class Mode : u8 {
    Boot,
    Title,
    Demo,
    LevelStart,
    LevelWon,
    Shop,
    LifeLost,
    TextBox,
    Room,
    Interlude,
    Play,
    Paused,
};

inline constexpr u8 kStateRunning = 0x80;

constexpr Mode mode_of(u8 state) { return static_cast<Mode>(state & 0x0F); }
constexpr bool on_title(u8 state) { return mode_of(state) <= Mode::Title; }
/// The whole state byte while `mode` is being set up, and once it runs.
constexpr u8 entering(Mode mode) { return static_cast<u8>(mode); }
constexpr u8 running(Mode mode) { return entering(mode) | kStateRunning; }

/// Bits of `kScrollFlags` and `kLevelScrollFlags`.
namespace scroll {
inline constexpr u8 kDown = 0x01;
inline constexpr u8 kUp = 0x02;
inline constexpr u8 kLeft = 0x04;
inline constexpr u8 kRight = 0x08;
inline constexpr u8 kDive = 0x40;
inline constexpr u8 kVertical = 0x80;
}  // namespace scroll

/// Offsets in an entity's record.
namespace entity {
inline constexpr int kSize = 32;
inline constexpr int kCount = 30;
inline constexpr int kGeneralCount = 10;

inline constexpr int kKind = 0;  ///< bits 0-6; 0 is a free slot
inline constexpr int kFlags = 1;
inline constexpr int kData = 3;
inline constexpr int kAnimationTimer = 5;
inline constexpr int kLayout = 7;  ///< word, in bank 2
inline constexpr int kPageX = 9;   ///< signed; -1 is one screen to the right
inline constexpr int kPageY = 10;  ///< signed; 1 is one screen down
inline constexpr int kXFraction = 11;
inline constexpr int kX = 12;
inline constexpr int kYFraction = 13;
inline constexpr int kY = 14;
inline constexpr int kSpeedX = 15;    ///< word
inline constexpr int kSpeedY = 17;    ///< word
inline constexpr int kLifetime = 23;  ///< of an item: of two, a new one replaces that with less
inline constexpr int kState = 26;
inline constexpr int kCentrePageX = 26;  ///< of a circling kind, as are the next three
inline constexpr int kAngle = 27;        ///< nine bits
inline constexpr int kCentreY = 30;
inline constexpr int kCentreX = 31;

/// Values of `kPageX`.
inline constexpr u8 kPageRight = 0xFF;
inline constexpr u8 kPageLeft = 0x01;
}  // namespace entity

}  // namespace ram
