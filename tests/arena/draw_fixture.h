// A small hand-made ROM with the sprite layouts, tile sets and icon tiles that the arena draws from, and a machine
// whose level has left a sprite palette.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "arena/draw/art_rom.h"
#include "support/machines.h"

namespace test {

/// Eight rows of eight characters: '.' is 0, '1' to '9' and 'a' to 'f' the other indices.
using TileText = std::array<const char*, 8>;

inline game::TilePixels pixels_of(const TileText& text) {
    game::TilePixels pixels{};
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const char c = text[row][column];
            pixels[8 * row + column] = static_cast<u8>(c == '.' ? 0 : c <= '9' ? c - '0' : c - 'a' + 10);
        }
    }
    return pixels;
}

struct Piece {
    int y, x, tile;
};

class RomFixture {
public:
    Bytes rom = Bytes(0x40000);

    void tile4(u32 at, const game::TilePixels& pixels) { planes(at, pixels, 4); }
    void tile3(u32 at, const game::TilePixels& pixels) { planes(at, pixels, 3); }

    /// Tile set `set` of the player layouts, its tiles stored after each other.
    void tile_set(int set, const std::vector<game::TilePixels>& tiles) {
        const u32 record = 0x400 + 0x40 * static_cast<u32>(set);
        word(0x10000 + 2 * static_cast<u32>(set), static_cast<u16>(record | 0xC000));  // the high bits are masked off
        rom[0x10000 + record] = static_cast<u8>(tiles.size());
        for (std::size_t k = 0; k < tiles.size(); ++k) {
            word(0x10000 + record + 1 + 2 * static_cast<u32>(k), static_cast<u16>(next_tile_));
            tile3(0x10000 + next_tile_, tiles[k]);
            next_tile_ += 24;
        }
    }

    void layout(u32 at, int set, const std::vector<Piece>& pieces) {
        const auto n = static_cast<u32>(pieces.size());
        rom[at] = static_cast<u8>(set | 0x80);  // bit 7 is not part of the set's number
        rom[at + 1] = static_cast<u8>(n);
        for (u32 i = 0; i < n; ++i) {
            rom[at + 3 + i] = static_cast<u8>(pieces[i].y);
            rom[at + 3 + n + 2 * i] = static_cast<u8>(pieces[i].x);
            rom[at + 4 + n + 2 * i] = static_cast<u8>(pieces[i].tile);
        }
    }

    void compact(u32 at, const std::vector<Piece>& pieces) {
        const auto n = static_cast<u32>(pieces.size());
        rom[at] = static_cast<u8>(n);
        for (u32 i = 0; i < n; ++i) {
            rom[at + 2 + i] = static_cast<u8>(pieces[i].y);
            rom[at + 2 + n + 2 * i] = static_cast<u8>(pieces[i].x);
            rom[at + 3 + n + 2 * i] = static_cast<u8>(pieces[i].tile);
        }
    }

    void table(u32 at, const std::vector<u32>& frames, int count = -1) {
        rom[at] = static_cast<u8>(count < 0 ? frames.size() : static_cast<std::size_t>(count));
        for (std::size_t f = 0; f < frames.size(); ++f)
            word(at + 1 + 2 * static_cast<u32>(f), static_cast<u16>(frames[f]));
    }

    void word(u32 at, u16 value) {
        rom[at] = static_cast<u8>(value);
        rom[at + 1] = static_cast<u8>(value >> 8);
    }

private:
    void planes(u32 at, const game::TilePixels& pixels, int count) {
        for (int row = 0; row < 8; ++row) {
            for (int plane = 0; plane < count; ++plane) {
                int byte = 0;
                for (int column = 0; column < 8; ++column)
                    byte |= (pixels[8 * row + column] >> plane & 1) << (7 - column);
                rom[at + static_cast<u32>(count * row + plane)] = static_cast<u8>(byte);
            }
        }
    }

    u32 next_tile_ = 0x1000;
};

/// The level's sprite palette: entry 1 is the reddest (the hero's body), 2 his hair, 6 black.
inline constexpr std::array<u8, 16> kLevelPalette{0x00, 0x03, 0x0F, 0x1B, 0x3F, 0x30, 0x00, 0x0C,
                                                  0x15, 0x15, 0x15, 0x15, 0x2A, 0x25, 0x3A, 0x01};

/// Writes the ghost's patterns where a level keeps them: codes 32 to 35 of its layouts, and 39 to 42 mirrored.
void put_level_ghost(tss::Vdp& vdp);

/// An arena and a machine with the fixture's ROM, the level's palette and sprite patterns from 0x2000.
struct DrawScene {
    std::unique_ptr<game::Arena> arena = std::make_unique<game::Arena>();
    std::unique_ptr<tss::Machine> machine = machine_with(Bytes(0x8000));

    explicit DrawScene(Bytes rom) {
        arena->rom = std::move(rom);
        machine->vdp.regs[5] = 0x7F;  // the sprite table at 0x3F00
        machine->vdp.regs[6] = 0x04;  // patterns at 0x2000
        std::copy(kLevelPalette.begin(), kLevelPalette.end(), machine->vdp.cram.begin() + 16);
        put_level_ghost(machine->vdp);
    }
};

/// The sprite pass's list of the last frame, read back from the pieces that it handed to the frame builder.
inline std::vector<game::Arena::SpriteEntry> pass_list(const game::Arena& arena) {
    std::vector<game::Arena::SpriteEntry> list;
    for (const game::SpritePiece& piece : arena.sprites)
        list.push_back({piece.x, piece.y, piece.cell, piece.from_x, piece.from_y, piece.alpha});
    return list;
}

}  // namespace test

namespace test {

/// Every layout, table and tile that the sprite pass reads, drawn for this fixture.
RomFixture arena_art();

/// A human player standing at (x, y), already beamed in.
inline game::Arena::Player& seat_human(game::Arena& arena, int index, float x, float y) {
    game::Arena::Player& player = arena.players[index];
    player.kind = game::PlayerKind::Human;
    player.x = player.prev_x = x;
    player.y = player.prev_y = y;
    player.on_ground = true;
    player.entry_delay = 0;
    return player;
}

}  // namespace test
