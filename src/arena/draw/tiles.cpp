/*
 * Fills sprite pattern memory and the sprite palette for a round, from ROM art, tiles that the
 * level already holds and small pictures drawn here. `make_sprite_tiles` runs the steps and leaves
 * its colour choices in the arena, where the marker and crown steps and `player_colour` pick them
 * up. The order matters: the level's palette and patterns are saved before they are overwritten,
 * and the palette is settled before art is matched to it.
 */
#include "arena/draw/tiles.h"

#include "arena/draw/art_rom.h"
#include "arena/draw/patterns.h"
#include "base/bytes.h"

namespace game {
namespace {

constexpr std::array<u8, 4> kOtherBodies{0x38, 0x0C, 0x0F, 0x2A};  ///< entries 8 to 11: players 2 to 4, boats
constexpr int kFirstOtherBody = 8;
constexpr unsigned kLevelPatternBytes = 0x2000;

/// Copied from the ROM at each round's start, in this order.
struct RomTiles {
    // `count` tiles from ROM address `source` go to tile `first` and up. `mirror` flips each tile
    // by itself and leaves their order alone.
    int first;
    u32 source;
    int count;
    bool mirror = false;
};
constexpr std::array kRomTiles{
    RomTiles{tiles::kFood, art::kFoodTiles, 3},
    RomTiles{tiles::kBag, art::kBagTiles, 4},
    RomTiles{tiles::kShot, art::kShotTile, 1},
    RomTiles{tiles::kBracelet, art::kBraceletTiles, 3},
    RomTiles{tiles::kBracelet + 3, art::kBraceletTiles + 2 * tss::kPatternBytes, 1, true},
    RomTiles{tiles::kOneUp, art::kOneUpTiles, 4},
    RomTiles{tiles::kWaveLeft, art::kWaveTile, 1},
    RomTiles{tiles::kWaveRight, art::kWaveTile, 1, true},
};
constexpr std::array kLaterRomTiles{
    RomTiles{tiles::kBike, art::kBikeTiles, 4},
    RomTiles{tiles::kSkiff, art::kSkiffTiles, 4},
    RomTiles{tiles::kCane, art::kPowerUpTiles, tiles::kPowerUpCount},
    RomTiles{tiles::kPowderMirrored, art::kPowerUpTiles + 2 * tss::kPatternBytes, 1, true},
};

void copy_rom_tiles(Arena& arena, tss::Vdp& vdp, std::span<const RomTiles> table) {
    for (const RomTiles& copy : table) {
        for (int k = 0; k < copy.count; ++k) {
            const TilePixels pixels = rom_tile(arena.rom, copy.source + tss::kPatternBytes * static_cast<u32>(k));
            write_tile(vdp, copy.first + k, copy.mirror ? mirrored(pixels) : pixels);
        }
    }
}

// Favours red and marks down the rest: channels 3, 0, 0 score 9, while 3, 3, 3 score -3.
int score_red(u8 colour) { return 3 * red_of(colour) - 2 * green_of(colour) - 2 * blue_of(colour); }
int channel_sum(u8 colour) { return red_of(colour) + green_of(colour) + blue_of(colour); }

/// For each index of the power-up art, the level's nearest colour to the one that the art was drawn in.
template <class LeftOut>
std::array<u8, 16> power_up_remap(const Arena& arena, const tss::Cram& cram, LeftOut left_out) {
    // Index 0 is the clear pixel and keeps its 0. `left_out` tells which palette entries the art
    // may not land on.
    std::array<u8, 16> remap{};
    for (int k = 1; k < 16; ++k) {
        const u8 colour = base::byte_at(arena.rom, art::kPowerUpColours + static_cast<u32>(k));
        remap[k] = static_cast<u8>(nearest_colour(cram, colour, left_out));
    }
    return remap;
}

// Works in place on what video memory holds, so a second run over the same tiles would map indexes
// that are mapped already.
void recolour(tss::Vdp& vdp, int first, int count, const std::array<u8, 16>& remap) {
    for (int tile = first; tile < first + count; ++tile) {
        TilePixels pixels = read_tile(vdp, tile);
        for (u8& pixel : pixels) pixel = pixel ? remap[pixel] : 0;
        write_tile(vdp, tile, pixels);
    }
}

}  // namespace

void Arena::make_sprite_tiles(tss::Machine& machine) {
    tss::Vdp& vdp = machine.vdp;
    tss::Cram& cram = vdp.cram;
    // Has to come before entries 8 to 11 are overwritten below, or the level's own colours would
    // be lost.
    std::copy_n(cram.begin() + tss::kSpritePalette, sprite_palette.size(), sprite_palette.begin());

    // Entries 1 to 7 compete, as 8 to 11 are about to be replaced. On a tie the lower entry stays.
    hero_colour = 1;
    for (int k = 2; k <= 7; ++k)
        if (score_red(cram[tss::kSpritePalette + k]) > score_red(cram[tss::kSpritePalette + hero_colour]))
            hero_colour = k;
    std::copy(kOtherBodies.begin(), kOtherBodies.end(), cram.begin() + tss::kSpritePalette + kFirstOtherBody);
    player_colours = {cram[tss::kSpritePalette + hero_colour], kOtherBodies[0], kOtherBodies[1], kOtherBodies[2]};

    // Keeps the level's patterns as they are before the first tile is written; the address wraps
    // at the end of video memory.
    const unsigned base = vdp.regs.sprite_patterns();
    sprite_vram.resize(kLevelPatternBytes);
    for (unsigned i = 0; i < kLevelPatternBytes; ++i) sprite_vram[i] = vdp.vram[(base + i) % tss::kVramSize];

    copy_rom_tiles(*this, vdp, kRomTiles);
    // Reads the level's tiles between the two tables. An entry moved up from the later table would
    // be written before this, which matters if it covers them.
    for (int k = 0; k < tiles::kDebrisTiles; ++k)
        write_tile(vdp, tiles::kDebris + k, read_tile(vdp, tiles::kLevelDebris + k));
    copy_rom_tiles(*this, vdp, kLaterRomTiles);

    const int hero = hero_colour;
    // Keeps the power-ups off the four body colours; entry 11, the boats' colour, stays open to
    // them.
    const auto power_up = power_up_remap(*this, cram, [&](int k) { return k == hero || (k >= 8 && k <= 10); });
    recolour(vdp, tiles::kCane, tiles::kPowderMirrored + 1 - tiles::kCane, power_up);

    // Compares entries 1 to 15 with the new body colours in place, and must come before the
    // markers, whose rims use the result.
    darkest_colour = 1;
    for (int k = 2; k < 16; ++k)
        if (channel_sum(cram[tss::kSpritePalette + k]) < channel_sum(cram[tss::kSpritePalette + darkest_colour]))
            darkest_colour = k;

    make_marker_tile(machine, 0, hero);
    for (int p = 1; p < kPlayers; ++p) make_marker_tile(machine, p, kFirstOtherBody + p - 1);
    make_crown_tiles(machine);
    make_fist_tiles(machine);
}

// Draws a 5 x 5 ring in the tile's top left corner; the other pixels stay 0.
void Arena::make_marker_tile(tss::Machine& machine, int player, int colour) {
    constexpr std::array<const char*, 5> kRing{".KKK.", "KCCCK", "KCCCK", "KCCCK", ".KKK."};
    TilePixels pixels{};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            const char c = kRing[row][column];
            pixels[8 * row + column] = static_cast<u8>(c == 'K' ? darkest_colour : c == 'C' ? colour : 0);
        }
    }
    write_tile(machine.vdp, tiles::kMarker + player, pixels);
}

void Arena::make_crown_tiles(tss::Machine& machine) {
    const int hero = hero_colour;
    // Unlike the power-ups, the crown may take entry 10, the last player's body colour.
    const auto remap = power_up_remap(*this, machine.vdp.cram, [&](int k) { return k == hero || k == 8 || k == 9; });
    for (int k = 0; k < 4; ++k) {
        TilePixels pixels = rom_tile(rom, art::kCrownTiles + tss::kPatternBytes * static_cast<u32>(k));
        for (u8& pixel : pixels) pixel = pixel ? remap[pixel] : 0;
        write_tile(machine.vdp, tiles::kCrown + k, pixels);
    }
}

// Right-facing tiles are blocks 0 to 3 of `tile_blocks`, left-facing ones 4 to 7. Null means that
// the tile isn't part of the fist.
const u8* Arena::tile_override(int tile) const {
    if (tile >= tiles::kFistRight && tile < tiles::kFistRight + 4) return tile_blocks[tile - tiles::kFistRight].data();
    if (tile >= tiles::kFistLeft && tile < tiles::kFistLeft + 4) return tile_blocks[4 + tile - tiles::kFistLeft].data();
    return nullptr;
}

u8 Arena::player_colour(const tss::Machine& machine, int player) const {
    // Players 1 to 3 use entries 8 to 10, hence the 7. A `hero_colour` of 0 gives the fixed colour
    // below instead of a palette entry.
    const int entry = player == 0 ? hero_colour : player + 7;
    if (entry <= 0) return 3;
    return machine.vdp.cram[tss::kSpritePalette + entry];
}

}  // namespace game
