// The stages that treat named tiles apart, run with the game's own table of keys. The captures carry their keys as
// fields, so every cell here holds the game's very key; the expected pictures are worked out by hand from the fixed
// gradients, the brick template and the list of edited pixels.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "packgen/choose.h"
#include "packgen/colour.h"
#include "packgen/passes/fixed_tiles.h"
#include "render/art_keys.h"

namespace {

using packgen::Dump;
using packgen::DumpTile;
using packgen::Image;
using packgen::Levels;
using packgen::levels_rgb;
using packgen::TileWords;

TileWords words_of(u32 word) {
    TileWords words;
    words.fill(word);
    return words;
}

// A test calls `capture` to have the handler fill `captures`, `repaint` to supply redrawn tiles, a
// pass to fill `pass`, and `choose` last, which reads all of these. The handler is built from
// `captures` and `keys`, so both must be declared before it.
class GameKeys : public testing::Test {
protected:
    const render::ArtKeys& keys = render::default_art_keys();
    packgen::Captures captures;
    packgen::DumpHandler handler{captures, keys, "", {}};
    packgen::PassTiles pass;
    std::set<u64> repainted;
    packgen::TileVariants variants;

    /// A capture whose cells stand along row 0 in the order given, painted by `rgb_at` (column, row) of each cell.
    void capture(const std::string& name, const std::vector<DumpTile>& cells, auto rgb_at) {
        Dump dump{.name = name, .picture_name = "m0000_bg", .image = Image(256, 224, packgen::tagged(0x555555))};
        for (std::size_t i = 0; i < cells.size(); ++i) {
            dump.tiles.push_back(cells[i]);
            // The column given in a cell is overwritten with its place in the list, so cell 3
            // covers x from 24 to 31. The picture is 256 wide and has room for 32 cells.
            dump.tiles.back().col = static_cast<int>(i);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) dump.image.set(8 * static_cast<int>(i) + x, y, rgb_at(x, y));
            }
        }
        packgen::handle_dump(handler, dump);
    }

    // The key goes into both collections, since `choose_tiles` is given both. A second call for
    // the same key adds another variant and doesn't replace the first.
    void repaint(u64 key, const TileWords& words) {
        repainted.insert(key);
        variants[key].push_back({words, 0, 1});
    }

    packgen::ChosenPack choose() { return packgen::choose_tiles(repainted, variants, pass, captures, keys, {}); }
};

TEST_F(GameKeys, TheHallOfLevel14TakesItsGradientsByColumnAndByRow) {
    struct Hall {
        u64 key;
        std::optional<int> offset;  // in the band of two tiles; none for the tiles beside the columns
    };
    constexpr Hall kHall[] = {{0x28ED5BB6E917EDDB, 0},  {0xC76F106EBF3CDA98, 8},  {0x50B7F25830A95613, 0},
                              {0xB09E5054ECBFFA90, 8},  {0xA0DBDC75939C1DA8, 0},  {0x5F1B6C13E79DB4DA, 8},
                              {0xC39A717A4A71BDDA, {}}, {0x4402E65AE302B7B7, {}}, {0x2B9E47E65A1577F2, {}}};
    // Top half in a colour of the column gradients, bottom half in one of the row gradients.
    const auto paint = [](int, int y) { return y < 4 ? 0xFFFF00u : 0xFF5500u; };
    std::vector<DumpTile> cells;
    for (const Hall& hall : kHall) cells.push_back({.key_palette = hall.key});
    cells.push_back({.key_palette = 0x0123456789ABCDEF});
    capture("map14", cells, paint);
    // A hall key again, in white and under another level's name. The expected colours below come
    // from the yellow and orange of map14, so this capture must not replace that picture.
    capture("map13", {{.key_palette = 0x28ED5BB6E917EDDB}}, [](int, int) { return 0xFFFFFFu; });
    for (const Hall& hall : kHall) repaint(hall.key, words_of(0xFF000000));

    ASSERT_EQ(captures.hall_tiles.size(), 9u) << "the nine keys of level 14's hall, and no other";
    EXPECT_EQ(packgen::make_hall_tiles(captures, keys, pass), 9u);
    const packgen::ChosenPack pack = choose();

    // Left tile: 0 to 7 pixels from the band's edge. Right tile: 8 to 11 and back, its middle brightest.
    const std::array<Levels, 8> kLeftRow{
        {{7, 5, 0}, {7, 6, 0}, {7, 6, 0}, {7, 7, 1}, {7, 7, 1}, {7, 7, 2}, {7, 7, 2}, {7, 7, 3}}};
    const std::array<Levels, 8> kRightRow{
        {{7, 7, 3}, {7, 7, 4}, {7, 7, 4}, {7, 7, 4}, {7, 7, 4}, {7, 7, 4}, {7, 7, 4}, {7, 7, 3}}};
    const std::array<Levels, 4> kLowerRows{{{7, 2, 0}, {7, 2, 0}, {6, 1, 0}, {5, 1, 0}}};
    for (const Hall& hall : kHall) {
        const TileWords& words = pack.tiles.at(hall.key);
        for (int x = 0; x < 8; ++x) {
            const u32 top = !hall.offset ? 0xFFFF00 : levels_rgb((*hall.offset == 0 ? kLeftRow : kRightRow)[x]);
            EXPECT_EQ(words[x], 0xFF000000 | top) << std::hex << hall.key << " column " << x;
        }
        for (int y = 4; y < 8; ++y) {
            // Here the roles are swapped: the tiles with an offset get one flat colour below, and
            // only those beside the columns darken row by row, from {7, 2, 0} in rows 4 and 5 to
            // {5, 1, 0} in row 7.
            const u32 bottom = hall.offset ? 0xFF5700 : levels_rgb(kLowerRows[y - 4]);
            EXPECT_EQ(words[8 * y], 0xFF000000 | bottom) << std::hex << hall.key << " row " << y;
        }
    }
}

TEST_F(GameKeys, TheBricksOfLevel17AreBothHalvesOfTheTemplateInBothColourings) {
    // Pixel (0, 0) and (7, 0) of each: the template's top row begins "SHHHHHHHH" and ends "m".
    struct Brick {
        u64 key;
        Levels first, last;
    };
    // Each colouring has two keys, the left half of the template and then the right. In the first
    // pair the left tile starts at S, {7, 7, 7}, and its pixel 7 is an H, {5, 7, 7}; the right
    // tile starts at the ninth character, still an H, and ends at m, {0, 0, 1}.
    constexpr Brick kBricks[] = {{0x5B17BE4863EDC551, {7, 7, 7}, {5, 7, 7}},
                                 {0xEB7B3F6D2C295BC2, {5, 7, 7}, {0, 0, 1}},
                                 {0x49268B9DA6F3F863, {7, 7, 5}, {7, 7, 2}},
                                 {0x6E7A2AFF2467E041, {7, 7, 2}, {1, 0, 0}}};
    for (const Brick& brick : kBricks) repaint(brick.key, words_of(0xFF000000));
    EXPECT_EQ(packgen::make_brick_tiles(keys, pass), 4);
    const packgen::ChosenPack pack = choose();
    for (const Brick& brick : kBricks) {
        EXPECT_EQ(pack.tiles.at(brick.key)[0], 0xFF000000 | levels_rgb(brick.first)) << std::hex << brick.key;
        EXPECT_EQ(pack.tiles.at(brick.key)[7], 0xFF000000 | levels_rgb(brick.last)) << std::hex << brick.key;
    }
}

TEST_F(GameKeys, TilesThatCarryACurtainMarkAreShadedTeal) {
    constexpr u64 kMarks[] = {0x8F1F34C3D3D00B9E, 0xD00403325BF70547, 0x3874475764052A39};
    const auto plain = [](int, int) { return 0x00AAFFu; };
    // The mark is looked up in `key_any`, but what is collected is the cell's `key_palette`. The
    // fourth cell's mark differs from the third only in its last digit, and so must not match.
    capture("l5",
            {{.key_palette = 11, .key_any = kMarks[0]},
             {.key_palette = 12, .key_any = kMarks[1]},
             {.key_palette = 13, .key_any = kMarks[2]},
             {.key_palette = 14, .key_any = 0x3874475764052A38}},
            plain);
    // A true mark in the capture named items collects nothing, so 15 stays out of the set.
    capture("items", {{.key_palette = 15, .key_any = kMarks[0]}}, plain);
    EXPECT_EQ(captures.curtain_keys, (std::set<u64>{11, 12, 13}));

    for (u64 key = 11; key <= 15; ++key) repaint(key, words_of(0xFF00ACFF));
    const packgen::ChosenPack pack = choose();
    EXPECT_EQ(pack.curtains, 3);
    for (u64 key = 11; key <= 15; ++key) EXPECT_EQ(pack.tiles.at(key)[0], key <= 13 ? 0xFF74ACACu : 0xFF00ACFFu) << key;
}

TEST_F(GameKeys, SixtyTwoPixelsTakeTheColourOfOneSourcePixel) {
    using Pixels = std::set<std::pair<int, int>>;
    constexpr u64 kSource = 0x3D82634324DC303E;
    // The list holds 63 pixels. One of them, (7, 4) of `kSource`, is the source itself, which
    // leaves 62 that are edited.
    const std::map<u64, Pixels> edits{
        {0x2F82F22F95EF624A, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {kSource, {{7, 4}, {7, 5}, {7, 6}}},  // the source pixel keeps its own colour
        {0x4AA243C1466BA77D,
         {{0, 6}, {1, 6}, {2, 7}, {3, 6}, {3, 7}, {4, 6}, {4, 7}, {5, 6}, {5, 7}, {6, 6}, {6, 7}, {7, 6}, {7, 7}}},
        {0x7736DE0CA628EFC1, {{7, 6}}},
        {0x9F8C4548F589931A, {{7, 1}, {7, 2}}},
        {0xA331D24FAA6CC863, {{0, 5}, {0, 6}, {1, 5}, {1, 6}, {2, 5}, {2, 6}}},
        {0xB827D55728ACDCB8, {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
        {0xF8E836948612711D, {{1, 7}, {2, 7}, {3, 7}, {4, 7}}},
        {0xFB6053F1E7EE00EF,
         {{0, 2},
          {0, 3},
          {1, 2},
          {1, 3},
          {2, 2},
          {2, 3},
          {3, 2},
          {3, 3},
          {4, 2},
          {4, 3},
          {5, 3},
          {5, 4},
          {6, 3},
          {6, 4},
          {7, 3},
          {7, 4}}},
        {0xFD47803E047DCFB3, {{0, 3}, {0, 4}, {1, 3}, {1, 4}, {2, 3}, {2, 4}}},
    };
    constexpr u32 kPainted = 0xFFABCDEF;
    // 0 is no key of the list, so the first round has every tile. The second leaves out the tile
    // with 13 edited pixels, and the count must fall to 62 - 13 = 49 while the other tiles are
    // still edited.
    for (const u64 dropped : {u64{0}, u64{0x4AA243C1466BA77D}}) {
        // `repaint` adds to what is there, so without this the second round would still hold the
        // dropped key and a second variant of the others.
        repainted.clear();
        variants.clear();
        u32 plain = 0xFF000001;
        for (const auto& [key, pixels] : edits) {
            if (key != dropped) repaint(key, words_of(plain++));
        }
        // Index 39 is pixel (7, 4). Only this one pixel of the input holds `kPainted`, so wherever
        // else the colour turns up it was copied from here.
        variants.at(kSource)[0].pixels[7 + 8 * 4] = kPainted;
        const packgen::ChosenPack pack = choose();
        EXPECT_EQ(pack.edited_pixels, dropped ? 62 - 13 : 62);
        EXPECT_EQ(keys.edit_pixel_count(), 62);
        for (const auto& [key, pixels] : edits) {
            if (key == dropped) continue;
            Pixels found;
            for (int at = 0; at < 64; ++at) {
                if (pack.tiles.at(key)[at] == kPainted) found.emplace(at % 8, at / 8);
            }
            EXPECT_EQ(found, pixels) << std::hex << key;
        }
    }
}

}  // namespace
