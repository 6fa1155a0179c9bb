/*
 * Reads sprite layouts from the ROM and puts their tiles, recoloured for a player, into the VDP.
 * One set of functions decodes where the pieces go and another finds their pixels; load_layout
 * joins the two for one slot. Filling holes and making portraits read tiles back from the VDP, so
 * a layout must be loaded before its holes can be filled, while make_pictures does its own
 * loading. flash_index picks the colour of a flashing player, and flash_mask and flash_colour
 * record which pixels it touched.
 */
#include "arena/draw/layouts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "arena/draw/art_rom.h"
#include "arena/draw/patterns.h"
#include "arena/rom_layout.h"
#include "base/bytes.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "render/flood_fill.h"

namespace game {
namespace {

const base::Switch kFlashOld{"VO_INVINC_FLASH_OLD"};

constexpr int kSetBank = static_cast<int>(rom::kHeroTileSets);

int signed_byte(ByteSpan rom, u32 offset) { return static_cast<s8>(base::byte_at(rom, offset)); }

/// A word of the tile-set bank is an offset into that bank.
u32 bank_address(ByteSpan rom, u32 word_offset) {
    return static_cast<u32>(kSetBank + (base::word_at(rom, word_offset) & rom::kBankMask));
}

/// Past the farthest piece; below 0 when every piece lies before the origin, and 0 without pieces.
int widest(const auto& offsets, int count) {
    if (count == 0) return 0;
    int most = offsets[0] + 8;
    for (int i = 1; i < count; ++i) most = std::max(most, offsets[i] + 8);
    return most;
}

// With the origin at 16, a piece fits whole at offsets from -16 to 24; pixels beyond the grid are
// skipped.
constexpr int kHoleGrid = 48;
constexpr int kHoleOrigin = 16;

}  // namespace

int Layout::width() const { return widest(x, count); }
int Layout::height() const { return widest(y, count); }
int CompactLayout::height() const { return widest(y, count); }

u8 Arena::owner_colour(int owner, u8 index) const {
    if (hero_colour < 0 || index != hero_colour) return index;
    // Player 0 keeps the ROM's own entry unless he flashes. The others get owner + 7, so player 2
    // gets 9.
    if (owner == 0 && flash_index[0] < 0) return index;
    if (owner < kPlayers && flash_index[owner] >= 0) return static_cast<u8>(flash_index[owner]);
    return static_cast<u8>(owner + 7);
}

void Arena::put_owned_tile(tss::Vdp& vdp, int tile, const TilePixels& pixels, int owner, bool mirror) {
    const bool flashing = owner < kPlayers && flash_index[owner] >= 0 && hero_colour >= 0 && !kFlashOld.present();
    TilePixels out{};
    u64 mask = 0;
    for (int at = 0; at < 64; ++at) {
        out[at] = owner_colour(owner, pixels[at]);
        // Tests the source pixel, since out already holds the changed colour. The bit goes where
        // the pixel will be drawn: when mirrored, pixel 9, in column 1 of row 1, sets bit 14.
        if (flashing && pixels[at] == hero_colour) {
            const int column = mirror ? 7 - at % 8 : at % 8;
            mask |= u64{1} << (at / 8 * 8 + column);
        }
    }
    write_tile(vdp, tile, mirror ? mirrored(out) : out);
    const int entry = tile & (kSpriteTiles - 1);
    // Written on every call, so a tile loaded without a flash wipes the mask left by the one
    // before it.
    flash_mask[entry] = mask;
    flash_colour[entry] = mask ? static_cast<u8>(flash_index[owner]) : 0;
}

Layout layout_pieces(ByteSpan rom, u32 offset) {
    Layout layout;
    // The pairs follow all of the entry's heights, also those of the pieces past the twelfth, which are left out.
    const int pieces = base::byte_at(rom, offset + 1);
    layout.count = std::min(pieces, kLayoutPieces);
    for (int i = 0; i < layout.count; ++i) {
        layout.y[i] = signed_byte(rom, offset + 3 + i);
        // With four pieces the heights are at +3 to +6, the first x at +7 and its tile at +8.
        layout.x[i] = signed_byte(rom, offset + 3 + pieces + 2 * i);
        layout.tile[i] = base::byte_at(rom, offset + 4 + pieces + 2 * i);
    }
    return layout;
}

u32 layout_set(ByteSpan rom, u32 offset) {
    // The low seven bits number the set, and the bank begins with a table of words, one for each
    // set.
    return bank_address(rom, kSetBank + 2 * (base::byte_at(rom, offset) & 0x7F));
}

u32 set_tile(ByteSpan rom, u32 set, int tile) { return bank_address(rom, set + 1 + 2 * static_cast<u32>(tile)); }

Layout Arena::load_layout(tss::Machine& machine, u32 offset, int slot, int owner, bool mirror) {
    const ByteSpan rom = this->rom;
    Layout layout = layout_pieces(rom, offset);
    layout.first_tile = tiles::kSlotTiles * slot;

    const u32 set = layout_set(rom, offset);
    const int tiles = std::min<int>(base::byte_at(rom, set), kSetTiles);
    for (int k = 0; k < tiles; ++k) {
        const TilePixels pixels = rom_tile3(rom, set_tile(rom, set, k));
        put_owned_tile(machine.vdp, layout.first_tile + k, pixels, owner, mirror);
    }

    if (mirror) {
        const int width = std::max(layout.width(), 0);
        // put_owned_tile mirrors the pixels inside each tile, and this swaps the places of the
        // tiles. In a width of 16, an x of 0 becomes 8 and 8 becomes 0.
        for (int i = 0; i < layout.count; ++i) layout.x[i] = width - layout.x[i] - 8;
    }
    return layout;
}

// Paints the transparent pixels that the figure encloses. The grid collects the pieces, a flood
// from its border marks the open outside, and a zero pixel of a piece that the flood did not reach
// is a hole. Working on the whole figure finds holes that cross tile borders and spares gaps that
// open outwards through a neighbouring tile.
void Arena::fill_layout_holes(tss::Machine& machine, const Layout& layout, int colour) {
    constexpr int kNone = -1;
    std::array<int, kHoleGrid * kHoleGrid> piece;
    std::array<u8, kHoleGrid * kHoleGrid> value{};
    piece.fill(kNone);
    std::array<TilePixels, kLayoutPieces> pixels{};
    for (int i = 0; i < layout.count; ++i) {
        pixels[i] = read_tile(machine.vdp, layout.first_tile + layout.tile[i]);
        for (int at = 0; at < 64; ++at) {
            const int row = layout.y[i] + kHoleOrigin + at / 8, column = layout.x[i] + kHoleOrigin + at % 8;
            if (row < 0 || row >= kHoleGrid || column < 0 || column >= kHoleGrid) continue;
            piece[row * kHoleGrid + column] = i;
            value[row * kHoleGrid + column] = pixels[i][at];
        }
    }

    std::array<bool, kHoleGrid * kHoleGrid> seen{};
    static thread_local std::vector<int>
        region;  // kept, so that a frame that draws a knocked-out player allocates nothing
    const auto join = [&](int at) {
        // Marks a cell as it accepts it, so the flood takes none twice; a drawn pixel stops it.
        if (seen[at] || value[at]) return false;
        return seen[at] = true;
    };
    for (int at = 0; at < kHoleGrid * kHoleGrid; ++at) {
        const int row = at / kHoleGrid, column = at % kHoleGrid;
        const bool border = row == 0 || row == kHoleGrid - 1 || column == 0 || column == kHoleGrid - 1;
        if (border && join(at)) render::flood_fill(at, kHoleGrid, kHoleGrid, region, join);
    }

    std::array<bool, kLayoutPieces> changed{};
    for (int at = 0; at < kHoleGrid * kHoleGrid; ++at) {
        const int i = piece[at];
        if (seen[at] || value[at] || i == kNone) continue;
        // Goes back from grid to tile: for a piece at x 8, y 0, the cell at row 20, column 27 is
        // row 4, column 3, which is pixel 35.
        const int row = at / kHoleGrid - kHoleOrigin - layout.y[i], column = at % kHoleGrid - kHoleOrigin - layout.x[i];
        pixels[i][8 * row + column] |= static_cast<u8>(colour);
        changed[i] = true;
    }
    // Pieces that share a tile were read alike, so writing each one back keeps every change.
    for (int i = 0; i < layout.count; ++i) {
        if (!changed[i]) continue;
        // Reads the tile again because an earlier piece with the same tile may have written to it;
        // the OR then adds this piece's holes to those.
        TilePixels now = read_tile(machine.vdp, layout.first_tile + layout.tile[i]);
        for (int at = 0; at < 64; ++at) now[at] |= pixels[i][at];
        write_tile(machine.vdp, layout.first_tile + layout.tile[i], now);
    }
}

void Arena::make_pictures(tss::Machine& machine) {
    for (int p = 0; p < kPlayers; ++p) {
        render::Portrait& picture = pictures[p];
        picture.fill(0);
        if (!players[p].present()) continue;
        // The portrait keeps the player's own colours, even when the match ended while he was flashing.
        const int flash = std::exchange(flash_index[p], kNoColour);
        const Layout layout = load_layout(machine, art::kStandRight, p, p, false);
        // The flash may come back only after the load, since that is where the colours are chosen.
        flash_index[p] = flash;
        int left = 99, top = 99;
        for (int i = 0; i < layout.count; ++i) left = std::min(left, layout.x[i]), top = std::min(top, layout.y[i]);
        // The entry that owner_colour gives this player's body without a flash. Pixels with it
        // take player_colours, the rest the sprite palette.
        const int body = p == 0 ? hero_colour : p + 7;
        for (int i = 0; i < layout.count; ++i) {
            const TilePixels pixels = read_tile(machine.vdp, layout.first_tile + layout.tile[i]);
            for (int at = 0; at < 64; ++at) {
                const int index = pixels[at];
                // Puts the layout's top left corner at row 4, column 4 of the portrait.
                const int row = layout.y[i] + at / 8 - top + 4, column = layout.x[i] + at % 8 - left + 4;
                if (!index || row < 0 || row >= render::kPortraitHeight || column < 0 ||
                    column >= render::kPortraitWidth)
                    continue;
                const u8 colour = index == body ? player_colours[p] : machine.vdp.cram[tss::kSpritePalette + index];
                // Red is the top byte and the opaque alpha the lowest; a component of 3 times 0x55
                // makes 255.
                picture[row * render::kPortraitWidth + column] = static_cast<u32>(red_of(colour) * 0x55) << 24 |
                                                                 static_cast<u32>(green_of(colour) * 0x55) << 16 |
                                                                 static_cast<u32>(blue_of(colour) * 0x55) << 8 | 0xFF;
            }
        }
    }
}

CompactLayout compact_layout(ByteSpan rom, u32 offset) {
    CompactLayout layout;
    // The pairs follow all of the entry's heights, also those of the pieces past the eighth, which are left out.
    const int pieces = base::byte_at(rom, offset);
    layout.count = std::min(pieces, kCompactPieces);
    for (int i = 0; i < layout.count; ++i) {
        const u32 tile = rom_layout::sprite_set::tile_offset(offset, pieces, i);
        layout.y[i] = signed_byte(rom, offset + 2 + static_cast<u32>(i));
        layout.x[i] = signed_byte(rom, tile - 1);
        layout.tile[i] = base::byte_at(rom, tile);
    }
    return layout;
}

u32 table_frame(ByteSpan rom, u32 table, int frame) {
    // At least 1, since the modulo needs a divisor other than zero. With four frames, frame 5 is
    // entry 1, whose word lies at table + 3.
    const int count = std::max<int>(base::byte_at(rom, table), 1);
    return base::word_at(rom, table + 1 + 2 * static_cast<u32>(base::floor_mod(frame, count)));
}

}  // namespace game
