/*
 * Checks the painted canvas, mostly word by word: the low 24 bits are the colour and the top byte
 * holds flags. Each test sets tiles, colours, map cells and the camera on a Stage, calls next() to
 * paint, then reads pixels by game or level position. Game x 0 to 255 is the screen; the 216
 * columns on either side are painted from the map or continued from its edges. Settings show only
 * after the following next(), and since a stage remembers earlier pictures, their order is often
 * the very thing tested. Switch overrides bring back earlier rules for comparison.
 */
#include <gtest/gtest.h>

#include <optional>

#include "base/switch.h"
#include "render/picture/stage.h"

namespace test {
namespace {

using namespace render;
using enum ram::Mode;

TEST(Paint, TilesAreFlippedAndFlaggedOnTheScreenAndBesideIt) {
    Stage stage;
    stage.set_colour(16 + kRock, 0x03);
    stage.set_tile(20, [](int column, int row) { return column == 1 && row == 2 ? kRock : kSky; });
    // The tile has one rock pixel, at column 1 and row 2, so a flip across moves it to column 6
    // and a flip down to row 5. The last case reads a sky pixel instead, at (0, 0).
    const struct {
        u16 bits;
        int x, y;
        u32 word;
    } cases[]{
        {0, 1, 2, 0x80AA5500},
        {kFlipX, 6, 2, 0x80AA5500},
        {kFlipY | kSpritePalette, 1, 5, 0x80FF0000},
        {kPriority | kGround, 1, 2, 0xC8AA5500},
        {kPriority, 0, 0, 0xA00000FF},
    };
    for (const auto& each : cases) {
        stage.fill(0, 3, 128, 1, 20 | each.bits);
        stage.look_at(301, 0);
        stage.next();
        // Level x 400 is at game x 99, on the screen; 200 is at -101, beside it. Both must give
        // the same word but for the flag that says the map supplied it.
        EXPECT_EQ(stage.level_word(400 + each.x, 24 + each.y), each.word);
        EXPECT_EQ(stage.level_word(200 + each.x, 24 + each.y), each.word | kFromMap);
    }
}

TEST(Paint, NothingOutsideTheViewAndBorderWhileTheDisplayIsOff) {
    Stage stage;
    stage.look_at(300, 0);
    stage.run(2);
    // Narrowed only after two wide pictures, so the words those left outside the view must be
    // cleared. A view of 256 still gets 24 pixels on each side, -24 to 279.
    set_view_width(stage.inputs, 256);
    stage.next();
    for (const int x : {-25, 280}) EXPECT_EQ(stage.word(x, 50), 0u);
    for (const int x : {-24, 279}) EXPECT_NE(stage.word(x, 50), 0u);

    stage.set_colour(16, 0x03);
    // Clears the display bit for this one line. The border colour, entry 0 of the second palette,
    // then fills the line out to -216, far beyond the narrow view.
    stage.machine->vdp.lines[50].regs[1] = 0;
    stage.next();
    EXPECT_EQ(stage.word(-216, 50), 0xA0FF0000u);
}

TEST(Paint, HiddenAndUndrawnColumnsComeFromTheMap) {
    Stage stage;
    // This bit blanks the leftmost eight columns, so 0 to 7 have to come from the map. At the
    // right the last twelve, from 244, come from it too, as the game has not drawn them yet at
    // this scroll.
    for (tss::LineRecord& line : stage.machine->vdp.lines) line.regs[0] = 0x20;
    stage.look_at(100, 0);
    for (int at = 0; at < 24 * 32; ++at) stage.set_name(at % 32, at / 32, kRock);
    stage.next();
    std::string sources;
    for (const int x : {7, 8, 235, 243, 244, 255}) sources += stage.word(x, 50) & kFromMap ? 'm' : 's';
    EXPECT_EQ(sources, "msssmm");
    // With the run stage at 0 the map's part begins at 228 instead of 244, sixteen columns further
    // in.
    stage.inputs.run_stage = 0;
    stage.next();
    EXPECT_TRUE(stage.word(228, 50) & kFromMap) << "a run repairs stale columns";
    EXPECT_FALSE(stage.word(227, 50) & kFromMap);

    stage.fill(12, 6, 2, 1, kUnknownCell);
    stage.next();
    for (const int x : {0, 7}) EXPECT_EQ(stage.word(x, 50), 0u) << "a hidden gap in the map is open, as beside it";
}

TEST(Paint, WithArtThePixelsOfKnownCellsAreMarkedAsTheMaps) {
    Stage stage{128, 48};
    stage.use_art();
    stage.add_floor();
    stage.fill(70, 0, 2, 48, kUnknownCell);  // a gap beside the screen, at level x 560 to 575
    stage.look_at(300, 96);
    stage.next();
    const auto marks = [&](int y) {
        // The sampled columns straddle each border: the screen's edge at -1 and 0, the last drawn
        // column at 243 and 244, and the gap, level 560 to 575, at game 260 to 275. Ten lines
        // above the screen even 0 and 243 come from the map.
        std::string line;
        for (const int x : {-216, -1, 0, 243, 244, 256, 259, 260, 275, 276, 471})
            line += stage.builder->planes.map_marks[game_index(x, y)] ? 'm' : '.';
        return line;
    };
    EXPECT_EQ(marks(50), "mm..mmm..mm") << "the screen and the gap are not the map's, its half drawn column is";
    EXPECT_EQ(marks(-10), "mmmmmmm..mm") << "above the screen the map shows throughout";

    stage.look_at(1024 - 256, 96);
    stage.next();
    EXPECT_TRUE(stage.builder->planes.map_marks[game_index(300, 50)])
        << "beyond the map's end, from the cells it repeats";
    EXPECT_TRUE(stage.builder->planes.map_marks[game_index(-100, 50)]);
}

TEST(Paint, WaterIsMarkedWithArtOrWithout) {
    for (const bool with_art : {false, true}) {
        SCOPED_TRACE(with_art ? "with art" : "without");
        Stage stage;
        if (with_art) stage.use_art();
        stage.fill(0, 10, 128, 2, kWater);
        stage.add_floor();
        stage.look_at(300, 0);
        stage.next();
        const std::vector<u8>& marks = stage.builder->planes.water_marks;
        ASSERT_EQ(marks.size(), std::size_t{kCanvasPixels});
        for (const int x : {-100, 50, 400}) {
            EXPECT_EQ(marks[game_index(x, 84)], 1) << "water at " << x;
            EXPECT_EQ(marks[game_index(x, 60)], 0) << "sky at " << x;
        }
    }
}

TEST(Paint, CellsKeepThePatternTheyWereSeenWithUntilTheyChange) {
    Stage stage;
    stage.set_tile(20, [](int, int) { return kRock; });
    stage.fill(2, 2, 2, 1, 20);
    stage.look_at(0, 0);
    stage.next();
    // The cells are now left of the screen. Redefining the tile must not reach them, since the map
    // still names the tile they were seen with; the cell written over in the map has to change at
    // once.
    stage.look_at(100, 0);
    stage.set_tile(20, [](int, int) { return kSnow; });
    stage.fill(3, 2, 1, 1, kSky);
    stage.next();
    EXPECT_EQ(stage.level_rgb(16, 16), 0xAA5500u) << "the game reused the tile";
    EXPECT_EQ(stage.level_rgb(24, 16), 0x0000FFu) << "the block was broken off the screen";

    // Back on the screen the cell is seen with a second pattern, and from then on it follows the
    // tile. Going back two frames with next(-2) drops that, and the cell shows the rock it was
    // first seen with.
    stage.look_at(0, 0);
    stage.next();
    stage.look_at(100, 0);
    stage.next();
    EXPECT_EQ(stage.level_rgb(16, 16), 0xFFFFFFu) << "seen to change, so it is animated";
    stage.next(-2);
    EXPECT_EQ(stage.level_rgb(16, 16), 0xAA5500u) << "a rewind forgets that";
}

TEST(Edges, GroundGoesOnInItsPeriodUnderOpenSky) {
    Stage stage{32};
    const u16 period[]{kRock, kRock, kRock, kGrass, kSnow, kRock};
    stage.fill(0, 20, 32, 1, kGrass | kGround);
    for (int column = 0; column < 32; ++column) stage.fill(column, 21, 1, 3, period[column % 6] | kGround);
    stage.look_at(0, 0);
    stage.next();
    for (int x = 256; x < 472; ++x) ASSERT_EQ(stage.word(x, 180) & kRgbMask, stage.word(x - 240, 180) & kRgbMask) << x;
    for (int x = -216; x < 0; ++x) ASSERT_EQ(stage.word(x, 180) & kRgbMask, stage.word(x + 240, 180) & kRgbMask) << x;
    EXPECT_EQ(stage.word(400, 50), 0xB00000FFu);
    EXPECT_EQ(stage.word(400, 200), 0u) << "below the map";
}

TEST(Edges, TheGroundIsTheRunUpFromTheMapsLastRowAndTheSkyIsTheEdgesTopTile) {
    constexpr u32 kSkyRgb = 0x0000FF, kRockRgb = 0xAA5500;
    Stage stage{64, 48};
    stage.fill(0, 22, 64, 2, kSand | kGround);  // the upper screens' floor: it does not reach the last row
    stage.fill(63, 24, 1, 1, kNight);           // a flat colour that no ground row uses, but not in row 0
    stage.fill(0, 40, 64, 8, kRock | kGround);
    stage.look_at(256, 0);
    stage.next();
    EXPECT_EQ(stage.word(400, 180) & kRgbMask, kSkyRgb);
    stage.look_at(256, 192);
    stage.next();
    // The sky holds from row 24, whose night-coloured cell at the edge is not taken for it, down
    // to the last line of row 39. The eight rows of rock that reach the map's bottom are the
    // ground and start at row 40.
    EXPECT_EQ(stage.level_rgb(656, 24 * 8), kSkyRgb);
    EXPECT_EQ(stage.level_rgb(656, 39 * 8 + 7), kSkyRgb);
    EXPECT_EQ(stage.level_rgb(656, 40 * 8), kRockRgb);

    stage.fill(0, 47, 64, 1, kUnknownCell);  // the walk up from the last row stops at once: no ground
    stage.next();
    EXPECT_EQ(stage.level_rgb(656, 40 * 8), kSkyRgb);
}

TEST(Edges, TheSkyIsTheOutermostPixelOfTheEdgesTopTileWhereverItIsShown) {
    Stage stage{32};
    stage.use_art();
    stage.redraw(kSky, [](int at) { return kOpaque + 0x123400 + at; });  // pixel (column, row) at 8 × row + column
    stage.add_floor();
    stage.next();
    for (const int x : {-216, -9, -8, -5, -1}) EXPECT_EQ(stage.word(x, 43) & kRgbMask, 0x123400u) << x;
    for (const int x : {256, 259, 263, 300, 471}) EXPECT_EQ(stage.word(x, 43) & kRgbMask, 0x123407u) << x;
    EXPECT_EQ(stage.word(5, 43) & kRgbMask, 0x12341Du) << "the screen shows the tile as it is";
}

TEST(Edges, AWallAtTheRightEndRepeatsItsLastSixteenPixelsInStepOnAnOddWidth) {
    Stage stage{33};
    stage.fill(28, 0, 3, 24, kSnow | kGround);
    stage.fill(31, 0, 1, 24, kGrass | kGround);
    stage.fill(32, 0, 1, 20, kRock | kGround);
    stage.fill(32, 20, 1, 4, kSnow | kGround);  // repeats two columns in, so the rows above it are wall
    stage.look_at(8, 0);
    stage.next();
    // The last sixteen pixels are 248 to 263, a column of grass and one of rock. Counting from
    // 264, the map's end, keeps the step; 264 is no multiple of 16, so counting from level x 0
    // would start with the rock.
    for (int x = 264; x < 300; ++x) {
        ASSERT_EQ(stage.level_rgb(x, 40), stage.level_rgb(248 + (x - 264) % 16, 40)) << x;
    }
}

TEST(Edges, AWallBesideADiveGoesOnUnlessTheOldRuleEndsItShort) {
    const struct {
        int level, camera_y;
        bool old_rule, far_wall;
    } cases[]{
        {5, 192, false, true},  {9, 192, false, true},  {5, 192, true, false},
        {5, 184, false, false}, {2, 192, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " at " << c.camera_y << ", old rule " << c.old_rule);
        const base::SwitchOverride dive_wall{"VO_DIVE_WALL_OLD",
                                             c.old_rule ? std::optional<std::string>{"1"} : std::nullopt};
        Stage stage{64, 48};
        stage.set_level(static_cast<u8>(c.level));
        stage.fill(62, 30, 2, 18, kRock | kGround);  // a wall at the map's right edge, with open sky beside it
        stage.look_at(256, c.camera_y);
        stage.next();
        const int y = 40 * 8 - c.camera_y;
        const u32 rock = stage.word(250, y) & kRgbMask;
        ASSERT_NE(rock, stage.word(250, y - 96) & kRgbMask) << "the sky above the wall";
        EXPECT_EQ(stage.word(256 + 24, y) & kRgbMask, rock) << "near the edge the wall always goes on";
        EXPECT_EQ((stage.word(256 + 48, y) & kRgbMask) == rock, c.far_wall);
    }
}

/// How far from the page's right edge the wall reaches on a line, or from its left edge.
int wall_width(const Stage& stage, int y, bool left = false) {
    // Counts outwards until a word of 0, which marks an unpainted pixel. An open edge gives 0;
    // 216, the full width of a side, is also the limit that keeps the reads on the canvas.
    int width = 0;
    while (width < 216 && stage.word(left ? -1 - width : 256 + width, y) != 0) ++width;
    return width;
}

struct Shaft : Stage {
    Shaft() : Stage{32, 480} {
        fill(0, 0, 2, 480, kRock | kGround);
        fill(30, 0, 2, 480, kRock | kGround);
    }
};

TEST(Walls, RockIsSevenToElevenBlocksWideAndChangesSlowly) {
    Shaft shaft;
    std::vector<int> widths;
    for (int y = 0; y < 3600; y += 192) {
        shaft.look_at(0, y);
        shaft.next();
        // Nineteen pictures of twelve bands each give one unbroken run of 228 widths, read in the
        // middle of each band of 16 lines. The limits 112 and 176 are 7 and 11 blocks of 16.
        for (int band = 0; band < 12; ++band) widths.push_back(wall_width(shaft, band * 16 + 8));
    }
    EXPECT_EQ(std::ranges::min(widths), 112);
    EXPECT_EQ(std::ranges::max(widths), 176);
    for (std::size_t band = 1; band < widths.size(); ++band) {
        EXPECT_EQ(widths[band] % 16, 0);
        // Neighbouring bands differ by one block at most, and at bands 1, 6, 11 and so on not at
        // all.
        EXPECT_LE(std::abs(widths[band] - widths[band - 1]), band % 5 == 1 ? 0 : 16) << band;
    }
}

TEST(Walls, ArtRoundsTheStepsAndDarkensTheOutline) {
    Shaft shaft;
    shaft.use_art();
    std::array<int, 2> steps{};
    for (int camera = 0; camera < 960; camera += 192) {
        shaft.look_at(0, camera);
        shaft.next();
        for (const bool left : {false, true}) {
            SCOPED_TRACE(left ? "left" : "right");
            // The x of the rock's pixel `inward` pixels in from its outer edge, `width` pixels from the page.
            const auto at = [&](int width, int inward) { return left ? inward - width : 255 + width - inward; };
            for (int y = 16; y < 176; y += 16) {
                // Where the lower band is wider, the corner is rounded over both bands: the first
                // line of the lower one falls short of its full width, and the last line of the
                // upper one already reaches past its own.
                const int above = wall_width(shaft, y - 8, left), below = wall_width(shaft, y + 8, left);
                EXPECT_EQ(shaft.word(at(below, 0), y + 8) & kRgbMask, 0x552B00u);
                EXPECT_EQ(shaft.word(at(below, 2), y + 8) & kRgbMask, 0xAA5500u);
                if (below <= above) continue;
                ++steps[left];
                EXPECT_LT(wall_width(shaft, y, left), below);
                EXPECT_GT(wall_width(shaft, y - 1, left), above);
            }
        }
    }
    // Without a widening step on each side the two comparisons of rounded lines would not have run
    // at all.
    EXPECT_GT(steps[0], 0);
    EXPECT_GT(steps[1], 0);
}

TEST(Walls, ARimFactorAboveOneBrightensTheOutlineUpToWhiteAndLeavesItsFlags) {
    const base::SwitchOverride bright{"VO_WALL_RIM", "3"};
    Shaft shaft;
    shaft.use_art();
    shaft.look_at(0, 0);
    shaft.next();
    const int outer = -wall_width(shaft, 8, true);
    EXPECT_EQ(shaft.word(outer, 8) & kRgbMask, 0xFFFF00u) << "0xAA5500 three times over, each channel at most 255";
    EXPECT_EQ(shaft.word(outer, 8) & ~kRgbMask, shaft.word(outer + 2, 8) & ~kRgbMask);
}

TEST(Walls, TheEarlierPixelByPixelFormPaintsTheSameRockWithItsRims) {
    Shaft usual, earlier;
    for (Shaft* shaft : {&usual, &earlier}) shaft->use_art();
    for (int camera = 0; camera < 960; camera += 96) {
        usual.look_at(0, camera);
        earlier.look_at(0, camera);
        const Frame& fast = usual.next();
        // Made after the usual picture and gone at the end of the pass, so the old form is in
        // force for one of the two shafts only.
        const base::SwitchOverride old{"VO_DESCENT_PERF_OLD"};
        EXPECT_TRUE(earlier.next().canvas == fast.canvas) << camera;
    }
}

TEST(Walls, OpenEdgesStayOpenAndSceneryRepeats) {
    Shaft shaft;
    shaft.fill(30, 4, 2, 2, kSky);
    shaft.fill(28, 8, 4, 1, kGrass);
    shaft.look_at(0, 0);
    shaft.next();
    EXPECT_EQ(wall_width(shaft, 36), 0);
    EXPECT_EQ(wall_width(shaft, 66), 216);
}

TEST(Walls, CastleRoomIsWalledWhereItHasNoNeighbour) {
    Stage castle{96, 24};
    castle.builder->tracker.castle = true;
    // The map has three pages and the camera stands on the middle one. The right-hand page is
    // unknown, so the room's edge gets a wall as wide as a shaft's; the left-hand page is known
    // and shown as it is.
    castle.fill(64, 0, 32, 24, kUnknownCell);
    castle.fill(32, 0, 32, 2, kRock | kGround);
    castle.fill(62, 0, 2, 24, kRock | kGround);
    castle.look_at(256, 0);
    castle.next();
    EXPECT_GE(wall_width(castle, 100), 112);
    EXPECT_LE(wall_width(castle, 100), 176);
    EXPECT_EQ(castle.word(-100, 100), 0xB00000FFu) << "the room next door";
}

TEST(Paint, AboveACastleRoomTheAirTakesABackdropOnlyFromAPageOfItsOwnRow) {
    Stage castle{96, 24};
    castle.builder->tracker.castle = true;
    castle.add_backdrop(kSkyBlue, 2);
    castle.add_backdrop(kWaterBlue, 2, 0x200000);
    castle.use_art();
    castle.fill(0, 0, 32, 24, kUnknownCell);
    castle.look_at(256, 0);
    castle.next();
    EXPECT_EQ(castle.word(-100, 100), kFlatBackdrop | 0x0000FF) << "beside the room, whose page is all sky";
    EXPECT_EQ(castle.word(-100, -10), 0u) << "above it, where the map has no page";
}

TEST(Paint, ShopGoesOnWithItsWallAndFloor) {
    Stage shop;
    shop.following = false;
    shop.set_state(ram::running(Shop));
    for (int column = 0; column < 32; ++column) shop.fill(column, 18, 1, 6, column % 2 ? kSand : kRock);
    shop.fill(10, 22, 1, 1, kSky);
    shop.look_at(0, 0);
    shop.next();
    EXPECT_EQ(shop.word(-50, 143), 0xA00000FFu);
    EXPECT_EQ(shop.word(-48, 144), 0x80AA5500u);
    EXPECT_EQ(shop.word(264, 144), 0x80FFAA00u);
    EXPECT_EQ(shop.word(80, 176), 0x80000000u) << "background below the floor line is black";
}

TEST(Paint, ShopFloorWithArtIsTheTextBoxsBlackOrWithTheOldBoxPlainBlack) {
    for (const bool old_box : {false, true}) {
        std::optional<base::SwitchOverride> old;
        if (old_box) old.emplace("VO_BOX_OLD");
        Stage shop;
        shop.use_art();
        shop.following = false;
        shop.set_state(ram::running(Shop));
        shop.fill(0, 18, 32, 6, kRock);
        shop.fill(10, 22, 1, 1, kSky | kGround);
        shop.look_at(0, 0);
        shop.next();
        EXPECT_EQ(shop.word(80, 176), old_box ? 0x80000000u : 0x85000000u) << old_box;
    }
}

TEST(Paint, AShopWindowShowsTheBackdropUnlessTheOldRuleShowsAPlainColourFarBehind) {
    for (const bool old_rule : {false, true}) {
        SCOPED_TRACE(old_rule);
        std::optional<base::SwitchOverride> window;
        if (old_rule) window.emplace("VO_SHOP_WINDOW_OLD");
        Stage shop;
        shop.use_art();
        shop.following = false;
        shop.set_state(ram::running(Shop));
        shop.fill(10, 4, 10, 8, kRock);
        shop.fill(12, 6, 6, 4, kSky);  // a window in the wall, shut in on every side
        shop.look_at(0, 0);
        shop.next();
        // The old rule's window is open as a pale screen's edge is: it takes no shadow.
        EXPECT_EQ(shop.word(120, 60) >> 24, old_rule ? 0x86u : 0xA0u) << "in the window";
        EXPECT_EQ(shop.word(40, 20) >> 24, 0xA0u) << "open sky";
        EXPECT_EQ(shop.word(90, 40) >> 24, 0x80u) << "the wall";
    }
}

TEST(Paint, APairColourOpensOnlyOnAPageWhereItFillsAWholeTileUnlessTheOldRuleOpensItEverywhere) {
    for (const bool old_rule : {false, true}) {
        SCOPED_TRACE(old_rule);
        std::optional<base::SwitchOverride> robe;
        if (old_rule) robe.emplace("VO_KING_ROBE_OLD");
        Stage stage;
        stage.use_art();
        stage.add_backdrop(kSkyBlue, 2);
        stage.add_backdrop(kWaterBlue, 2, 0x200000);  // the pair: sky and water
        // Half water, half rock, so the tile holds the pair's second colour without being a whole
        // tile of it. Only the second page, columns 32 to 63, also has whole tiles of water, at 34
        // and 35; there x 321 counts as backdrop, while the same tile's pixel at x 81 on the first
        // page does not.
        stage.set_tile(20, [](int x, int) { return x < 4 ? kWater : kRock; });
        stage.fill(10, 10, 1, 1, 20);  // on the first page, where no tile is all water
        stage.fill(34, 5, 2, 1, kWater);
        stage.fill(40, 10, 1, 1, 20);  // on the second, which has whole tiles of water
        stage.add_floor();
        stage.next();
        constexpr u32 kFlags = kBackdrop | kSeenThrough | kSecondBackdrop;
        constexpr u32 kSecondOfPair = kBackdrop | kSecondBackdrop;
        EXPECT_EQ(stage.level_word(81, 81) & kFlags, old_rule ? kSecondOfPair : 0u) << "first page";
        EXPECT_EQ(stage.level_word(321, 81) & kFlags, kSecondOfPair) << "second page";
        EXPECT_EQ(stage.level_word(85, 81) & kFlags, 0u) << "rock";
        EXPECT_EQ(stage.level_word(40, 40) & kFlags, kBackdrop) << "sky, the first of the pair";
    }
}

TEST(Paint, APagesWholeTilesAreCountedForTheMapAsItStandsAndShownInThePicturesColours) {
    constexpr int kPool = 7;  // flat tiles of their own palette entry
    constexpr u32 kFlags = kBackdrop | kSeenThrough | kSecondBackdrop;
    constexpr u32 kSecondOfPair = kBackdrop | kSecondBackdrop;
    Stage stage;
    stage.use_art();
    stage.add_backdrop(kSkyBlue, 2);
    stage.add_backdrop(kWaterBlue, 2, 0x200000);
    stage.set_colour(kPool, 0x2A);
    stage.set_tile(20, [](int x, int) { return x < 4 ? kWater : kRock; });
    stage.fill(40, 10, 1, 1, 20);
    stage.fill(34, 5, 2, 1, kPool);  // whole tiles on the second page, not yet of water
    stage.add_floor();
    stage.next();
    EXPECT_EQ(stage.level_word(321, 81) & kFlags, 0u) << "no whole tile of water";
    // Only the palette changes here, not the map, so an answer kept for as long as the map stands
    // would be out of date: the pool's tiles now count as water.
    stage.set_colour(kPool, kWaterBlue);
    stage.next();
    EXPECT_EQ(stage.level_word(321, 81) & kFlags, kSecondOfPair) << "the page's tiles in this picture's colours";
    stage.next();
    EXPECT_EQ(stage.level_word(321, 81) & kFlags, kSecondOfPair) << "the same";
    stage.fill(34, 5, 2, 1, kRock);
    stage.next();
    EXPECT_EQ(stage.level_word(321, 81) & kFlags, 0u) << "the map has changed since the page was counted";
}

TEST(Art, PixelsAreOpaqueHolesOrTheConsolesOwn) {
    Stage stage;
    stage.use_art();
    // Three kinds of art pixel: an opaque one, a marked hole through which the sky's colour shows,
    // and one with alpha 0x7F, which gives way to the console's own rock colour. The flipped cell
    // shows pixel 0 at its right end, x 335.
    stage.redraw(kRock, [](int at) { return at == 0 ? 0xFF123456 : at == 1 ? kArtBackdrop : 0x7F654321; });
    stage.fill(40, 0, 1, 1, kRock);
    stage.fill(41, 0, 1, 1, kRock | kFlipX);
    stage.next();
    EXPECT_EQ(stage.word(320, 0), 0x90123456u);
    EXPECT_EQ(stage.word(321, 0), 0xB00000FFu);
    EXPECT_EQ(stage.word(322, 0), 0x90AA5500u);
    EXPECT_EQ(stage.word(335, 0), 0x90123456u);
}

TEST(Art, ScaleTwoFillsTheWholeLargeCanvas) {
    Stage stage;
    stage.use_art(2);
    stage.redraw(kRock, [](int at) { return kOpaque + at; });
    stage.fill(40, 0, 1, 1, kRock);
    const Frame& frame = stage.next();
    ASSERT_EQ(frame.canvas_hi.size(), 1376u * 448);
    EXPECT_TRUE(std::ranges::all_of(frame.canvas_hi, [](u32 pixel) { return pixel >> 24 == 0xFF; }));
    // Row 32 + 3 is the fourth large row of the screen, and the column is 5 into the cell at x
    // 320, so the art's pixel is 3 × 16 + 5. The small canvas takes the top left of each 2 by 2
    // block: pixel (2, 1) of the cell gives art row 2, column 4.
    EXPECT_EQ(frame.canvas_hi[(32 + 3) * 1376 + (216 + 320) * 2 + 5], kOpaque + 3 * 16 + 5);
    EXPECT_EQ(stage.word(322, 1) & kRgbMask, 2u * 16 + 4);
    EXPECT_EQ(frame.canvas_hi[100 * 1376 + 500], 0xFF0000FFu);
}

TEST(Art, AtScaleTwoTheShopFloorAndAVeilAreTheirOwnFlatColourInTheLargePictureToo) {
    const auto art_at = [](u32 base) { return [=](int at) { return kOpaque + base + static_cast<u32>(at); }; };
    Stage veil;
    veil.use_art(2);
    // Snow on sky, every other pixel, but for a pair of snow pixels at the start of the first row.
    veil.set_tile(21,
                  [](int column, int row) { return (column + row) % 2 || (row == 0 && column < 2) ? kSnow : kSky; });
    veil.redraw(21, art_at(0x10000));
    veil.fill(41, 0, 1, 1, 21);
    veil.add_floor();
    veil.next();

    Stage shop;
    shop.use_art(2);
    shop.following = false;
    shop.set_state(ram::running(Shop));
    shop.fill(0, 18, 32, 6, kRock);
    shop.fill(10, 22, 1, 1, kSky | kGround);
    shop.redraw(kSky, art_at(0x20000));
    shop.look_at(0, 0);
    shop.next();

    const struct {
        const char* what;
        const Stage& stage;
        int x, y;
        u32 word;
    } cases[]{
        {"a veil's filled pixel", veil, 330, 0, 0xBCFFFFFF},
        {"a veil's pixel beside one of its own colour", veil, 328, 0, 0x90FFFFFF},
        {"the shop floor's black", shop, 80, 176, 0x85000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.stage.word(c.x, c.y), c.word);
        const Frame& frame = c.stage.frame();
        for (int sub = 0; sub < 4; ++sub) {
            const int column = sub & 1, row = sub >> 1;
            const u32 hi = frame.canvas_hi[((c.y + kGameTop) * 2 + row) * 1376 + (c.x + kGameLeft) * 2 + column];
            EXPECT_EQ(hi, kOpaque | (c.word & kRgbMask)) << sub;
        }
    }
}

TEST(Art, FlaggedBackdropIsPaintedIntoItsColourAndStaysOnTheScreen) {
    Stage stage;
    stage.use_art();
    stage.add_backdrop(0x0B, 2).flag = true;
    stage.fill(0, 5, 128, 1, kSand);
    for (const int camera : {300, 303}) {
        stage.look_at(camera, 0);
        stage.next();
        // The material is 60 wide and starts at the canvas's left edge, 216 left of the screen, so
        // x 10 gives column 226 % 60 = 46. The camera is not in the sum, which is why 300 and 303
        // must agree.
        EXPECT_EQ(stage.word(10, 42), 0x82100000u + 42 * 256 + (216 + 10) % 60);
    }
}

TEST(Art, PlantsSwayAndVeilsBecomeTranslucent) {
    for (const bool redrawn_tiles : {true, false}) {
        SCOPED_TRACE(redrawn_tiles ? "a pack with tiles" : "a pack of backdrops only");
        Stage stage;
        stage.use_art();
        if (!redrawn_tiles) {
            // Taking the tiles out and putting a backdrop in leaves a pack that is not empty but
            // redraws no tile, so swaying and veils have to work from the console's own pixels.
            stage.pack.tiles.clear();
            stage.add_backdrop(kNightBlue, 9);
        }
        stage.set_tile(20, [](int column, int) { return column == 3 ? kGrass : kWater; });
        stage.set_tile(21, [](int column, int row) { return (column + row) % 2 ? kSnow : kSky; });
        stage.fill(40, 0, 1, 1, 20);
        stage.fill(41, 0, 1, 1, 21);
        stage.add_floor();
        stage.next(22);  // the sine of 22 × 0.07 + 20 × 0.9 is 0.64
        EXPECT_EQ(stage.level_rgb(324, 0), 0x00AA00u);
        // Frames add up, so this is frame 67, and 67 × 0.07 + 18 = 22.69. The plant's pixel at
        // column 3 was shifted to column 4 before and now goes to column 2.
        stage.next(45);  // and now -0.64
        EXPECT_EQ(stage.level_rgb(322, 0), 0x00AA00u);
        EXPECT_EQ(stage.word(328, 0), 0xBCFFFFFFu);
    }
}

TEST(TileClass, APlantSwaysWithMoreThanSevenWaterAndFiveGreenPixelsAndNothingElse) {
    constexpr std::array<u8, 16> kColours{kWaterBlue, 0x08, 0x0C, kWhite};
    const struct {
        int water, light_green, dark_green, white, first_water;
    } cases[]{
        {8, 56, 0, 0, 56}, {7, 57, 0, 0, -1}, {8, 55, 0, 1, -1}, {58, 0, 6, 0, 6}, {59, 0, 5, 0, -1},
    };
    for (const auto& c : cases) {
        std::array<u8, 64> values{};
        int at = 0;
        // Water is laid down last, so the first water pixel has as its index the count of all the
        // others: 56 after 56 greens, 6 after 6. A tile that does not sway gives -1.
        for (const auto& [index, count] : {std::pair{2, c.dark_green}, {1, c.light_green}, {3, c.white}, {0, c.water}})
            for (int n = 0; n < count; ++n) values[at++] = static_cast<u8>(index);
        EXPECT_EQ(TileClass::sway_tile(values, kColours), c.first_water)
            << c.water << " water, " << c.white << " white";
    }
}

struct Castle : Stage {
    Castle() {
        set_level(16);
        use_art();
        fill(0, 0, 128, 24, kNight);
        fill(0, 8, 128, 16, kWater);
        add_floor();
    }
};

TEST(CastleWater, WithoutAMaterialItHasThreeShades) {
    Castle castle;
    castle.next();
    EXPECT_EQ(castle.level_rgb(300, 64 + 13), 0x34CEFFu);
    EXPECT_EQ(castle.level_rgb(300, 64 + 14), 0x0090FFu);
    EXPECT_EQ(castle.level_rgb(100, 64 + 21), 0x0090FFu);
    EXPECT_EQ(castle.level_rgb(100, 64 + 22), 0x0057CEu);
}

TEST(CastleWater, WithoutTheDepthKeyItsRowsAreShadedAnewWhenTheMapAboveThemChanges) {
    Castle castle;  // no water material, so no key tells the depth's changes
    castle.next();
    EXPECT_EQ(castle.level_rgb(300, 84), 0x0090FFu) << "20 rows under the surface";
    castle.fill(37, 8, 1, 2, kNight);
    castle.next();
    EXPECT_EQ(castle.level_rgb(300, 84), 0x34CEFFu) << "4 rows under it once the two cells above are air";
}

TEST(CastleWater, PocketsOfUpToSixtyFourCellsAreWater) {
    Castle castle;
    castle.add_backdrop(kWaterBlue, 0);
    castle.fill(40, 12, 8, 8, kNight);
    castle.next();
    EXPECT_EQ(castle.level_word(325, 100), 0x92100000u + (36 + 16) * 256 + 325 % 60);
    // The pocket of 8 by 8 cells counts as water, 100 - 64 = 36 rows deep, and the material is
    // read 16 rows further on. This 65th cell is one too many, and all of it becomes air.
    castle.fill(48, 12, 1, 1, kNight);
    castle.next();
    EXPECT_EQ(castle.level_word(325, 100), 0xB00000AAu);
}

TEST(CastleWater, ACellBesideTheScreenThatTheMapNowShutsInIsWaterThoughItsRowWasCopiedBefore) {
    Castle castle;
    castle.add_backdrop(kWaterBlue, 0);
    castle.fill(40, 12, 9, 8, kNight);  // 72 cells of air, too many for a hole in the water
    castle.next();
    // A second picture with nothing changed gives the rows beside the screen a chance to be copied
    // from the first; the later change to the map must put an end to that.
    castle.next();
    EXPECT_EQ(castle.level_word(325, 100), 0xB00000AAu);
    castle.fill(48, 12, 1, 8, kWater);  // and now 64
    castle.next();
    EXPECT_EQ(castle.level_word(325, 100), 0x92100000u + (36 + 16) * 256 + 325 % 60);
}

TEST(CastleWater, PitFadesFromItsBubblesIntoTheLake) {
    Castle castle;
    castle.add_backdrop(kNightBlue, 0, 0x200000);
    castle.add_backdrop(kWaterBlue, 0);
    for (const int tile : {69, 70, 72}) castle.set_tile(tile, [](int, int) { return kWater; });
    castle.fill(40, 8, 1, 1, 69);
    castle.fill(40, 9, 1, 1, 70);
    castle.fill(40, 10, 1, 6, 72);
    castle.next();
    EXPECT_EQ(castle.level_rgb(321, 80), 0x34ACFFu);
    EXPECT_EQ(castle.level_word(321, 92), 0xB300ACFFu);
    EXPECT_EQ(castle.level_rgb(321, 103), 0x100000u + 103 * 256 + 321 % 60);
    EXPECT_FALSE(castle.level_word(320, 104) & kSeenThrough) << "below the band";
}

TEST(CastleWater, APitsBandStepsThroughAllTheLakesPlainShades) {
    Castle castle;
    castle.add_backdrop(kNightBlue, 0, 0x200000);
    // The lake: 250 plain rows, the band's second shade and then 249 others.
    ArtPack::Layer& lake = castle.add_backdrop(kWaterBlue, 0).layers[0];
    for (int at = 0; at < lake.width * lake.height; ++at) {
        const int row = at / lake.width;
        // Every row has a single colour that tells its number. Step 1 of the ramp is row 0 and
        // step 93 is row 92, so step 48 is row 47, the value expected at the end.
        lake.pixels[at] = kOpaque | (row == 0 ? 0x00ACFFu : 0x100000u + row);
    }
    for (const int tile : {69, 70, 72}) castle.set_tile(tile, [](int, int) { return kWater; });
    castle.fill(40, 8, 1, 1, 69);
    castle.fill(40, 9, 1, 1, 70);
    castle.fill(40, 10, 1, 6, 72);
    castle.next();
    // 12 rows into a band of 24 over the lake's 93 steps to its shade of row 92: g = 6400 / 48 = 133, t = 93 g = 12369,
    // k = 48 (the dither adds none there), so the ramp's 48th shade.
    EXPECT_EQ(castle.level_rgb(321, 92), 0x100000u + 47);
}

TEST(CastleWater, AColumnWhoseWaterReachesTheMapsTopRowGivesNoDepthToTheWaterUnderARoof) {
    Stage castle{128, 48};
    castle.set_level(16);
    castle.use_art();
    castle.fill(0, 0, 128, 48, kWater);
    castle.fill(0, 0, 39, 5, kNight);             // the surface, five cells down
    // If this column counted as open, its 29 cells of water would give 29 × 8 + 3 + 16 = 251
    // instead of the 219 that comes from column 38.
    castle.fill(39, 0, 1, 1, kNight);             // but in this column only the map's top row lies above the water
    castle.fill(40, 0, 88, 30, kRock | kGround);  // a roof 30 cells deep over everything to the right
    castle.add_backdrop(kWaterBlue, 0);
    castle.look_at(256, 160);
    castle.next();
    // Column 39, five cells away, has no surface: 25 cells of water in column 38, then 3 rows into the cell.
    EXPECT_EQ(castle.level_rgb(353, 243), 0x100000u + (25 * 8 + 3 + 16) * 256 + 353 % 60);
}

/// Halfway to a pale shade of white, channel by channel: c + ((255 - 255) / 4 - c + 255) × 9 / 20.
constexpr u32 tinted_to_white(u32 rgb) {
    u32 out = 0;
    for (const int shift : {16, 8, 0}) {
        const int channel = static_cast<int>(rgb >> shift & 0xFF);
        out |= static_cast<u32>(channel + (255 - channel) * 9 / 20) << shift;
    }
    return out;
}

TEST(CastleWater, EachEarlierRuleTakesBackItsOwnPartOfThePoolsLook) {
    // A pit: steam, bubbles, then boiling water, in a lake of the water material; a speck at (1, 1) of each cell;
    // and a spike under a ceiling of rock, out of the water.
    constexpr u32 kTop = 0x34ACFF;                       // the pit's bright top, in its band
    constexpr u32 kBandless = 0x100000 + 32 * 256 + 21;  // 16 rows deep, column 321 of the material
    constexpr u32 kBelow = 0x100000 + 65 * 256 + 21;     // 49 rows deep, below the band
    constexpr u32 kSpike = 0x100000 + 27 * 256 + 43;     // 11 rows deep through the ceiling, column 163
    const u32 white = console_rgb(kWhite) & kRgbMask;
    const struct {
        const char* old_rule;
        u32 top;
        bool shadow;  ///< the band lies far behind the tiles
        u32 speck;
        u32 spike;
    } cases[]{
        {nullptr, kTop, true, tinted_to_white(kBelow), tinted_to_white(kSpike)},
        {"VO_GK_BOIL_FADE_OLD", kBandless, false, tinted_to_white(kBelow), tinted_to_white(kSpike)},
        {"VO_GK_POOL_SHADOW_OLD", kTop, false, tinted_to_white(kBelow), tinted_to_white(kSpike)},
        {"VO_GK_POOL_SPECKS_OLD", kTop, true, kBelow, tinted_to_white(kSpike)},
        {"VO_GK_CEIL_DOT_OLD", kTop, true, tinted_to_white(kBelow), white},
    };
    // Each old rule changes only its own column of the table, but for the fade's, which changes
    // two: without the band there is nothing left to lie far behind the tiles.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old_rule ? c.old_rule : "present rules");
        std::optional<base::SwitchOverride> old_rule;
        if (c.old_rule) old_rule.emplace(c.old_rule);
        Castle castle;
        castle.add_backdrop(kNightBlue, 0, 0x200000);
        castle.add_backdrop(kWaterBlue, 0);
        castle.set_colour(kSpeckIndex, kWhite);
        for (const int tile : {69, 70, 72}) castle.set_tile(tile, [](int, int) { return kWater; });
        for (int speck = 0; speck < 4; ++speck) {
            castle.set_tile(kFirstSpeckTile + speck, [](int x, int y) { return x == 1 && y == 1 ? kSpeckIndex : 0; });
        }
        castle.fill(40, 8, 1, 1, 69);
        castle.fill(40, 9, 1, 1, 70);
        castle.fill(40, 10, 1, 10, 72);
        castle.set_tile(20, [](int x, int y) { return x == 3 && y == 3 ? kSpeckIndex : kWater; });
        castle.fill(20, 7, 1, 1, kRock | kGround);
        castle.fill(20, 8, 1, 1, 20);
        castle.look_at(0, 0);
        castle.next();
        EXPECT_EQ(castle.level_rgb(321, 80), c.top);
        EXPECT_EQ((castle.level_word(321, 92) & kSeenThrough) != 0, c.shadow);
        EXPECT_EQ(castle.level_rgb(321, 113), c.speck);
        EXPECT_EQ(castle.level_rgb(321, 114), kBelow + 256) << "no speck there";
        EXPECT_EQ(castle.level_rgb(163, 67), c.spike);
    }
}

TEST(CastleWater, UnderADeepRoofTheWaterIsAsDeepAsInTheNearestOpenColumnUnlessTheOldRuleLeavesItAtTheLimit) {
    for (const bool old_rule : {false, true}) {
        SCOPED_TRACE(old_rule);
        std::optional<base::SwitchOverride> pocket;
        if (old_rule) pocket.emplace("VO_GK_POCKET_OLD");
        Stage castle{128, 48};
        castle.set_level(16);
        castle.use_art();
        castle.fill(0, 0, 128, 10, kNight);
        castle.fill(0, 10, 128, 38, kWater);
        castle.fill(40, 0, 8, 34, kRock | kGround);  // 34 cells of rock over the water below it
        castle.add_backdrop(kWaterBlue, 0);
        castle.look_at(256, 160);
        castle.next();
        // 24 cells of water beside the roof, then 3 rows into the cell; else 240 rows, past the material's last.
        EXPECT_EQ(castle.level_rgb(353, 275), old_rule ? 0x100000u + 249 * 256 + 53 : 0x100000u + 211 * 256 + 53);
    }
}

}  // namespace
}  // namespace test
