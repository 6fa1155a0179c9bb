/*
 * Builds, without any real game data, the ROM image that the drawing tests read, and writes the
 * ghost's patterns straight into a video chip. Tiles come either from rows of text or from a
 * formula for a disc; arena_art stores them and then the lists of pieces that place them, the
 * tables of frames that point at those lists, and the icons with their colours. The lists refer to
 * tiles only by number, so kFigure's order, the numbers in each list and the codes used by
 * put_level_ghost must change together.
 */
#include "arena/draw_fixture.h"

#include "arena/draw/patterns.h"
#include "arena/rom_layout.h"

namespace test {
namespace {

using game::TilePixels;
namespace art = game::art;
namespace enemy_set = game::rom_layout::sprite_set;

// The fighter: a head, a body and legs, 16 x 24. Entry 1 is his clothes, 2 his hair, 3 skin, 5 trousers, 6 black.
const std::vector<TileText> kFigure{
    {"....6666", "...62222", "..622222", "..633334", "..633333", "..633333", "...63333", "....6666"},
    {"6666....", "22226...", "222226..", "433336..", "333336..", "333336..", "33336...", "6666...."},
    {"...61111", "..611111", ".6311111", ".6311111", "..611111", "..611111", "..611111", "..666666"},
    {"11116...", "111116..", "1111136.", "1111136.", "111116..", "111116..", "111116..", "666666.."},
    {"...65556", "...65556", "...65556", "...65556", "...65556", "..666666", "..677776", "..666666"},
    {"65556...", "65556...", "65556...", "65556...", "65556...", "666666..", "677776..", "666666.."},
    {"66666...", "33336...", "33336...", "66666...", "........", "........", "........", "........"},  // fist
    {"..6666..", ".677776.", "67777776", "67766776", "67766776", "67777776", ".677776.", "..6666.."},  // wheel
    {"66666666", "44444444", "66666666", "...66...", "...66...", "........", "........", "........"},  // rotor
    {"66666666", "44444444", "44444444", "64444446", ".644446.", "..6666..", "........", "........"},  // hull
};

// Pieces are {y, x, tile}, the tile being an index into kFigure. Three rows of two tiles make the
// figure 16 wide and 24 high, and most other poses are made from this list.
const std::vector<Piece> kStanding{{0, 0, 0}, {0, 8, 1}, {8, 0, 2}, {8, 8, 3}, {16, 0, 4}, {16, 8, 5}};

// The list is taken by value, so kStanding itself stays as it is, and the added pieces come last.
std::vector<Piece> with(std::vector<Piece> pieces, std::initializer_list<Piece> more) {
    pieces.insert(pieces.end(), more);
    return pieces;
}

// The height comes before the x offset, as in Piece. RomFixture::layout keeps one byte for each
// offset, so a sum has to stay within -128 to 127; the bounce's y of -1 is stored as 0xFF.
std::vector<Piece> shifted(std::vector<Piece> pieces, int dy, int dx) {
    for (Piece& piece : pieces) piece.y += dy, piece.x += dx;
    return pieces;
}

/// A 16 x 16 disc of `colour` edged in black, as four tiles.
std::array<TilePixels, 4> disc(u8 colour, int radius = 7) {
    // Tiles start out as zeros, and each of the 256 pixels is then set once.
    std::array<TilePixels, 4> tiles{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Doubled coordinates put the centre between pixels 7 and 8 without fractions: x 0
            // gives -15 and x 15 gives 15, so the disc is symmetric.
            const int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
            const int r = 2 * radius;
            // Radius 7 gives r 14, so colour reaches d 144 and black d 196. In row 7, where dy is
            // -1, x 0 has d 226 and stays 0, x 1 has 170 and is black, and x 2 has 122 and takes
            // the colour.
            const u8 pixel = d <= (r - 2) * (r - 2) ? colour : d <= r * r ? 6 : 0;
            // Quarters run top left, top right, bottom left, bottom right, and arena_art picks
            // them by these numbers. Pixel (9, 10) goes to tile 3, index 17.
            tiles[y / 8 * 2 + x / 8][8 * (y % 8) + x % 8] = pixel;
        }
    }
    return tiles;
}

void put_tiles4(RomFixture& rom, u32 at, std::span<const TilePixels> tiles) {
    // Four planes of eight rows take 32 bytes, so tile k starts 32 * k bytes after the first.
    for (std::size_t k = 0; k < tiles.size(); ++k) rom.tile4(at + 32 * static_cast<u32>(k), tiles[k]);
}

}  // namespace

void put_level_ghost(tss::Vdp& vdp) {
    const auto ghost = disc(4);
    for (int k = 0; k < 4; ++k) {
        game::write_tile(vdp, game::tiles::kGhost + 32 + k, ghost[k]);
        // Each tile is flipped within itself but keeps its place in the order, so the swap of left
        // and right columns is left to the layout kGhostB.
        game::write_tile(vdp, game::tiles::kGhost + 39 + k, game::mirrored(ghost[k]));
    }
}

RomFixture arena_art() {
    RomFixture rom;
    std::vector<TilePixels> figure;
    for (const TileText& text : kFigure) figure.push_back(pixels_of(text));
    // The layouts below name this set 1. It is stored in three planes, so a colour index above 7
    // would lose its top bit.
    rom.tile_set(1, figure);

    // The legs start at 12 instead of 16, overlapping the body by four rows, and the whole is then
    // moved down by 4. The feet still end at 24, as when standing: 12 + 8 + 4.
    const auto crouching =
        shifted(std::vector<Piece>{{0, 0, 0}, {0, 8, 1}, {8, 0, 2}, {8, 8, 3}, {12, 0, 4}, {12, 8, 5}}, 4, 0);
    rom.layout(art::kStandRight, 1, kStanding);
    rom.layout(art::kStandLeft, 1, kStanding);
    // The fist, tile 6, starts where the 16-pixel body ends, and for the left punch it ends where
    // the body begins. In the right punch it must stay the rightmost piece, since make_fist_tiles
    // takes its outline 6 and fill 3 from there.
    rom.layout(art::kPunchRight, 1, with(kStanding, {{8, 16, 6}}));
    rom.layout(art::kPunchLeft, 1, with(kStanding, {{8, -8, 6}}));
    rom.layout(art::kCrouchRight, 1, crouching);
    rom.layout(art::kCrouchLeft, 1, crouching);
    // The legs are two pixels higher than when standing and two further out on each side.
    const auto leaping = std::vector<Piece>{{0, 0, 0}, {0, 8, 1}, {8, 0, 2}, {8, 8, 3}, {14, -2, 4}, {14, 10, 5}};
    rom.layout(art::kAirRight, 1, leaping);
    rom.layout(art::kAirLeft, 1, leaping);
    // The last argument forces the count byte to 0 although four addresses follow, so the walk's
    // length can't be read from that byte.
    rom.table(art::kWalkRight, {art::kStandRight, art::kAirRight, art::kStandRight, art::kAirRight}, 0);
    rom.table(art::kWalkLeft, {art::kStandLeft, art::kAirLeft, art::kStandLeft, art::kAirLeft}, 0);
    rom.layout(art::kBike, 1, with(shifted(kStanding, 0, 4), {{20, -2, 7}, {20, 14, 7}}));
    // Only the rider rises by a pixel; the wheels stay at y 20.
    rom.layout(art::kBikeBounce, 1, with(shifted(kStanding, -1, 4), {{20, -2, 7}, {20, 14, 7}}));
    // A table entry is one word, so the address of a layout must fit in 16 bits. A layout of n
    // pieces takes 3 + 3n bytes: the nine of kRotorA need 30 of the 64 up to kRotorB.
    constexpr u32 kRotorA = 0x9200, kRotorB = 0x9240;
    rom.layout(kRotorA, 1, with(shifted(kStanding, 8, 4), {{0, 0, 8}, {0, 8, 8}, {0, 16, 8}}));
    // The rider hangs at the same place in both frames; the blades span x 0 to 23 in the first and
    // 4 to 19 here.
    rom.layout(kRotorB, 1, with(shifted(kStanding, 8, 4), {{0, 4, 8}, {0, 12, 8}}));
    rom.table(art::kRotorRight, {kRotorA, kRotorB});
    rom.table(art::kRotorLeft, {kRotorA, kRotorB});
    rom.layout(art::kBoat, 1, with(shifted(kStanding, 0, 4), {{18, 0, 9}, {18, 8, 9}, {18, 16, 9}}));
    constexpr u32 kOutA = 0x9300;
    rom.layout(kOutA, 1, {{0, 0, 0}, {0, 8, 1}, {8, 0, 2}, {8, 8, 3}, {16, 0, 4}, {16, 8, 5}, {8, -8, 6}, {8, 16, 6}});
    rom.table(art::kKnockedOut, {kOutA});

    // Enemies and their puffs show the level's own tiles 0 to 3; the ghost its codes 32 to 38, or 39 to 45 mirrored.
    constexpr u32 kWalker = 0x9400, kFlyer = 0x9440, kPuff1 = 0x9480, kPuff2 = 0x94C0, kGhostA = 0x9500,
                  kGhostB = 0x9540;
    // Compact layouts name no tile set, and n pieces take 2 + 3n bytes, here 14.
    rom.compact(kWalker, {{0, 0, 0}, {0, 8, 1}, {8, 0, 2}, {8, 8, 3}});
    rom.compact(kFlyer, {{0, 0, 0}, {0, 8, 1}});
    rom.compact(kPuff1, {{0, 0, 2}});
    rom.compact(kPuff2, {{0, 0, 3}});
    rom.table(enemy_set::kWalkerLeft, {kWalker});
    rom.table(enemy_set::kWalkerRight, {kWalker});
    rom.table(enemy_set::kSpiky, {kWalker});
    rom.table(enemy_set::kBats, {kFlyer});
    rom.word(0x8171, kPuff1);  // the puff's two pictures, whatever the count of its table
    rom.word(0x8173, kPuff2);
    rom.compact(kGhostA, {{0, 0, 32}, {0, 8, 33}, {8, 0, 34}, {8, 8, 35}});
    // Code 39 + k is the flipped quarter k, so the flipped right column, 40 and 42, stands at the
    // left and 39 and 41 at the right.
    rom.compact(kGhostB, {{0, 0, 40}, {0, 8, 39}, {8, 0, 42}, {8, 8, 41}});
    rom.table(art::kGhostLeft, {kGhostA, kGhostA});
    rom.table(art::kGhostRight, {kGhostB, kGhostB});

    // Icons, four-plane: discs of different colours.
    const TilePixels stick =
        pixels_of({"...66...", "..6776..", "..6776..", "...66...", "...66...", "...66...", "...66...", "...66..."});
    put_tiles4(rom, art::kPowerUpTiles, std::array{stick, stick});  // the cane
    const auto powder = disc(5);
    // Offsets count 32-byte tiles from the cane: powder has 2 to 4, capsule A 5 to 8 and capsule B
    // 9 to 12. Powder has only three tiles, as its top right quarter is left out.
    put_tiles4(rom, art::kPowerUpTiles + 2 * 32, std::array{powder[0], powder[2], powder[3]});
    put_tiles4(rom, art::kPowerUpTiles + 5 * 32, disc(13));  // capsule A
    put_tiles4(rom, art::kPowerUpTiles + 9 * 32, disc(12));  // capsule B
    put_tiles4(rom, art::kFoodTiles, std::array{disc(4)[0], disc(4)[2], disc(4)[3]});
    put_tiles4(rom, art::kBagTiles, disc(3));
    put_tiles4(rom, art::kShotTile, std::array<TilePixels, 1>{disc(4, 3)[0]});
    put_tiles4(rom, art::kBraceletTiles, disc(2));
    put_tiles4(rom, art::kOneUpTiles, disc(1));
    put_tiles4(rom, art::kWaveTile,
               std::array<TilePixels, 1>{pixels_of(
                   {"..2222..", ".2....2.", "2......2", "2......2", "2......2", "2......2", ".2....2.", "..2222.."})});
    put_tiles4(rom, art::kBikeTiles, disc(7));
    put_tiles4(rom, art::kSkiffTiles, disc(5));
    put_tiles4(
        rom, art::kCrownTiles,
        std::array{
            pixels_of({"........", "........", ".......2", "2.....22", "22...222", "22222222", "22222222", "22222222"}),
            pixels_of({"........", "........", "2.......", "22.....2", "222...22", "22222222", "22222222", "22222222"}),
            pixels_of({"66666666", "........", "........", "........", "........", "........", "........", "........"}),
            pixels_of(
                {"66666666", "........", "........", "........", "........", "........", "........", "........"})});
    put_tiles4(
        rom, art::kShieldTiles,
        std::array{
            pixels_of({"....1111", "..11....", ".1......", "1.......", "........", "........", "........", "........"}),
            pixels_of({"1111....", "....11..", "......1.", ".......1", "........", "........", "........", "........"}),
            pixels_of(
                {"1.......", "1.......", "1.......", "1.......", "1.......", "1.......", "1.......", "1......."})});
    // Two shots of two tiles each, the left halves of discs of radius 3 and 2.
    put_tiles4(rom, art::kTurretShotTiles, std::array{disc(1, 3)[0], disc(1, 3)[2], disc(1, 2)[0], disc(1, 2)[2]});

    // The colours that the icons were drawn in: those of the fixture's level, so most keep their entry.
    for (u32 k = 1; k < 16; ++k) rom.rom[art::kPowerUpColours + k] = kLevelPalette[k];
    for (u32 k = 0; k < 4; ++k) rom.rom[art::kFlashColours + k] = k % 2 ? 0x0F : 0x3F;
    return rom;
}

}  // namespace test
