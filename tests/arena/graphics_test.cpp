// The round's sprite graphics: layouts, recolouring, portraits, the icons, markers and crown, and the big fist.
#include <gtest/gtest.h>

#include "arena/draw/layouts.h"
#include "arena/draw/patterns.h"
#include "arena/draw/tiles.h"
#include "arena/draw_fixture.h"

namespace {

using namespace game;
using test::DrawScene;
using test::pixels_of;
using test::RomFixture;

std::array<std::string, 16> rows_of(const FistPicture& codes) {
    std::array<std::string, 16> rows;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) rows[y] += static_cast<char>('0' + codes[16 * y + x]);
    return rows;
}

std::array<std::string, 16> rows_of_blocks(const Arena& arena, int variant) {
    FistPicture codes{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            codes[16 * y + x] = arena.tile_blocks[4 * variant + 2 * (y / 8) + x / 8][8 * (y % 8) + x % 8];
    return rows_of(codes);
}

TEST(Fist, ShadeCodesAreThoseOfTheFistTable) {
    // The rightmost piece of the punching picture shows the fist tile, outline 6 at its top left and fill 3 below.
    DrawScene scene{test::arena_art().rom};
    scene.arena->make_fist_tiles(*scene.machine);
    EXPECT_EQ(scene.arena->fist_colours, (std::array<int, 2>{3, 6}));

    const std::array<std::string, 16> right{
        "0000111111000000", "0001333335100000", "0013444444510000", "0134444444451000",
        "1344444444446100", "1344444444446100", "3444444444446100", "3444455554446100",
        "3444522224446100", "5445233334446100", "1342344444446100", "1542544444466100",
        "0153254444661000", "0015324446610000", "0001626666100000", "0000111111000000",
    };
    const std::array<std::string, 16> left{
        "0000001111110000", "0000013333351000", "0000134444445100", "0001344444444510",
        "0013444444444461", "0013444444444451", "0013444444444446", "0013444555544446",
        "0013444222254446", "0013444333325466", "0013444444432461", "0015444444452661",
        "0001544444523610", "0000154444236100", "0000016666261000", "0000001111110000",
    };
    EXPECT_EQ(rows_of_blocks(*scene.arena, 0), right);
    EXPECT_EQ(rows_of_blocks(*scene.arena, 1), left);

    // The patterns show the picture in the two colours; the override blocks are handed out for those patterns only.
    EXPECT_EQ(read_tile(scene.machine->vdp, tiles::kFistRight)[4], 6);
    EXPECT_EQ(read_tile(scene.machine->vdp, tiles::kFistRight)[8 + 4], 3);
    EXPECT_EQ(read_tile(scene.machine->vdp, tiles::kFistLeft + 1)[8], 3);
    EXPECT_EQ(read_tile(scene.machine->vdp, tiles::kFistLeft + 1)[8 + 7], 0);
    for (int tile = 0; tile < kSpriteTiles; ++tile) {
        const u8* block = scene.arena->tile_override(tile);
        const bool fist = (tile >= 119 && tile <= 122) || (tile >= 188 && tile <= 191);
        ASSERT_EQ(block != nullptr, fist) << tile;
        if (tile == 120) {
            EXPECT_EQ(block, scene.arena->tile_blocks[1].data());
        }
        if (tile == 188) {
            EXPECT_EQ(block, scene.arena->tile_blocks[4].data());
        }
    }
}

TEST(Fist, ColoursComeFromTheRightmostPieceOfThePunch) {
    struct Case {
        std::vector<test::Piece> pieces;
        std::array<int, 2> colours;  ///< fill, outline
    };
    // Past twelve pieces the pairs still follow all thirteen heights; read after the twelfth, piece 6 would show x 3
    // and tile 0.
    std::vector<test::Piece> past_twelve(13, test::Piece{0, 0, 0});
    past_twelve[5] = {0, 20, 3};
    // Tile k of the set has outline k + 1 and fill k + 4.
    const std::vector<Case> cases{
        {{}, {4, 1}},                                  // no pieces: the set's first tile
        {{{0, -128, 2}, {0, -128, 1}}, {4, 1}},        // nothing beats -128
        {{{0, -8, 2}, {0, 8, 1}, {0, 8, 3}}, {5, 2}},  // the first of the rightmost
        {{{0, 20, 3}, {0, 8, 1}}, {7, 4}},
        {past_twelve, {7, 4}},
    };
    for (const Case& c : cases) {
        RomFixture rom;
        std::vector<TilePixels> set;
        for (int k = 0; k < 4; ++k) {
            TilePixels pixels{};
            pixels[0] = static_cast<u8>(k + 1);
            pixels[8] = static_cast<u8>(k + 4);
            set.push_back(pixels);
        }
        rom.tile_set(1, set);
        rom.layout(art::kPunchRight, 1, c.pieces);
        DrawScene scene{rom.rom};
        scene.arena->make_fist_tiles(*scene.machine);
        EXPECT_EQ(scene.arena->fist_colours, c.colours) << c.pieces.size();
    }
}

/// The shading rules, worked out over a class map that reaches two pixels beyond the picture on every side.
FistPicture shades_by_rule(const FistPicture& picture, int outline, int fill) {
    constexpr int kPad = 2, kWide = 16 + 2 * kPad;
    enum : char { Empty = '.', Outer = 'o', Inner = 'i', Body = 'b' };
    const auto value = [&](int x, int y) { return x >= 0 && x < 16 && y >= 0 && y < 16 ? picture[16 * y + x] : 0; };
    std::array<char, kWide * kWide> classes{};
    for (int y = -kPad; y < 16 + kPad; ++y) {
        for (int x = -kPad; x < 16 + kPad; ++x) {
            const int v = value(x, y);
            char c = Empty;
            if (v == outline) {
                const bool inner = (value(x - 1, y) == fill && value(x + 1, y) == fill) ||
                                   (value(x, y - 1) == fill && value(x, y + 1) == fill);
                c = inner ? Inner : Outer;
            } else if (v != 0 && v == fill) {
                c = Body;
            }
            classes[(y + kPad) * kWide + x + kPad] = c;
        }
    }
    const auto at = [&](int x, int y) { return classes[(y + kPad) * kWide + x + kPad]; };
    const auto open = [&](int x, int y) { return at(x, y) != Body && at(x, y) != Inner; };
    FistPicture codes{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            u8 code = 0;
            switch (at(x, y)) {
                case Outer: code = 1; break;
                case Inner: code = 2; break;
                case Body:
                    if (at(x, y - 1) == Inner)
                        code = 3;
                    else if (at(x, y + 1) == Inner)
                        code = 5;
                    else if ((open(x + 1, y) && open(x, y + 1)) ||
                             (open(x + 1, y + 1) && (open(x + 2, y) || open(x, y + 2))))
                        code = 6;
                    else if (open(x, y + 1) || open(x + 1, y))
                        code = 5;
                    else if (open(x, y - 1) || open(x - 1, y))
                        code = 3;
                    else
                        code = 4;
                    break;
                default: break;
            }
            codes[16 * y + x] = code;
        }
    }
    return codes;
}

TEST(Fist, EveryColourPairIsShadedByTheRules) {
    // Ordinary, one colour for both, a transparent outline, a transparent fill; facing right and mirrored.
    const std::array<std::array<int, 2>, 5> pairs{{{6, 3}, {3, 6}, {5, 5}, {0, 3}, {6, 0}}};
    for (const auto& [outline, fill] : pairs) {
        for (const bool mirror : {false, true}) {
            const FistPicture picture = fist_picture(outline, fill, mirror);
            EXPECT_EQ(rows_of(fist_shades(outline, fill, mirror)), rows_of(shades_by_rule(picture, outline, fill)))
                << outline << " " << fill << " " << mirror;
        }
    }
}

TEST(Fist, OddColourPairs) {
    // One colour for both: every pixel is a line. No fill colour: the fill is empty.
    const FistPicture same = fist_shades(5, 5, false), picture = fist_picture(5, 5, false);
    for (int at = 0; at < 256; ++at) {
        EXPECT_EQ(same[at] != 0, picture[at] != 0) << at;
        EXPECT_TRUE(same[at] <= 2) << at;
    }
    const FistPicture unfilled = fist_shades(6, 0, false);
    const std::string row = rows_of(unfilled)[6];
    EXPECT_EQ(row.substr(0, 13), "0000000000000");
}

struct Recolour {
    int owner;
    int flash;  ///< the owner's flash index
    bool mirror;
    int hero = 1;
    int body;  ///< what the hero's pixels show
    bool masked;
};

TEST(Layouts, RecolourMirrorAndFlashMasks) {
    RomFixture rom;
    rom.tile_set(
        1,
        {pixels_of({"1234567.", "1.......", "........", "........", "........", "........", "........", "......11"})});
    rom.layout(0x9000, 1, {{0, -8, 0}, {-8, 0, 0}});
    const std::vector<Recolour> cases{
        {0, kNoColour, false, 1, 1, false},  // player 1 keeps the level's entry
        {0, 5, false, 1, 5, true},          {2, kNoColour, false, 1, 9, false},
        {3, 12, true, 1, 12, true},         {kBoatOwner, kNoColour, true, 1, 11, false},
        {2, 5, false, kNoColour, 1, false},  // no body colour: nobody is recoloured
    };
    for (const Recolour& c : cases) {
        DrawScene scene{rom.rom};
        scene.arena->hero_colour = c.hero;
        if (c.owner < kPlayers) scene.arena->flash_index[c.owner] = c.flash;
        scene.arena->flash_mask[16] = ~u64{0};  // stale
        const Layout layout = scene.arena->load_layout(*scene.machine, 0x9000, 1, c.owner, c.mirror);
        ASSERT_EQ(layout.count, 2);
        EXPECT_EQ(layout.first_tile, 16);
        const TilePixels shown = read_tile(scene.machine->vdp, 16);
        const auto at = [&](int row, int column) { return shown[8 * row + (c.mirror ? 7 - column : column)]; };
        EXPECT_EQ(at(0, 0), c.body) << c.owner;
        EXPECT_EQ(at(0, 1), 2);
        EXPECT_EQ(at(0, 7), 0);
        EXPECT_EQ(at(7, 7), c.body);
        const u64 mask =
            c.masked ? (c.mirror ? u64{1} << 7 | u64{1} << 15 | u64{3} << 56 : u64{1} | u64{1} << 8 | u64{3} << 62) : 0;
        EXPECT_EQ(scene.arena->flash_mask[16], mask) << c.owner;
        EXPECT_EQ(scene.arena->flash_colour[16], c.masked ? c.flash : 0);
        // Mirrored offsets: the widest reaches 8, so -8 and 0 become 8 and 0.
        EXPECT_EQ(layout.x[0], c.mirror ? 8 : -8);
        EXPECT_EQ(layout.x[1], 0);
    }
}

TEST(Layouts, OffsetsReachAndShortImages) {
    RomFixture rom;
    rom.tile_set(
        1,
        {pixels_of({"1.......", "........", "........", "........", "........", "........", "........", "........"})});
    rom.layout(0x9000, 1, {{0, -20, 0}, {0, -12, 17}});
    DrawScene scene{rom.rom};
    const Layout mirrored = scene.arena->load_layout(*scene.machine, 0x9000, 1, 1, true);
    EXPECT_EQ(mirrored.x[0], 12);  // nothing reaches past 0, so the width is 0
    EXPECT_EQ(mirrored.x[1], 4);
    EXPECT_EQ(mirrored.first_tile + mirrored.tile[1], 33);  // the next slot's pattern, unchecked

    DrawScene cut{Bytes(rom.rom.begin(), rom.rom.begin() + 0x9001)};  // the count lies past the end
    EXPECT_EQ(cut.arena->load_layout(*cut.machine, 0x9000, 0, 0, false).count, 0);
}

TEST(Layouts, ALayoutPastTwelvePiecesShowsItsFirstTwelve) {
    // Thirteen heights, then thirteen pairs: the pairs begin after the thirteenth height, not after the twelfth.
    RomFixture rom;
    rom.tile_set(
        1,
        {pixels_of({"1.......", "........", "........", "........", "........", "........", "........", "........"})});
    std::vector<test::Piece> pieces;
    for (int i = 0; i < 13; ++i) pieces.push_back({i - 20, 3 * i - 16, i % 2});
    rom.layout(0x9000, 1, pieces);
    DrawScene scene{rom.rom};
    const Layout layout = scene.arena->load_layout(*scene.machine, 0x9000, 1, 1, false);
    ASSERT_EQ(layout.count, 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(layout.y[i], i - 20) << i;
        EXPECT_EQ(layout.x[i], 3 * i - 16) << i;
        EXPECT_EQ(layout.tile[i], i % 2) << i;
    }
}

TEST(Layouts, FillsTheHolesThatTheOutlineClosesIn) {
    RomFixture rom;
    rom.tile_set(
        1,
        {pixels_of({"666666..", "6....6..", "6....6..", "666666..", "........", "........", "........", "........"}),
         pixels_of({"666666..", "6.......", "6.......", "666666..", "........", "........", "........", "........"})});
    rom.layout(0x9000, 1, {{0, 0, 0}, {8, 0, 1}});
    DrawScene scene{rom.rom};
    const Layout layout = scene.arena->load_layout(*scene.machine, 0x9000, 0, 0, false);
    Arena::fill_layout_holes(*scene.machine, layout, 9);
    const TilePixels closed = read_tile(scene.machine->vdp, 0), open = read_tile(scene.machine->vdp, 1);
    EXPECT_EQ(closed[8 + 1], 9);
    EXPECT_EQ(closed[16 + 4], 9);
    EXPECT_EQ(closed[8 + 6], 0);  // outside the ring
    EXPECT_EQ(open[8 + 1], 0);    // open to the right, so not a hole
}

TEST(Layouts, PortraitsShowTheStandingPictureInThePlayersColours) {
    DrawScene scene{test::arena_art().rom};
    scene.arena->make_sprite_tiles(*scene.machine);
    Arena& arena = *scene.arena;
    arena.players[1].kind = PlayerKind::Human;
    arena.pictures[2].fill(7);
    arena.make_pictures(*scene.machine);

    EXPECT_TRUE(std::ranges::all_of(arena.pictures[0], [](u32 pixel) { return pixel == 0; }));
    EXPECT_TRUE(std::ranges::all_of(arena.pictures[2], [](u32 pixel) { return pixel == 0; }));
    const render::Portrait& picture = arena.pictures[1];
    const auto pixel = [&](int x, int y) { return picture[y * render::kPortraitWidth + x]; };
    // The figure's top left corner is at (4, 4); his hair shows the level's yellow, his clothes P2's colour 0x38.
    EXPECT_EQ(pixel(4 + 4, 4), 0x000000FFu);      // black outline (entry 6)
    EXPECT_EQ(pixel(4 + 4, 4 + 1), 0xFFFF00FFu);  // hair (entry 2, 0x0F)
    EXPECT_EQ(pixel(4 + 5, 4 + 8), 0x00AAFFFFu);  // clothes
    EXPECT_EQ(pixel(0, 0), 0u);
}

TEST(Layouts, APlayerFlashingWhenTheMatchEndsIsPortrayedInHisOwnColours) {
    DrawScene scene{test::arena_art().rom};
    scene.arena->make_sprite_tiles(*scene.machine);
    Arena& arena = *scene.arena;
    for (const int p : {0, 1}) arena.players[p].kind = PlayerKind::Human;
    arena.make_pictures(*scene.machine);
    const std::array steady = arena.pictures;

    constexpr int kFlash = 12;
    scene.machine->vdp.cram[tss::kSpritePalette + kFlash] = 0x3F;  // white, as the flash shows it
    arena.flash_index = {kFlash, kFlash, -1, -1};
    arena.make_pictures(*scene.machine);
    for (const int p : {0, 1}) EXPECT_EQ(arena.pictures[p], steady[p]) << "P" << p + 1;
    EXPECT_EQ(arena.flash_index, (PerPlayer<int>{kFlash, kFlash, -1, -1}));
}

TEST(SpriteTiles, RoundStartMakesColoursIconsAndMarkers) {
    RomFixture rom = test::arena_art();
    rom.rom[art::kPowerUpColours + 13] = 0x3F;  // capsule A's fill was drawn in white
    DrawScene scene{rom.rom};
    tss::Vdp& vdp = scene.machine->vdp;
    scene.machine->vdp.cram[16 + 3] = 0x03;  // as red as entry 1: the lower entry wins
    for (int k = 0; k < 6; ++k) write_tile(vdp, 62 + k, TilePixels{static_cast<u8>(k + 1)});
    for (int k = 0; k < 14; ++k) write_tile(vdp, 140 + k, TilePixels{static_cast<u8>(k + 1), 0, 7});
    vdp.vram[0x2000 + 32 * 112] = 0x5A;
    Arena& arena = *scene.arena;
    arena.make_sprite_tiles(*scene.machine);
    EXPECT_EQ(arena.hero_colour, 1);
    EXPECT_EQ(arena.darkest_colour, 6);
    EXPECT_EQ(arena.sprite_palette[3], 0x03);
    EXPECT_EQ(arena.sprite_palette[8], 0x15);  // as the level had it
    EXPECT_EQ((std::array<u8, 4>{vdp.cram[24], vdp.cram[25], vdp.cram[26], vdp.cram[27]}),
              (std::array<u8, 4>{0x38, 0x0C, 0x0F, 0x2A}));
    EXPECT_EQ(arena.player_colours, (std::array<u8, 4>{0x03, 0x38, 0x0C, 0x0F}));
    ASSERT_EQ(arena.sprite_vram.size(), 0x2000u);
    EXPECT_EQ(arena.sprite_vram[32 * 112], 0x5A);  // taken before the icons were written

    const auto tile = [&](int t) { return read_tile(vdp, t); };
    EXPECT_EQ(tile(127), mirrored(tile(126)));
    EXPECT_EQ(tile(133), mirrored(tile(132)));
    EXPECT_EQ(tile(176), mirrored(tile(164)));
    EXPECT_EQ(tile(134)[0], 1);
    EXPECT_EQ(tile(139)[0], 6);
    EXPECT_EQ(tile(112), rom_tile(rom.rom, art::kFoodTiles));
    EXPECT_EQ(tile(123), rom_tile(rom.rom, art::kShotTile));
    // The ghost shows the level's own patterns, which stay as the level loaded them.
    for (int k = 0; k < 14; ++k) EXPECT_EQ(tile(140 + k), (TilePixels{static_cast<u8>(k + 1), 0, 7})) << k;

    // Capsule A's white fill now shows the level's white.
    const TilePixels capsule = tile(167), source = rom_tile(rom.rom, art::kPowerUpTiles + 5 * 32);
    for (int at = 0; at < 64; ++at) EXPECT_EQ(capsule[at], source[at] == 13 ? 4 : source[at]) << at;

    // P1's ring is filled with his body's entry, P3's with entry 9; both are edged in black.
    EXPECT_EQ(tile(177), pixels_of({".666....", "61116...", "61116...", "61116...", ".666....", "........", "........",
                                    "........"}));
    EXPECT_EQ(tile(179)[9], 9);
    EXPECT_EQ(tile(179)[8], 6);
    EXPECT_EQ(tile(181)[8 * 3], 2);  // the crown keeps its yellow
}

TEST(SpriteTiles, PlayerColourFollowsTheColourMemory) {
    DrawScene scene{Bytes(16)};
    Arena& arena = *scene.arena;
    scene.machine->vdp.cram[16 + 2] = 0x21;
    scene.machine->vdp.cram[16 + 10] = 0x2C;
    arena.hero_colour = 2;
    EXPECT_EQ(arena.player_colour(*scene.machine, 0), 0x21);
    EXPECT_EQ(arena.player_colour(*scene.machine, 3), 0x2C);
    arena.hero_colour = kNoColour;
    EXPECT_EQ(arena.player_colour(*scene.machine, 0), 3);
}

}  // namespace
