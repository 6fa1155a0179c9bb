/*
 * Runs single passes of the pack generator on small pictures and grids built in memory and
 * compares the results with fixed numbers. For the tablet and the items the helpers come in pairs:
 * `close_up` or `item_screen` builds the input, and `make` or `make_items` runs the pass on it and
 * returns success, error text and output in one struct. Between the two a test paints shapes into
 * the dump. Paint lands in the picture only, so each colour used must already be in the dump's
 * palette, or the pass refuses the dump.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "packgen/colour.h"
#include "packgen/distinct.h"
#include "packgen/passes/items.h"
#include "packgen/passes/shade_grid.h"
#include "packgen/passes/tablet.h"
#include "packgen/passes/twister.h"
#include "render/colour.h"

namespace {

using packgen::Dump;
using packgen::Image;
using packgen::Levels;

// Each draw moves the generator on, so the three numbers must come in this order. Seeding through
// an array gives another sequence than seeding a Mersenne Twister with the bare number.
TEST(Twister, SeedsFromAnArrayAsTheReferenceDoes) {
    packgen::Twister twister;
    packgen::seed_twister(twister, 11);
    EXPECT_EQ(twister.draw(), 1942955373u);
    EXPECT_EQ(twister.draw(), 3718334796u);
    EXPECT_EQ(twister.draw(), 2404204071u);
}

TEST(DistinctKeys, KeepTheOrderOfTheirSlots) {
    const std::vector<int> values{12, 4, 20};
    std::vector<u64> hashes;
    for (const int value : values) hashes.push_back(packgen::hash_of_int(value));
    // The result holds places in `values`: 20 comes first, then 12, then 4. That is neither the
    // order given nor the order of size, so a plain sort can't stand in for it.
    EXPECT_EQ(packgen::distinct_keys(hashes, values), (std::vector{2, 0, 1}));
}

// ---- The colour pass over level grids

struct LevelGrid {
    int rows, cols;
    std::vector<Levels> cells;

    LevelGrid(int r, int c) : rows(r), cols(c), cells(r * c) {}
    Levels& at(int y, int x) { return cells[y * cols + x]; }
    std::vector<Levels> shaded() const { return packgen::shade_grid(cells, rows, cols); }
};

TEST(ShadeGrid, SoftensALoneDiagonalStep) {
    for (const auto& [step, centre, expected] : {std::tuple{Levels{5, 5, 5}, Levels{7, 7, 7}, Levels{6, 6, 6}},
                                                 {Levels{3, 3, 3}, Levels{6, 6, 6}, Levels{5, 5, 5}}}) {
        LevelGrid grid(3, 3);
        // Step and centre lie crosswise in the top left 2 × 2 cells. The centre, at index 1 * 3 +
        // 1 = 4, loses one level each time: 7 beside 5 becomes 6, and 6 beside 3 becomes 5.
        grid.at(0, 1) = grid.at(1, 0) = step;  // U and L
        grid.at(1, 1) = grid.at(0, 0) = centre;
        EXPECT_EQ(grid.shaded()[4], expected) << "a luma difference of 90 still counts";
    }
}

TEST(ShadeGrid, DarkensTheLowerEndOfALightRun) {
    LevelGrid grid(5, 4);
    // A light block two wide and three high. Only its last row, y = 3, drops from 7 to 6; the 2 ×
    // 2 block further down keeps its colours.
    for (int y = 1; y <= 3; ++y) grid.at(y, 1) = grid.at(y, 2) = {7, 7, 7};
    const std::vector<Levels> shaded = grid.shaded();
    for (int y = 1; y <= 3; ++y) {
        for (int x = 1; x <= 2; ++x)
            EXPECT_EQ(shaded[y * 4 + x], (y == 3 ? Levels{6, 6, 6} : Levels{7, 7, 7})) << y << " " << x;
    }
    LevelGrid square(4, 4);
    square.at(1, 1) = square.at(1, 2) = square.at(2, 1) = square.at(2, 2) = {7, 7, 7};
    EXPECT_EQ(square.shaded(), square.cells) << "a lone light square stays";
    EXPECT_TRUE(packgen::shade_grid({}, 0, 5).empty());
}

TEST(ShadeGrid, DarkerAndLighterFollowTheirOwnRules) {
    const std::pair<Levels, Levels> darker[] = {{{3, 3, 5}, {2, 2, 4}}, {{5, 3, 5}, {4, 2, 5}}, {{1, 0, 1}, {1, 0, 1}}};
    for (const auto& [in, out] : darker) EXPECT_EQ(packgen::darker(in), out);
    // Green at 5 rises to 6, but at 7 it has no room and red rises instead. {0, 0, 4} stays as it
    // is, though black gains red and green.
    const std::pair<Levels, Levels> lighter[] = {{{0, 0, 0}, {1, 1, 0}},
                                                 {{0, 0, 4}, {0, 0, 4}},
                                                 {{0, 7, 0}, {1, 7, 0}},
                                                 {{0, 5, 0}, {0, 6, 0}},
                                                 {{7, 7, 6}, {7, 7, 7}}};
    for (const auto& [in, out] : lighter) EXPECT_EQ(packgen::lighter(in), out);
}

// ---- The tablet

constexpr u8 kBackground = 0x01, kBlack = 0x00, kGrey = 0x2A, kBlue = 0x25, kYellow = 0x0F;

/// A close-up of 64 × 48 in the palette {background, black, grey, blue, yellow}, all background.
Dump close_up(std::array<u8, 5> palette = {kBackground, kBlack, kGrey, kBlue, kYellow}) {
    Dump dump{.name = "tablet", .image = Image(64, 48, packgen::tagged(render::console_rgb(palette[0])))};
    // The colours go to the start of `cram`, in the order background, black, grey, blue, yellow.
    // Their places count as well as their values: the last tablet test swaps the first two.
    std::copy(palette.begin(), palette.end(), dump.cram.begin());
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 8; ++col) dump.tiles.push_back({col, row, u64(row * 8 + col) % 20});
    }
    return dump;
}

void fill(Dump& dump, int x0, int y0, int width, int height, u8 colour) {
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) dump.image.set(x, y, render::console_rgb(colour));
    }
}

struct Made {
    bool ok;
    std::string error;
    Image picture;
    std::vector<u64> keys;
};

Made make(const Dump& dump) {
    Made made;
    made.ok = packgen::make_tablet(dump, packgen::level_colours, made.picture, made.keys, made.error);
    return made;
}

TEST(Tablet, RefusesWhatIsNotTheCloseUp) {
    Dump foreign = close_up();
    // No palette entry gives this colour. The second dump is consistent in itself, but its blue is
    // 0x35 where the close-up has 0x25.
    foreign.image.set(3, 3, 0x123456);
    EXPECT_EQ(make(foreign).error, "tablet: the picture isn't in its palette");
    EXPECT_EQ(make(close_up({kBackground, kBlack, kGrey, 0x35, kYellow})).error,
              "tablet: the dump isn't the Dravelo Stone's close-up");
}

TEST(Tablet, SmallGreyPiecesAreSpecksAndCarvedLinesAreShaded) {
    Dump dump = close_up();
    fill(dump, 2, 2, 3, 5, kGrey);     // 15 pixels: specks
    fill(dump, 8, 2, 4, 4, kGrey);     // 16: stone
    fill(dump, 20, 4, 30, 30, kGrey);  // stone with a line carved in it
    fill(dump, 30, 10, 1, 8, kBlack);
    fill(dump, 55, 30, 3, 3, kBlue);
    dump.image.set(54, 29, render::console_rgb(kBlack));  // touches the blue only at a corner
    const Made made = make(dump);
    ASSERT_TRUE(made.ok) << made.error;
    ASSERT_EQ(made.picture.width, 64);
    EXPECT_TRUE(std::ranges::all_of(made.picture.cells, packgen::is_painted)) << "background included";

    const u32 speck = packgen::levels_rgb({6, 5, 0});  // the yellow, a shade darker
    EXPECT_EQ(made.picture.rgb(3, 4), speck);
    EXPECT_NE(made.picture.rgb(9, 3), speck);
    EXPECT_EQ(made.picture.rgb(30, 12), 0x343457u);
    EXPECT_EQ(made.picture.rgb(54, 29), 0x000000u) << "an outline keeps its colour";
    // 29 cells hold more than background; their keys repeat every 20 cells.
    EXPECT_EQ(made.keys.size(), 20u);
    EXPECT_EQ(made.keys.front(), 0u);
}

TEST(Tablet, StoneIsLitFromTheTopLeftAndCracked) {
    Dump dump = close_up();
    // Columns and rows 10 to 16, so (13, 13) has three pixels of stone on every side. The crack
    // starts there and goes on to (14, 14).
    fill(dump, 10, 10, 7, 7, kGrey);  // its centre is the one place with stone all around for a mark
    const Made made = make(dump);
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_EQ(made.picture.rgb(11, 11), 0xFFFFCEu) << "lit, and bevelled at the top left";
    EXPECT_EQ(made.picture.rgb(13, 13), 0x909090u) << "the head of the crack";
    EXPECT_EQ(made.picture.rgb(14, 14), 0x747490u) << "the crack, in the shade of the lower right bevel";
}

TEST(Tablet, TheBlueAndTheCarvingAreShadedByWhatLiesAroundThem) {
    Dump dump = close_up();
    fill(dump, 10, 4, 30, 26, kGrey);                      // the stone
    fill(dump, 10, 30, 30, 4, kBlue);                      // blue below it, then background
    // Column 20, rows 10 to 17, with the figure in rows 8 and 9. Row 9 touches the carving and is
    // lightened; row 8 touches only row 9 and keeps its colour.
    fill(dump, 20, 10, 1, 8, kBlack);                      // a line carved into it...
    fill(dump, 20, 8, 1, 2, kYellow);                      // ...under a figure, which lights its top
    dump.image.set(21, 14, render::console_rgb(kYellow));  // a figure right of its shaded side
    const Made made = make(dump);
    ASSERT_TRUE(made.ok) << made.error;

    const struct {
        int x, y;
        std::array<int, 3> levels;
        const char* why;
    } expected[] = {
        {15, 30, {2, 2, 5}, "blue under the stone keeps its colour"},
        {15, 31, {3, 3, 6}, "two rows under the stone it is lit"},
        {39, 31, {3, 3, 6}, "also at the right end"},
        {15, 33, {1, 1, 4}, "its last row is shaded"},
        {39, 33, {1, 1, 3}, "and deeper at the corner"},
        {20, 10, {6, 6, 5}, "the lit top of the carving"},
        {20, 11, {1, 1, 2}, "the shaded rest"},
        {20, 17, {1, 1, 2}, ""},
        {20, 9, {7, 7, 2}, "a figure above the lit carving is lightened"},
        {20, 8, {7, 7, 0}, "one that touches no carving keeps its colour"},
        {21, 14, {6, 5, 0}, "one beside the shaded carving is darkened"},
    };
    for (const auto& [x, y, levels, why] : expected) {
        EXPECT_EQ(made.picture.rgb(x, y), packgen::levels_rgb({levels[0], levels[1], levels[2]}))
            << x << ", " << y << ": " << why;
    }
}

TEST(Tablet, BlackAsTheBackgroundIsAllOutline) {
    // The first two colours change places, so black is now the background's. The carved line at
    // (30, 12), which came out as 0x343457 under the usual palette, now stays black.
    Dump dump = close_up({kBlack, kBackground, kGrey, kBlue, kYellow});
    fill(dump, 0, 0, 64, 48, kBackground);
    fill(dump, 20, 4, 30, 30, kGrey);
    fill(dump, 30, 10, 1, 8, kBlack);
    const Made made = make(dump);
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_EQ(made.picture.rgb(30, 12), 0x000000u);
}

// ---- The items

Dump item_screen(int height = 224) {
    Dump dump{.name = "items", .image = Image(256, height, packgen::tagged(0))};
    dump.cram = {0x00, 0x03, 0x0C, 0x30, 0x0F, 0x3F};
    for (int row = 0; row < height / 8; ++row) {
        for (int col = 0; col < 32; ++col) dump.tiles.push_back({col, row, u64(row * 32 + col)});
    }
    return dump;
}

struct ItemTiles {
    bool ok;
    std::string error;
    packgen::PassTiles tiles;
    int count = 0;
};

ItemTiles make_items(const Dump* dump) {
    packgen::Captures captures;
    if (dump) captures.named_dumps["items"] = *dump;
    ItemTiles made;
    made.ok = packgen::make_item_tiles(captures, packgen::level_colours, made.tiles, made.count, made.error);
    return made;
}

TEST(ItemTiles, ShadeShapesOfSeveralColours) {
    EXPECT_EQ(make_items(nullptr).error, "the pause map wasn't dumped");
    Dump strange = item_screen();
    strange.image.set(5, 200, 0x123456);
    EXPECT_EQ(make_items(&strange).error, "items: a colour that isn't in the map's palette");
    EXPECT_TRUE(make_items(&strange).tiles.empty());
    const Dump short_screen = item_screen(144);
    EXPECT_TRUE(make_items(&short_screen).ok);

    Dump dump = item_screen();
    // Rows 152 to 157 are the top six of cell row 19. The first shape fills columns 0 to 5 of cell
    // 1, yellow then white; the second fills the same columns of cell 5 in yellow alone and isn't
    // counted.
    for (int y = 152; y < 158; ++y) {
        for (int x = 8; x < 14; ++x) dump.image.set(x, y, x < 11 ? 0xFFFF00 : 0xFFFFFF);  // two colours
        for (int x = 40; x < 46; ++x) dump.image.set(x, y, 0xFFFF00);                     // one colour
    }
    // The flip means that the cell shows its tile mirrored, so cell column 0 is tile column 7. The
    // pass has to undo this for the picture it returns.
    dump.tiles[19 * 32 + 1].hflip = 1;
    // Both shapes now have one key. The count must still be 1, and the picture kept must be the
    // one in two colours.
    dump.tiles[19 * 32 + 5].key_palette = dump.tiles[19 * 32 + 1].key_palette;
    const ItemTiles made = make_items(&dump);
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_EQ(made.count, 1);
    const Image& tile = made.tiles.at(dump.tiles[19 * 32 + 1].key_palette);
    EXPECT_EQ(tile.rgb(7, 0), packgen::level_colours[0x0F]) << "mirrored back: column 0 of the cell";
    // 7 - 5 = 2 is cell column 5 mirrored, and row 5 is y = 157, the last row of the white.
    EXPECT_NE(tile.rgb(7 - 5, 5), packgen::level_colours[0x3F]) << "the bottom of the white run is darker";
}

}  // namespace
