/*
 * Checks how pictures are captured from a running game and sorted for the pack. The plan of runs
 * tells the headless run which frames to capture; each capture arrives as a Dump, a picture with a
 * list of its cells, and the dump handler files what it finds in Captures and queues the pictures
 * to be repainted. The handler tests use flat pictures with a few painted cells or swapped keys,
 * so each result can be traced to one cell. The headless tests play the cartridge image itself.
 * The debug files are compared as exact text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "base/file.h"
#include "game/game.h"
#include "packgen/capture/handler.h"
#include "packgen/capture/run.h"
#include "packgen/colour.h"
#include "packgen/debug_files.h"
#include "render/tile_keys.h"
#include "support/files.h"
#include "support/language.h"

namespace {

using packgen::Dump;
using packgen::DumpTile;
using packgen::Image;

TEST(CapturePlan, RunsEveryLevelAShopTheItemsAndTheTablet) {
    // The order of the runs is relied on: the level n is at index n - 1, and the items come last.
    const std::vector<packgen::LevelRun> plan = packgen::plan_runs();
    ASSERT_EQ(plan.size(), 20u);
    EXPECT_EQ(packgen::planned_frames(plan), 36869);
    for (int level = 1; level <= 17; ++level) {
        const packgen::LevelRun& run = plan[level - 1];
        EXPECT_EQ(run.name, "l" + std::to_string(level));
        EXPECT_EQ(run.level, level);
        EXPECT_TRUE(run.map);
        // The captures start at frame 240 and come every 20 frames up to 2000: (2000 - 240) / 20 +
        // 1 = 89.
        EXPECT_EQ(run.captures.size(), 89u);
        EXPECT_EQ(run.captures.back(), 2000);
        EXPECT_EQ(run.inputs.size(), 3u + 1 + 112 + 30);
    }
    const packgen::LevelRun& items = plan.back();
    EXPECT_EQ(items.name, "items");
    EXPECT_EQ(items.captures, std::vector{900});
    // Ten pokes cover the ten addresses from 0xC046 to 0xC04F.
    ASSERT_EQ(items.pokes.size(), 10u);
    EXPECT_EQ(items.pokes.front().address, 0xC046);
    EXPECT_EQ(items.pokes.back().address, 0xC04F);
    EXPECT_EQ(plan[18].pokes.at(0).address, 0xC04E);
    for (const packgen::LevelRun& run : plan) {
        EXPECT_EQ(run.inputs[0].start, 200);
        EXPECT_EQ(run.inputs[2].pads, 0x20);
    }
}

TEST(CaptureNames, OrderTheRepaintedCapturesAsStrings) {
    // Within a group the numbers sort as text: l1, l10 to l17, then l2, which therefore gets 9.
    // The shop follows the levels at 17, and the maps begin at 18 in the same order. A name that
    // belongs to none of these gets 1000.
    const std::pair<const char*, int> cases[] = {{"l1", 0},       {"l10", 1},   {"l2", 9},        {"shop", 17},
                                                 {"map1", 18},    {"map9", 34}, {"tablet", 1000}, {"items", 1000},
                                                 {"map18", 1000}, {"l", 1000},  {"", 1000}};
    for (const auto& [name, index] : cases) EXPECT_EQ(Dump{.name = name}.index(), index) << name;
    const Dump dump{.name = "l10", .number = 960};
    // An origin packs the index from bit 40, the frame number from bit 16 and the cell below it.
    // Comparing two origins as numbers thus compares run, then frame, then cell.
    EXPECT_EQ(dump.origin(5), 1ull << 40 | 960ull << 16 | 5);
}

TEST(CaptureCells, DecodeFlippedAndCutBack) {
    // A pattern takes 32 bytes, four for each row, one for each bit of the colour number. Byte 0
    // of a row gives bit 0, so it makes colour 1, and byte 1 makes colour 2.
    std::vector<u8> patterns(0x4000);
    patterns[32 * 3 + 0] = 0x01;          // pattern 3, row 0: its rightmost pixel has colour 1
    patterns[32 * 3 + 7 * 4 + 1] = 0x80;  // row 7: its leftmost pixel has colour 2
    std::array<u8, 16> palette{};
    palette[1] = 0x03;
    palette[2] = 0x30;
    std::vector<u32> picture(256 * 224);
    // Bit 0x0200 of the cell's word mirrors it and 0x0400 turns it upside down; the low bits are
    // the pattern number. The picture is 256 pixels wide, so &picture[8] is where the second cell
    // of the top row begins.
    packgen::decode_tile(patterns.data(), palette.data(), 3 | 0x0200, &picture[0]);
    EXPECT_EQ(picture[0], 0xFFFF0000u) << "mirrored, the leftmost pixel comes from bit 0";
    packgen::decode_tile(patterns.data(), palette.data(), 3 | 0x0400, &picture[8]);
    EXPECT_EQ(picture[8], 0xFF0000FFu) << "upside down, row 0 comes from row 7";
    EXPECT_EQ(picture[8 + 7], 0xFF000000u) << "colour 0 is drawn too";

    packgen::decode_tile(patterns.data(), palette.data(), 3, &picture[16]);
    const Image image = packgen::to_image(picture.data());
    EXPECT_EQ(image.tag(0, 0), 0xFF);
    // Cell 0 was drawn mirrored and is mirrored back while it is cut, so it must equal cell 2,
    // which was drawn as it is.
    EXPECT_EQ(packgen::cut_tile(image, 0, 0, true, false), packgen::cut_tile(image, 2, 0, false, false));
}

TEST(DebugFiles, FoldersAreMadeOneLevelAtATime) {
    const test::TempFolder folder;
    packgen::make_dirs(folder.path("one/two"));
    // Making folders that are there already counts as success.
    EXPECT_TRUE(base::make_folders(folder.path("one/two")));
    // The folder "two" is in there, but only files are listed.
    EXPECT_TRUE(base::list_files(folder.path("one")).empty());
}

/// A capture's cell list is a text file, with the line ends of the system that it is written on.
std::string as_text_file(std::string text) {
#ifdef _WIN32
    // After the insertion the line feed is at + 1, so the search goes on from at + 2. Starting any
    // earlier would find the same line feed again and never end.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
#endif
    return text;
}

TEST(DebugFiles, ShowTheCapturesTheColoursTheBackdropsAndTheTablet) {
    const test::TempFolder folder;
    const std::string root = folder.path("debug");
    Dump dump{.name = "l3", .picture_name = "f00240_bg", .image = Image(2, 1), .level = 3};
    // The colour memory is written as 32 bytes of two digits each: 3f and then 62 zeros.
    dump.cram[0] = 0x3F;
    // The seven values stand in the order of the file's heading line. Both keys are written as 16
    // hexadecimal digits with leading zeros.
    dump.tiles = {{1, 2, 0xAB, 0xCD, 1, 0, 1}};
    packgen::write_dump_files(root, dump);
    EXPECT_EQ(test::read_text(root + "/dump/l3/f00240_bg.txt"),
              as_text_file("# cram 3f" + std::string(62, '0') +
                           "\n# level 3\n# col row key_palette key_any hflip vflip priority\n"
                           "1 2 00000000000000ab 00000000000000cd 1 0 1\n"));
    EXPECT_TRUE(base::file_exists(root + "/dump/l3/f00240_bg.png"));

    packgen::write_colour_file(root, packgen::level_colours);
    const std::string colours = test::read_text(root + "/colours.txt");
    EXPECT_TRUE(colours.starts_with("#"));
    // A line holds the colour number and its RGB value, both hexadecimal, and the last one also
    // ends with a line feed.
    EXPECT_TRUE(colours.ends_with("\n3e acffff\n3f ffffff\n")) << colours.substr(colours.size() - 30);

    // The id and the two colours are written in hexadecimal and the rest in decimal, so 0x30
    // appears as 30. The same id, the variant and the layer's index make up the picture's name,
    // b30_l4_0.png.
    packgen::Backdrop backdrop{.id = 0x30,
                               .variant = 4,
                               .group_a = {0.5, 1, 2, 3, 4},
                               .b_int = 2,
                               .b_double = 0.25,
                               .b_colour1 = 0x112233,
                               .b_colour2 = 0x445566,
                               .flag = true,
                               .group_c = 9};
    backdrop.layers.push_back({Image(1, 1)});
    backdrop.layers[0].row_offset = -16;
    backdrop.layers[0].factor1 = 0.5;
    packgen::write_backdrop_files(root, {backdrop});
    EXPECT_EQ(test::read_text(root + "/backdrops/backdrops.txt"),
              "backdrop 30 4 0.5 1 2 3 4 2 0.25 112233 445566 1 9\nlayer b30_l4_0.png -16 0.5 0 0 0 0\n");
    EXPECT_TRUE(base::file_exists(root + "/backdrops/b30_l4_0.png"));

    // The tablet's keys are written on one line with commas between them, 16 digits each.
    packgen::write_tablet_files(root, Image(1, 1), {1, 0xFF});
    EXPECT_EQ(test::read_text(root + "/tablet/keys.txt"), "0000000000000001,00000000000000ff\n");
    EXPECT_TRUE(base::file_exists(root + "/tablet/tablet.png"));
}

/// A capture of one colour with a cell list over the whole picture.
Dump flat_dump(const std::string& name, u32 rgb, int number = 1200) {
    char picture_name[16];
    std::snprintf(picture_name, sizeof picture_name, "f%05d_bg", number);
    Dump dump{
        .name = name, .picture_name = picture_name, .number = number, .image = Image(256, 224, packgen::tagged(rgb))};
    // Each cell gets keys of its own: 1000 to 1895 with the palette and 5000 to 5895 without. The
    // two ranges don't meet, so a test that finds one kind of key where the other belongs fails.
    for (int row = 0; row < 28; ++row) {
        for (int col = 0; col < 32; ++col)
            dump.tiles.push_back({col, row, u64(1000 + row * 32 + col), u64(5000 + row * 32 + col)});
    }
    return dump;
}

// Paints one cell and leaves its keys alone. The colour function gets coordinates from 0 to 7
// within the cell.
void paint_cell(Dump& dump, int col, int row, auto colour_at) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) dump.image.set(8 * col + x, 8 * row + y, colour_at(x, y));
    }
}

// The index holds only for a full list in row order, as flat_dump makes it. The reference is lost
// when the list grows.
DumpTile& tile_at(Dump& dump, int col, int row) { return dump.tiles[row * 32 + col]; }

// Ties a dump handler to captures and a queue that a test can look into. The handler works on the
// captures beside it, and its callback holds this object's address, so a Handler must stay where
// it was made.
struct Handler {
    packgen::Captures captures;
    std::vector<Dump> queued;
    packgen::DumpHandler handler{captures, render::default_art_keys(), "",
                                 [this](Dump&& dump) { queued.push_back(std::move(dump)); }};

    // The dump is taken by value because a queued one is moved away. The caller's dump stays whole
    // and can be changed and handed over again.
    void operator()(Dump dump) { packgen::handle_dump(handler, dump); }
};

TEST(DumpHandler, KeepsNamedCapturesAndQueuesTheRepaintedOnes) {
    Handler handle;
    handle(flat_dump("l4", 0x0000AA));
    handle(flat_dump("l4", 0x0000AA, 1220));
    Dump items = flat_dump("items", 0x000000, 900);
    packgen::handle_dump(handle.handler, items);
    EXPECT_FALSE(items.tiles.empty()) << "the items are kept, not queued";
    Dump shop = flat_dump("shop", 0x000000, 800);
    // Called directly, without the copy that Handler makes, so that the move shows in the caller's
    // dump.
    packgen::handle_dump(handle.handler, shop);
    EXPECT_TRUE(shop.tiles.empty()) << "a queued dump is moved away";

    ASSERT_EQ(handle.queued.size(), 3u);
    EXPECT_EQ(handle.queued.back().name, "shop");
    // The shop goes both ways: it is queued for the repaint and also kept here.
    EXPECT_EQ(handle.captures.shop_dumps.size(), 1u);
    EXPECT_EQ(handle.captures.named_dumps.count("items"), 1u);
    const packgen::Captures& c = handle.captures;
    ASSERT_NE(packgen::find_picture(c, "l4", "f01200_bg"), nullptr);
    // Both l4 pictures were queued, but only the one of frame 1200 can be found afterwards.
    EXPECT_EQ(packgen::find_picture(c, "l4", "f01220_bg"), nullptr);
    EXPECT_EQ(packgen::find_picture(c, "tablet", "anything"), nullptr);
    handle(flat_dump("tablet", 0x555555, 950));
    // For the tablet the picture name doesn't matter, as there is one picture for the run.
    EXPECT_EQ(packgen::find_picture(c, "tablet", "anything"), &c.named_dumps.at("tablet").image);
    EXPECT_EQ(packgen::find_picture(c, "l5", "f01200_bg"), nullptr);
}

TEST(DumpHandler, KeepsEachPaletteOfALevelOnce) {
    Handler handle;
    // The helper sets no level in the dump, so the 12 under which the palettes are kept comes from
    // the name.
    Dump dump = flat_dump("l12", 0);
    handle(dump);
    handle(dump);
    // The last of the 32 colours is enough to make another palette.
    dump.cram[31] = 1;
    handle(dump);
    ASSERT_EQ(handle.captures.level_palettes.at(12).size(), 2u);
    EXPECT_EQ(handle.captures.level_palettes.at(12)[1][31], 1);
}

TEST(DumpHandler, KeepsTheFirstHallTilesAndTheCurtainKeys) {
    const render::ArtKeys& keys = render::default_art_keys();
    Handler handle;
    Dump map = flat_dump("map14", 0x550000);
    map.picture_name = "m0000_bg";
    paint_cell(map, 3, 0, [](int, int) { return 0xAA5500u; });
    tile_at(map, 2, 0).key_palette = keys.hall_others[1];
    // Two cells of different colours now share a hall key. The one further left comes first in the
    // list, so its 0x550000 is kept and not 0xAA5500.
    tile_at(map, 3, 0).key_palette = keys.hall_others[1];
    tile_at(map, 4, 0).key_any = keys.curtain_marks[2];
    handle(map);
    // The second time the first cell is white, but its key is already known and the kept picture
    // stays.
    paint_cell(map, 2, 0, [](int, int) { return 0xFFFFFFu; });
    handle(map);
    ASSERT_EQ(handle.captures.hall_tiles.size(), 1u);
    EXPECT_EQ(handle.captures.hall_tiles.begin()->second.rgb(0, 0), 0x550000u) << "the first cell of a key wins";
    // The mark is recognised by the key without the palette, while the set collects the key with
    // it, here 1000 + 4.
    EXPECT_EQ(handle.captures.curtain_keys, std::set<u64>{tile_at(map, 4, 0).key_palette});
}

TEST(DumpHandler, FindsBodiesBelowSurfacesFromTheEarliestCapture) {
    Handler handle;
    // The surfaces are known by these keys, so they have to be in place before a dump is handled.
    handle.captures.liquid_keys = {7};
    Dump later = flat_dump("l2", 0x0000FF, 960);
    // The surface is at row 10, so the body is the cell at row 11. It is filed under its own key
    // without the palette, 5000 + 11 * 32 + 5 = 5357.
    tile_at(later, 5, 10).key_any = 7;
    tile_at(later, 6, 27).key_any = 7;  // nothing below the last row
    handle(later);
    ASSERT_EQ(handle.captures.bodies.size(), 1u);

    Dump earlier = flat_dump("l10", 0x00AAFF, 960);
    tile_at(earlier, 5, 10).key_any = 7;
    tile_at(earlier, 5, 11).key_any = tile_at(later, 5, 11).key_any;
    handle(earlier);
    const packgen::CapturedTile& body = handle.captures.bodies.at(tile_at(later, 5, 11).key_any);
    // The origin is that of the surface cell, 10 * 32 + 5 = 325, not of the body below it. Level
    // 10 has index 1 and level 2 index 9, so the dump handled second replaces the first.
    EXPECT_EQ(body.origin, earlier.origin(10 * 32 + 5)) << "the run of level 10 comes first in string order";
    EXPECT_EQ(body.image.rgb(0, 0), 0x00AAFFu);
    EXPECT_EQ(body.other_key, tile_at(earlier, 5, 11).key_palette);
    // A dump with a larger origin changes nothing, so the result doesn't depend on the order in
    // which the runs finish.
    handle(later);
    EXPECT_EQ(handle.captures.bodies.at(tile_at(later, 5, 11).key_any).image.rgb(0, 0), 0x00AAFFu);
}

TEST(DumpHandler, TakesBogCellsOfGrassAndPeatInLevelTen) {
    Handler handle;
    Dump dump = flat_dump("l10", 0x00FF00);
    // Only the first of these three cells counts: the second has blue in place of the grass, and
    // the third gets one grey pixel below. The plain green cells around them aren't taken either.
    paint_cell(dump, 0, 0, [](int x, int) { return x < 4 ? 0x00FF00u : 0x550000u; });
    paint_cell(dump, 1, 0, [](int x, int) { return x < 4 ? 0x0000FFu : 0x550000u; });
    paint_cell(dump, 2, 0, [](int x, int) { return x < 4 ? 0x00FF00u : 0x550000u; });
    // Picture column 16 is the left edge of cell 2.
    dump.image.set(16, 0, 0x555555);
    handle(dump);
    ASSERT_EQ(handle.captures.bog.size(), 1u);
    EXPECT_TRUE(handle.captures.bog.contains(tile_at(dump, 0, 0).key_any));
    // The same mixture in another level is left alone.
    Dump elsewhere = flat_dump("l9", 0x00FF00);
    paint_cell(elsewhere, 4, 0, [](int x, int) { return x < 4 ? 0x00FF00u : 0x550000u; });
    handle(elsewhere);
    EXPECT_EQ(handle.captures.bog.size(), 1u);
}

TEST(DumpHandler, FindsCloudCellsInASkyPicture) {
    constexpr u32 kSky = 0x0000FF, kLight = 0x00AAFF, kWhite = 0xFFFFFF;
    // Each case becomes one cell of the top row. With 32 pixels the first colour fills the upper
    // four rows; with 31 the last pixel of the fourth row goes to the second colour. White beside
    // the light colour is a cloud at 32 pixels and not at 31.
    const struct {
        u32 first, second;
        int firsts;  ///< pixels of the first colour, from the top left
        bool cloud;
    } cases[] = {
        {kSky, kLight, 32, true},    {kSky, kWhite, 32, false},  {kWhite, kWhite, 64, true},
        {kLight, kLight, 64, false}, {kWhite, kLight, 32, true}, {kWhite, kLight, 31, false},
        {kSky, 0xFFFF00, 32, false},
    };
    Dump dump = flat_dump("map3", kSky);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const auto& c = cases[i];
        paint_cell(dump, i, 0, [&](int x, int y) { return y * 8 + x < c.firsts ? c.first : c.second; });
    }
    Handler handle;
    handle(dump);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(handle.captures.cloud_keys.contains(tile_at(dump, i, 0).key_palette), cases[i].cloud) << i;
    // The pair leads from the key with the palette to the one without it, 1000 to 5000 for this
    // cell.
    EXPECT_EQ(handle.captures.key_pairs.at(tile_at(dump, 0, 0).key_palette), tile_at(dump, 0, 0).key_any);

    Handler other;
    Dump cloudy = dump;
    // Covers 124 of the 224 rows, so at most 100 rows or 45 % of the picture can still be sky. The
    // cloud cells in the top row are untouched.
    for (int x = 0; x < 256; ++x) {
        for (int y = 100; y < 224; ++y) cloudy.image.set(x, y, 0x555555);
    }
    other(cloudy);
    EXPECT_TRUE(other.captures.cloud_keys.empty()) << "only a picture that is mostly sky is looked at";
}

TEST(HeadlessRun, ALevelRunGivesItsBackgroundsAndThenItsMap) {
    const packgen::LevelRun run = packgen::plan_runs()[3];
    std::vector<Dump> dumps;
    int frames_seen = 0;
    // The second callback decides whether the run goes on. Here it also checks that the frames
    // come one by one from 0, as any gap would end the run and make the result false.
    ASSERT_TRUE(packgen::run_headless(
        test::cartridge(), run, [&](Dump& dump) { dumps.push_back(dump); },
        [&](int frame) { return frame == frames_seen++; }));
    EXPECT_EQ(frames_seen, 2001);
    const auto backgrounds = std::ranges::count_if(dumps, [](const Dump& d) { return d.name == "l4"; });
    // The map pieces come after the last background and are numbered from 0, so the dump at 89 is
    // piece 0.
    EXPECT_EQ(backgrounds, 89);
    ASSERT_GT(dumps.size(), 89u) << "and pieces of the level map";
    for (std::size_t piece = 89; piece < dumps.size(); ++piece) {
        EXPECT_EQ(dumps[piece].name, "map4");
        EXPECT_EQ(dumps[piece].number, static_cast<int>(piece - 89));
    }
    EXPECT_EQ(dumps.back().level, 4) << "the level was chosen when it started, and stayed";
    EXPECT_EQ(dumps.front().picture_name, "f00240_bg");
    // A whole picture has 32 * 28 = 896 cells.
    EXPECT_EQ(dumps.front().tiles.size(), 896u);
}

TEST(HeadlessRun, StopsWhenAskedAndRefusesWhatIsNoImage) {
    const packgen::LevelRun run = packgen::plan_runs()[0];
    int dumps = 0;
    // A map piece adds 1000, so the sum would show at once if a stopped run still gave its map.
    EXPECT_FALSE(packgen::run_headless(
        test::cartridge(), run, [&](Dump& dump) { dumps += dump.name == "map1" ? 1000 : 1; },
        [](int frame) { return frame < 300; }));
    EXPECT_EQ(dumps, 3) << "the captures at 240, 260 and 280, and no map";
    // An image of 1000 bytes is refused before any capture is made.
    EXPECT_FALSE(packgen::run_headless(Bytes(1000), run, [&](Dump&) { ++dumps; }, {}));
    EXPECT_EQ(dumps, 3);
}

TEST(HeadlessRun, TheRecordDependsOnTheImageAlone) {
    // French stays in force while the game is made, and still the settings below come out as
    // expected.
    const test::InLanguage french(lang::kFrench);
    const auto game = packgen::capture_game(test::cartridge());
    ASSERT_NE(game, nullptr);
    // Starts with every patch off, so the comparison also fails if a patch other than the coins is
    // on.
    std::array<u8, tss::kPatchCount> only_coins{};
    only_coins[static_cast<int>(tss::Patch::Coins)] = 1;
    EXPECT_EQ(game->machine.hooks.patch_on, only_coins);
    EXPECT_TRUE(game->machine.quiet);
    EXPECT_FALSE(game->build_in_step || game->rewind_on);
    EXPECT_EQ(std::pair(game->inputs.view_left, game->inputs.view_right), std::pair(0, 0));
}

}  // namespace
