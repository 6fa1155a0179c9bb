/*
 * Checks the rules by which the pack generator makes or picks 8 × 8 tiles: liquids, clouds,
 * bricks, hall tiles, curtains and the final choice among captured appearances. Inputs are small
 * and made by hand, and results are looked up by tile key. The passes for liquids, clouds and
 * bricks add images to a PassTiles, while the curtains recolour chosen tiles in place, which are
 * packed words with the tag in the top byte. choose_tiles comes last: it prefers the pass tiles to
 * the captured variants, applies the pixel edits and sets the tablet's keys aside.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/switch.h"
#include "packgen/choose.h"
#include "packgen/colour.h"
#include "packgen/passes/curtains.h"
#include "packgen/passes/fixed_tiles.h"
#include "packgen/passes/liquids.h"
#include "render/art_pack.h"
#include "render/tile_keys.h"

namespace {

using packgen::Captures;
using packgen::Image;
using packgen::TileWords;

// The tag goes into the top byte of each pixel. 0xFF makes an opaque tile; some tests pass 0 for
// empty pixels or 1 with black for the mark that lets the backdrop through.
Image flat_tile(u32 rgb, u8 tag = 0xFF) { return Image(8, 8, packgen::tagged(rgb, tag)); }

// ---- Liquids

constexpr std::size_t kLavaB = 0x17D53;

/// An image that holds one pattern at an offset, and nothing else.
Bytes image_with(std::size_t offset, const std::array<u8, 32>& pattern) {
    // The rest stays zero, so the patterns around the copied one read as blank.
    Bytes rom(0x18000);
    // The copy does not check its room: offset plus 32 must not pass 0x18000. The pattern at
    // 0x17D53 ends before 0x17D73.
    std::ranges::copy(pattern, rom.begin() + offset);
    return rom;
}

TEST(LiquidTiles, LavaRampsFollowTheBrightnessOfTheColours) {
    std::array<u8, 32> pattern{};
    // Each row takes four bytes, one for each plane, with the leftmost column in the top bit. The
    // fourth byte stays zero, and columns 0 to 3 have index 0.
    for (int row = 0; row < 8; ++row) {
        pattern[row * 4 + 0] = 0x0F;  // columns 4 to 7 have plane 0...
        pattern[row * 4 + 1] = 0x03;  // ...6 and 7 plane 1 too: index 3; 4 and 5 plane 2: index 5
        pattern[row * 4 + 2] = 0x0C;
    }
    const Bytes rom = image_with(kLavaB, pattern);
    Captures captures;
    packgen::Palette32 palette{};
    palette[3] = 0x03;  // brightness 255
    palette[5] = 0x02;  // 170
    captures.level_palettes[7] = {palette};
    packgen::PassTiles tiles;
    packgen::make_liquid_tiles(rom, captures, packgen::level_colours, tiles);
    const Image& tile = tiles.at(render::key_any(pattern.data()));
    EXPECT_EQ(tile.rgb(0, 0), packgen::level_colours[0]);
    EXPECT_EQ(tile.rgb(4, 0), 0xFFAC00u);
    EXPECT_EQ(tile.rgb(6, 0), 0xFFFFCEu);
    // The same tile is stored under the key of the pattern alone and under a key that also takes
    // in palette colours, here those from entry 16 on.
    EXPECT_EQ(tiles.at(render::key_palette(pattern.data(), &palette[16])), tile);
    EXPECT_EQ(tiles.size(), 3u + 2) << "the blank pattern around it gives two keys; levels without palettes none";
}

TEST(LiquidTiles, SwampPixelsOfTheFirstColourAreEmpty) {
    std::array<u8, 32> pattern{};
    pattern[0] = 0x80;  // the top-left pixel has index 1
    const Bytes rom = image_with(0x17953, pattern);
    Captures captures;
    packgen::Palette32 palette{};
    // Index 1 gets the same colour as index 0. The pixel is therefore emptied for its colour, not
    // for its index.
    palette[0] = palette[1] = 0x11;
    captures.level_palettes[2] = {palette};
    packgen::PassTiles tiles;
    packgen::make_liquid_tiles(rom, captures, packgen::level_colours, tiles);
    EXPECT_TRUE(std::ranges::all_of(tiles.at(render::key_any(pattern.data())).cells, [](u32 p) { return p == 0; }));
}

TEST(LiquidTiles, BodiesTakeTheTintedColoursOfTheConsole) {
    Captures captures;
    // The entry is stored under key 5 and names 6 as its other key; both must get the tinted tile.
    // The ROM passed below is empty, so the tile can only come from this body.
    captures.bodies[5] = {1, 6, flat_tile(0x0000FF)};
    packgen::PassTiles tiles;
    packgen::make_liquid_tiles({}, captures, packgen::level_colours, tiles);
    EXPECT_EQ(tiles.at(5).rgb(3, 3), 0x0057FFu);
    EXPECT_EQ(tiles.at(6), tiles.at(5));
}

TEST(LiquidTiles, BogIsPaintedFromItsGreensAndItsEdge) {
    Captures captures;
    captures.bog[1] = {0, 2, flat_tile(0x00FF00)};
    Image edge = flat_tile(0x00FF00);
    // Only the top row is not green. It must come out empty, and the greens below it run from the
    // pale edge in row 1 to the plain tone from row 4 on.
    for (int x = 0; x < 8; ++x) edge.set(x, 0, 0x0000FF);
    captures.bog[3] = {1, 4, edge};
    packgen::PassTiles tiles;
    packgen::make_liquid_tiles({}, captures, packgen::level_colours, tiles);
    EXPECT_EQ(tiles.at(2).rgb(5, 5), 0x90CE34u);
    const Image& painted = tiles.at(3);
    EXPECT_EQ(painted.at(0, 0), 0u);
    const u32 expected[] = {0, 0xCEFF90, 0xACFF57, 0xACFF57, 0x90CE34, 0x90CE34, 0x90CE34, 0x90CE34};
    for (int y = 1; y < 8; ++y) EXPECT_EQ(painted.rgb(4, y), expected[y]) << y;
    // A half goes to the even neighbour, where std::round would turn 2.5 into 3.
    EXPECT_EQ(packgen::round_half_even(2.5), 2);
    EXPECT_EQ(packgen::round_half_even(3.5), 4);
}

// ---- Clouds, bricks and the hall

TEST(FixedTiles, CloudsGiveWayToTheBackdropUnlessAlreadyMade) {
    Captures captures;
    captures.cloud_keys = {10, 20};
    captures.key_pairs = {{10, 11}, {20, 21}};
    // Key 20 already has a tile, so neither it nor its partner 21 is made. That leaves 10 and 11
    // for the count of 2.
    packgen::PassTiles tiles{{20, flat_tile(0x123456)}};
    EXPECT_EQ(packgen::make_cloud_tiles(captures, tiles), 2u);
    EXPECT_EQ(tiles.at(11).at(0, 0), packgen::tagged(0, 1));
    EXPECT_FALSE(tiles.contains(21));
}

TEST(FixedTiles, BricksComeFromTheTemplate) {
    const render::ArtKeys& keys = render::default_art_keys();
    packgen::PassTiles tiles;
    // No capture is passed: the four tiles come from the art keys alone, under fixed tile keys.
    EXPECT_EQ(packgen::make_brick_tiles(keys, tiles), 4);
    EXPECT_EQ(tiles.at(0x5B17BE4863EDC551).rgb(0, 0), 0xFFFFFFu);
    EXPECT_EQ(tiles.at(0x49268B9DA6F3F863).rgb(0, 0), 0xFFFFACu);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(tiles.at(0xEB7B3F6D2C295BC2).rgb(7, row), 0x000034u);
}

TEST(FixedTiles, HallTilesTakeTheirGradients) {
    const render::ArtKeys& keys = render::default_art_keys();
    Image captured = flat_tile(0xAA0000);
    captured.set(1, 1, 0x55AAFF);
    // Key 1 is no special tile of the hall. Its red becomes one even tone, and the odd pixel only
    // moves to nearby levels, from 0x55AAFF to 0x57ACFF.
    const Image other = packgen::recolour_hall_tile(keys, 1, captured);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(other.rgb(0, row), 0x900000u);
    EXPECT_EQ(other.rgb(1, 1), 0x57ACFFu);
    // This key belongs to a column, whose yellow depends on the place across the band. levels_rgb
    // takes positions on the scale of levels, not channel values.
    const Image column = packgen::recolour_hall_tile(keys, 0xC76F106EBF3CDA98, flat_tile(0xFFFF00));
    EXPECT_EQ(column.rgb(4, 0), packgen::levels_rgb({7, 7, 4})) << "11 pixels from the band's edge";
    EXPECT_EQ(column.rgb(0, 0), packgen::levels_rgb({7, 7, 3})) << "the right tile of the band begins 8 in";
}

// ---- Curtains

constexpr u64 kMarked = 100, kFlat = 200;

/// A shop picture with a field of marker colour over cells (1, 1) to (2, 2), brown on its left.
packgen::Dump shop() {
    packgen::Dump dump{.name = "shop", .image = Image(256, 224, packgen::tagged(0))};
    for (int y = 8; y < 24; ++y) {
        for (int x = 8; x < 24; ++x) dump.image.set(x, y, 0x00FFFF);
        dump.image.set(7, y, 0xAA5500);
    }
    // Tiles are placed by cell, 8 pixels each: cell (1, 1) covers pixels 8 to 15 and touches the
    // brown at column 7. The second tile is mirrored, and cell (5, 5) lies outside the marker
    // field.
    dump.tiles = {{1, 1, kMarked}, {2, 2, kMarked + 1, 0, 1}, {5, 5, kFlat}};
    return dump;
}

TEST(Curtains, MarkedTilesTakeTheGradientAndTheTrim) {
    packgen::ChosenTiles tiles;
    tiles[kMarked].fill(0xFF00FFFF);
    // A backdrop word inside a marked tile must survive the shading.
    tiles[kMarked][1] = render::kArtBackdrop;
    tiles[kMarked + 1].fill(0xFF00ACAC);
    tiles[kFlat].fill(0xFF00ACFF);
    const std::vector dumps{shop()};
    EXPECT_EQ(packgen::shade_curtains(tiles, dumps, {kFlat, kMarked}), 3)
        << "two marked keys and one flat: a marked key is not shaded flat as well";
    const TileWords& marked = tiles.at(kMarked);
    // Words are indexed by 8 × row + column, so this is row 3, column 3, away from the tile's
    // borders.
    EXPECT_EQ(marked[8 * 3 + 3], 0xFF90CECEu);
    EXPECT_EQ(marked[8 * 3 + 0], 0xFFFFCE00u) << "brown on its left, and open";
    EXPECT_EQ(marked[8 * 1 + 7], 0xFF579090u) << "open on no side, at the gradient's last column";
    EXPECT_EQ(marked[1], render::kArtBackdrop);
    EXPECT_EQ(tiles.at(kMarked + 1)[8 * 3 + 7], 0xFF347474u) << "mirrored: column 7 is read at the cell's left";
    EXPECT_EQ(tiles.at(kFlat)[0], 0xFF74ACACu);

    // Declared after the checks above, so that they run without the override. With it in place,
    // shade_curtains reports no shaded key.
    const base::SwitchOverride old{"VO_CURTAIN_OLD", ""};
    EXPECT_EQ(packgen::shade_curtains(tiles, dumps, {kFlat}), 0);
}

// ---- Choosing

TileWords words_of(u32 word) {
    TileWords words;
    words.fill(word);
    return words;
}

// The variants are taken by value because choose_tiles changes the table it is given; a test that
// must see the changes calls choose_tiles itself.
packgen::ChosenPack choose(std::set<u64> keys, packgen::TileVariants variants, const packgen::PassTiles& pass = {},
                           const std::vector<u64>& tablet = {}) {
    return packgen::choose_tiles(keys, variants, pass, {}, render::default_art_keys(), tablet);
}

TEST(ChooseTiles, TakesTheAppearanceSeenMostThenTheEarliest) {
    // Each variant holds its words, its origin and its count. Key 1 takes the count of 5 over 3.
    // Key 2 has a tie at 4, which the lower origin, 10 against 20, decides. Key 3 has one variant
    // and is not counted as differing.
    const packgen::ChosenPack pack =
        choose({1, 2, 3}, {{1, {{words_of(0xFF000001), 10, 3}, {words_of(0xFF000002), 20, 5}}},
                           {2, {{words_of(0xFF000003), 20, 4}, {words_of(0xFF000004), 10, 4}}},
                           {3, {{words_of(0xFF000005), 7, 1}}}});
    EXPECT_EQ(pack.tiles.at(1)[0], 0xFF000002u);
    EXPECT_EQ(pack.tiles.at(2)[0], 0xFF000004u);
    EXPECT_EQ(pack.tiles.at(3)[0], 0xFF000005u);
    EXPECT_EQ(pack.differing_keys, 2);
}

TEST(ChooseTiles, RoundsTheCornersOfBoxes) {
    // Yellow is rim too; pale rim is not yellow.
    constexpr u32 kYellow = 0xFFFFE000, kPale = 0xFFFFFFFF, kDark = 0xFF000000;
    const TileWords box = words_of(kYellow);
    TileWords other_corners = box;
    // Two corners differ from the box. Once all four corners are backdrop, the tiles are equal and
    // merge: the counts add up to 2 and the lower origin, 2, stays.
    other_corners[0] = other_corners[63] = kPale;
    TileWords half = box;
    // Darkens the bottom row and the right column between their corners. Only the top-left corner
    // still lies between two yellow sides, so it alone is rounded.
    for (int i = 1; i < 7; ++i) half[56 + i] = half[8 * i + 7] = kDark;

    packgen::TileVariants variants{{1, {{box, 5, 1}, {other_corners, 2, 1}}}, {2, {{half, 1, 1}}}};
    const packgen::ChosenPack pack = packgen::choose_tiles({1, 2}, variants, {}, {}, render::default_art_keys(), {});
    ASSERT_EQ(variants.at(1).size(), 1u) << "equal once rounded";
    EXPECT_EQ(variants.at(1)[0].count, 2u);
    EXPECT_EQ(variants.at(1)[0].origin, 2u);
    for (const int corner : {0, 7, 56, 63}) EXPECT_EQ(pack.tiles.at(1)[corner], render::kArtBackdrop);
    EXPECT_EQ(pack.tiles.at(2)[0], render::kArtBackdrop);
    EXPECT_EQ(pack.tiles.at(2)[7], kYellow);
    // Corners are counted for each variant before equal ones merge: four for each of the two boxes
    // and one for the half box.
    EXPECT_EQ(pack.rounded_corners, 4 + 4 + 1);
}

TEST(ChooseTiles, RulesWinAndEditsAndTheTabletComeLast) {
    const render::ArtKeys& keys = render::default_art_keys();
    packgen::PassTiles pass{{1, flat_tile(0x102030)}, {keys.edit_source_key, flat_tile(0, 1)}};
    pass[keys.edit_source_key].set(7, 4, 0xABCDEF, 0x90);
    // emplace leaves an existing tile alone, so the source tile prepared above stays even if an
    // edit has the same key.
    for (const auto& edit : keys.edits) pass.emplace(edit.key, flat_tile(0x111111, 0));
    const packgen::ChosenPack pack =
        choose({1, 2}, {{1, {{words_of(0xFF000001), 0, 1000}}}, {2, {{words_of(0xFF000002), 0, 1}}}}, pass, {2, 9});
    EXPECT_EQ(pack.tiles.at(1)[0], 0xFF102030u);
    EXPECT_EQ(pack.edited_pixels, 62);
    // An edit copies the tag with the colour: the source pixel with tag 0x90 arrives whole. The
    // pixel beside it, with tag 0, becomes the word 0 whatever its colour.
    EXPECT_EQ(pack.tiles.at(keys.edits[0].key)[1], 0x90ABCDEFu);
    EXPECT_EQ(pack.tiles.at(keys.edits[0].key)[0], 0u);
    EXPECT_EQ(pack.tiles.at(keys.edit_source_key)[7 + 8 * 5], 0x90ABCDEFu);
    EXPECT_EQ(pack.tiles.at(keys.edit_source_key)[0], render::kArtBackdrop);
    // Tablet keys get no tile, even with a captured variant. They are listed as material keys
    // instead, and so is 9, which has no variant at all.
    EXPECT_FALSE(pack.tiles.contains(2));
    EXPECT_EQ(pack.material_keys, (std::set<u64>{2, 9}));

    // Without the source tile there is nothing to copy, so the edit is skipped and not counted.
    const packgen::ChosenPack without_source = choose({}, {}, {{keys.edits[0].key, flat_tile(1)}});
    EXPECT_EQ(without_source.edited_pixels, 0);
}

}  // namespace
