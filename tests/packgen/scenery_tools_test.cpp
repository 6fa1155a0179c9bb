/*
 * Checks the scenery helpers against small inputs whose exact results can be worked out by hand:
 * random numbers, colour levels, pictures, gradients, strips, restyling and procedural images.
 * Input pictures are usually written as rows of characters through drawn or filled through solid;
 * results are compared as whole pixels, as colours, or as the clear/opaque outline that shape_of
 * gives. The tests share no mutable state, and each makes its own generator, context or pictures,
 * so they can run in any order. The fixed random values depend on how many outputs the generator
 * uses and in what order, so a change in that consumption shows up here even if the distribution
 * stays right. Two tests hold a base::SwitchOverride to reach the alternative behaviour of a
 * helper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>

#include "base/switch.h"
#include "packgen/colour.h"
#include "packgen/scenery/gradients.h"
#include "packgen/scenery/pictures.h"
#include "packgen/scenery/procedural.h"
#include "packgen/scenery/restyle.h"
#include "packgen/scenery/rng.h"
#include "packgen/scenery/strip.h"

using namespace packgen;

namespace {

constexpr u32 kWhite = 0xFFFFFF;

/// A picture painted from rows of characters: '.' is clear, any other the colour given for it.
Image drawn(const std::vector<std::string>& rows, const std::map<char, u32>& colours) {
    // The width comes from the first row, so rows must not be empty and no later row may be
    // shorter than the first. A character missing from the colour map makes at() throw, which ends
    // the test instead of painting a wrong colour.
    return make_grid<u32>(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), [&](int x, int y) {
        const char c = rows[y][x];
        return c == '.' ? 0 : tagged(colours.at(c));
    });
}

/// The rows of a picture as characters: '.' for clear, '#' for opaque.
std::vector<std::string> shape_of(const Image& picture) {
    std::vector<std::string> rows(picture.height, std::string(picture.width, '.'));
    picture.each([&](int x, int y) {
        // Only the tag decides: a backdrop pixel or an opaque black one counts as '#', whatever
        // its colour.
        if (picture.tag(x, y) != kEmptyTag) rows[y][x] = '#';
    });
    return rows;
}

Image solid(int width, int height, u32 rgb = kWhite) {
    return make_grid<u32>(width, height, [&](int, int) { return tagged(rgb); });
}

}  // namespace

// ---- The random generator.

TEST(SceneryRng, SeedZeroGivesItsKnownOutputsAndDraws) {
    SceneryRng outputs(0);
    EXPECT_EQ(outputs.next(), 0xA30FEBCFD9C2825Fu);
    EXPECT_EQ(outputs.next(), 0x4510BDF882D9D721u);
    // unit() uses the top 53 bits of one output: 0xA30FEBCFD9C2825F divided by 2^64 is about
    // 0.63696. A fresh generator is needed because the one above has already moved on.
    EXPECT_DOUBLE_EQ(SceneryRng(0).unit(), 0.6369616873214543);

    SceneryRng draws(0);
    std::vector<int> got;
    for (int i = 0; i < 10; ++i) got.push_back(draws.draw(0, 10));
    // Each output serves two draws, low half first, scaled by the span. The low half 0xD9C2825F is
    // 0.85 of 2^32 and gives 8, the high half 0xA30FEBCF is 0.64 and gives 6; the second output
    // then gives 5 and 2 in the same way.
    EXPECT_EQ(got, (std::vector{8, 6, 5, 2, 3, 0, 0, 0, 1, 8}));

    // The two seeds agree in their low 32 bits, so this fails if the seed is ever narrowed to 32
    // bits.
    EXPECT_NE(SceneryRng(0).next(), SceneryRng(u64{1} << 32).next());
}

TEST(SceneryRng, HalvesOfOneOutputServeTwoDrawsAndSurviveRealDraws) {
    // A second generator with the same seed supplies the raw outputs, from which the results of
    // the mixed calls below are computed.
    SceneryRng reference(7);
    const u64 first = reference.next(), second = reference.next();

    SceneryRng rng(7);
    EXPECT_EQ(rng.draw(5, 6), 5);  // a span of 1 draws nothing
    // Scaling a 32-bit half to a span of 2^20 keeps its upper 20 bits, hence the shift by 12. That
    // this is still the low half of the first output shows that the draw before it consumed
    // nothing.
    EXPECT_EQ(rng.draw(0, 1 << 20), static_cast<int>((first & 0xFFFFFFFF) >> 12));
    // A real draw takes a whole new output and must not touch the high half still waiting from the
    // first one.
    EXPECT_DOUBLE_EQ(rng.unit(), static_cast<double>(second >> 11) * 0x1p-53);
    // A span of exactly 2^32 still fits one half and returns it unscaled, so the waiting high half
    // of the first output appears here after the real draw.
    EXPECT_EQ(rng.draw(u64{0}, u64{1} << 32), first >> 32);
}

TEST(SceneryRng, RejectionsAndWholeOutputSpans) {
    // Over 3 × 2^30 the fourth value is rejected twice before one is taken.
    SceneryRng rng(0);
    std::vector<u64> got;
    for (int i = 0; i < 5; ++i) got.push_back(rng.draw(u64{0}, u64{3} << 30));
    // The first value is 0xD9C2825F × 3/4, rounded down. 2^32 is not a multiple of this span, so
    // some halves must be thrown away to keep the values equally likely; the fourth half,
    // 0x4510BDF8, is one of them, and would otherwise have given a value of its own.
    EXPECT_EQ(got, (std::vector<u64>{2740052423, 2051797211, 1646485848, 131984958, 242365461}));

    // Spans above 2^32, and the whole span 0, take whole outputs and keep the waiting half.
    SceneryRng wide(5);
    EXPECT_EQ(wide.draw(0, 10), 6);
    EXPECT_EQ(wide.draw(u64{0}, u64{1} << 40), 888340292869u);
    // This is served by the high half left over from the first draw, not by a fresh output,
    // although a wide draw came in between.
    EXPECT_EQ(wide.draw(0, 10), 8);
    // Equal bounds return the bound itself.
    EXPECT_EQ(wide.draw(u64{7}, u64{7}), 7u);
    EXPECT_EQ(wide.draw(0, 10), 6);
}

TEST(SceneryRng, SignedBoundsGiveSignedResults) {
    SceneryRng rng(3);
    std::set<int> seen;
    // The upper bound is exclusive, so -8 to 5 has 13 possible values, ending at 4. With 2000
    // draws from a fixed seed each of them turns up, and the result is the same on every run.
    for (int i = 0; i < 2000; ++i) seen.insert(rng.draw(-8, 5));
    EXPECT_EQ(*seen.begin(), -8);
    EXPECT_EQ(*seen.rbegin(), 4);
    EXPECT_EQ(seen.size(), 13u);
}

// ---- Levels and ramps.

TEST(SceneryLevels, SnapRampAndTint) {
    // 69.5 lies exactly between the levels 52 and 87, and the tie goes to the lower one. 230 is
    // just nearer to 206 than to 255, which gives 6. Values outside 0 to 255 end at the first or
    // last level.
    EXPECT_EQ(nearest_levels({69.5, 230, -4}), (Levels{1, 6, 0}));
    EXPECT_EQ(nearest_levels({300, 0, 255}), (Levels{7, 0, 7}));
    // Each step moves one channel by one level, with red, green and blue taking turns until they
    // arrive. Both ends are part of the path, so five steps give six entries.
    EXPECT_EQ(level_path({7, 7, 7}, {5, 5, 6}),
              (std::vector<Levels>{{7, 7, 7}, {6, 7, 7}, {6, 6, 7}, {6, 6, 6}, {5, 6, 6}, {5, 5, 6}}));
    // Equal ends still give one entry, so a caller has at least one colour to paint with.
    EXPECT_EQ(level_path({2, 2, 2}, {2, 2, 2}).size(), 1u);

    const Image source = drawn({"a."}, {{'a', 0x3C3C3C}});
    // Even a tint share of 0 snaps the colour to a level: 0x3C is 60, nearest to 52, which is
    // 0x34.
    EXPECT_EQ(tint_picture(source, {255, 0, 0}, 0).at(0, 0), tagged(0x343434));
    EXPECT_EQ(tint_picture(source, {255, 0, 0}, 1).at(0, 0), tagged(0xFF0000));
    // A clear pixel must stay clear even at full tint, or the tint would fill the space around a
    // shape.
    EXPECT_EQ(tint_picture(source, {255, 0, 0}, 1).at(1, 0), 0u);
}

// ---- Cuts, trims and layers.

TEST(SceneryPictures, CutsClearTheKeyColourOfTheWholeSource) {
    // Black is the most frequent colour, though the rectangle at the right holds none of it.
    const Image source = drawn({"kkkkbw", "kkkbbw"}, {{'k', 0x000000}, {'b', 0x0000FF}, {'w', kWhite}});
    // The right and bottom bounds are exclusive. Columns 2 to 4 read "kkb" and "kbb", and black
    // goes because it fills 7 of the 12 source pixels.
    EXPECT_EQ(shape_of(cut_picture(source, 2, 0, 5, 2)), (std::vector<std::string>{"..#", ".##"}));
    // A key colour given by the caller replaces the most frequent one, so now the black pixels
    // stay and the blue ones go.
    EXPECT_EQ(shape_of(cut_picture(source, 2, 0, 5, 2, 0x0000FF)), (std::vector<std::string>{"##.", "#.."}));
    // Counting inside the rectangle alone would make white the key and clear both pixels.
    EXPECT_EQ(shape_of(cut_picture(source, 5, 0, 6, 2)), (std::vector<std::string>{"#", "#"}));

    // A right bound beyond the source is pulled back to its width: columns 4 and 5 remain of 4 to
    // 99.
    const Image wide = cut_picture(source, 4, 0, 99, 1);
    EXPECT_EQ(wide.width, 2);
    // A right bound left of the left one gives an empty picture, not a negative width.
    EXPECT_EQ(cut_picture(source, 4, 0, 2, 2).width, 0);
}

TEST(SceneryPictures, APixelIsItsRedGreenBlueAndTagBytes) {
    Image picture(2, 1);
    picture.set(1, 0, kWhite, kBackdropTag);
    picture.cells[0] = tagged(0x010203, 0x90);
    std::array<u8, 8> bytes{};
    std::memcpy(bytes.data(), picture.cells.data(), bytes.size());
    // The byte order in memory matters to code that takes the cells as raw bytes: red, green,
    // blue, then tag. rgb() returns the same pixel as 0xRRGGBB, so the packed word and the colour
    // number must not be mixed up.
    EXPECT_EQ(bytes, (std::array<u8, 8>{1, 2, 3, 0x90, 255, 255, 255, 1}));
    EXPECT_EQ(std::tuple(picture.rgb(0, 0), picture.tag(0, 0), picture.rgb(1, 0)), std::tuple(0x010203u, 0x90, kWhite));
}

TEST(SceneryPictures, TrimKeepsAWhollyClearPicture) {
    const Image clear = blank_picture(5, 4);
    // There is no opaque pixel to bound the picture, so it comes back at full size instead of
    // shrinking to nothing.
    EXPECT_EQ(trim_picture(clear), clear);
    EXPECT_EQ(blank_picture(256, 160).cells, std::vector<packgen::Pixel>(256 * 160));
    EXPECT_EQ(shape_of(trim_picture(drawn({"....", ".a..", "..a.", "...."}, {{'a', kWhite}}))),
              (std::vector<std::string>{"#.", ".#"}));
}

TEST(SceneryPictures, LayerFactorsAreCapped) {
    const Layer near = make_layer(solid(2, 2), -16, 0.5, 0.3, 0);
    EXPECT_EQ(near.width, 2);
    EXPECT_EQ(near.row_offset, -16);
    EXPECT_DOUBLE_EQ(near.factor1, 0.9);
    EXPECT_DOUBLE_EQ(near.factor2, 0.75);
    // A layer flagged kLayerFixed gets 0 as its second factor here, although the layer above
    // without the flag gets 0.75.
    EXPECT_DOUBLE_EQ(make_layer(solid(2, 2), 0, 0.1, 0.3, kLayerFixed).factor2, 0);
}

TEST(SceneryPictures, OnlyTheFirstMissingCaptureIsNamed) {
    std::vector<std::pair<std::string, std::string>> asked;
    const Image kept = solid(1, 1);
    const FindPicture find = [&](const std::string& run, const std::string& name) -> const Image* {
        asked.emplace_back(run, name);
        // Only level 17 has a picture, so the two later requests fail in turn, and the error must
        // go on naming the first of them.
        return run == "l17" ? &kept : nullptr;
    };
    SceneryContext context{find};
    // The context hands on the very pointer that the lookup returned, so the picture's owner must
    // outlive its use.
    EXPECT_EQ(context.background(17, 1200), &kept);
    EXPECT_EQ(context.background(2, 960), nullptr);
    EXPECT_EQ(context.background(4, 1200), nullptr);
    EXPECT_EQ(context.error, "backdrops: no dump of level 2 frame 960");
    // Level 17 becomes the run "l17", and the frame is padded to five digits before the suffix.
    EXPECT_EQ(asked.front(), (std::pair<std::string, std::string>{"l17", "f01200_bg"}));
}

// ---- Gradients and skies.

TEST(SceneryGradients, TileBandsMeetInCheckerboards) {
    const Image tile = gradient_tile({0, 116, 206}, {0, 87, 172});
    const u32 first = 0x0074CE, second = 0x0057CE, third = 0x0057AC;
    // The path has three colours, which change at rows 21 and 42. These rows lie just outside the
    // two mixed rows at each change, so they must be of one colour right across.
    for (int y : {0, 20, 23, 41, 44, 63}) {
        const u32 expected = y < 21 ? first : y < 42 ? second : third;
        for (int x : {0, 1, 63}) EXPECT_EQ(tile.rgb(x, y), expected) << x << ", " << y;
    }
    // Where x + y is even the lower band's colour shows.
    EXPECT_EQ(tile.rgb(0, 21), first);
    EXPECT_EQ(tile.rgb(1, 21), second);
    EXPECT_EQ(tile.rgb(0, 22), second);
    EXPECT_EQ(tile.rgb(1, 22), first);
    EXPECT_EQ(tile.rgb(0, 42), third);
    EXPECT_EQ(tile.rgb(0, 43), second);
    EXPECT_EQ(tile.tag(5, 5), kPaintedTag);

    // Stops may lie above and below the picture. Blue runs only between 110 and 120, and that
    // whole range is nearest to 116, so there is no second band and no checkerboard.
    const Image flat = gradient_picture({{-10, 0, 0, 110}, {300, 0, 0, 120}}, 16, 4);
    EXPECT_TRUE(std::ranges::all_of(flat.cells, [](u32 pixel) { return pixel == tagged(0x000074); }));
}

TEST(SceneryGradients, DepthBandOfOneStepHasTwoBands) {
    const Image band = depth_band({0, 0, 116});
    EXPECT_EQ(band.width, 512);
    EXPECT_EQ(band.height, 56);
    EXPECT_EQ(band.rgb(300, 0), 0x000074u);
    // The given colour fills row 0 alone; from row 1 on the next darker level, 87 or 0x57, takes
    // over.
    for (int y : {1, 30, 55}) EXPECT_EQ(band.rgb(7, y), 0x000057u);
}

TEST(SceneryGradients, TheHorizonIsTheFirstStopThatReachesTheLastColour) {
    const Layer sky = sky_layer({0, 52, 206}, {0, 104, 255}, {180, 220, 255}, {180, 220, 255});
    EXPECT_EQ(sky.width, 8);
    EXPECT_EQ(sky.height, 224);
    EXPECT_EQ(sky.row_offset, -16);
    EXPECT_EQ(sky.flags, kLayerFixed);
    const u32 last = levels_rgb(nearest_levels({180, 220, 255}));
    // The last two stops are equal, so the final colour has to begin at the earlier of them and
    // not at the foot of the sky.
    for (int y = 116; y < 224; ++y) EXPECT_EQ(sky.rgb(3, y), last) << y;
    EXPECT_NE(sky.rgb(3, 115), last);
}

TEST(SceneryGradients, TheTopFixCarriesTheHighestBandToTheTop) {
    // Three levels of blue; the band of the middle one is 5 rows high and starts at row 30.
    const ColourStops stops{{0, 0, 0, 172}, {39, 0, 0, 255}, {224, 0, 0, 255}};
    const u32 low = 0x0000AC, middle = 0x0000CE, high = 0x0000FF;

    // With the fix the lowest blue is gone: the middle band replaces it up to row 0, and row 29,
    // otherwise mixed, is plain.
    const Image fixed = sky_column(stops, 1);
    for (int y : {0, 28, 29, 30, 34}) EXPECT_EQ(fixed.rgb(0, y), middle) << y;
    EXPECT_EQ(fixed.rgb(1, 29), middle);
    for (int y : {35, 38, 39, 223}) EXPECT_EQ(fixed.rgb(0, y), high) << y;

    // The fixed column has to be made before this line, because from here on sky_column leaves the
    // top as it is.
    const base::SwitchOverride old{"VO_SKY_TOP_OLD"};
    const Image unfixed = sky_column(stops, 1);
    EXPECT_EQ(unfixed.rgb(0, 28), low);
    EXPECT_EQ(unfixed.rgb(0, 29), low);
    EXPECT_EQ(unfixed.rgb(1, 29), middle);
    EXPECT_EQ(unfixed.rgb(0, 30), middle);
    EXPECT_EQ(unfixed.rgb(1, 30), low);
    // With the switch on, asking for the fix makes no difference: the result equals that of a call
    // without it.
    EXPECT_EQ(unfixed, sky_column(stops, 0));
}

// ---- Strips.

TEST(SceneryStrip, PiecesStandOnTheBottomAndLeaveTheSeamClear) {
    const Image piece = solid(7, 3);
    for (u64 seed = 0; seed < 40; ++seed) {
        const Image strip = make_strip({piece, solid(4, 5)}, 100, 6, seed, 3, 30, 0);
        EXPECT_NE(strip.tag(0, 5), kEmptyTag) << "the first piece starts at 0";
        // The tallest piece has 5 rows and the strip 6, so standing on the bottom leaves row 0
        // clear.
        EXPECT_EQ(strip.tag(0, 0), kEmptyTag);
        // The smallest gap is 3. The first piece stands at column 0, so when the strip repeats,
        // the last three columns are the gap before it.
        for (int x = 97; x < 100; ++x) EXPECT_EQ(strip.tag(x, 5), kEmptyTag) << "seed " << seed << " column " << x;
    }
}

TEST(SceneryStrip, APieceThatCannotKeepTheSeamClearIsDropped) {
    // One piece 7 wide and gaps of exactly 3 draw nothing, so each strip is known column by column.
    const auto row_of = [](int width) {
        const Image strip = make_strip({solid(7, 1)}, width, 1, 0, 3, 3, 0);
        return shape_of(strip).front();
    };
    EXPECT_EQ(row_of(20), "#######...#######...") << "the second piece ends 3 before the edge";
    // To leave 3 clear columns a piece 7 wide must start at 19 - 3 - 7 = 9 at the latest. The
    // first piece ends at column 7, so the gap would be 2, below the smallest allowed.
    EXPECT_EQ(row_of(19), "#######............") << "pulled back to 9 it would come 2 from the first";
    EXPECT_EQ(row_of(8), "#######.") << "the first piece is never moved";
}

TEST(SceneryStrip, WithTheOldSeamTheLastPieceRunsOverTheStart) {
    const base::SwitchOverride old{"VO_STRIP_SEAM_OLD"};
    int overrun = 0;
    // Column 99 is the last one and row 2 the bottom one; a painted pixel there means that a piece
    // reached the edge. Not every seed does this, so the test asks only for one among forty.
    for (u64 seed = 0; seed < 40; ++seed) overrun += make_strip({solid(7, 3)}, 100, 3, seed, 3, 30, 0).tag(99, 2) != 0;
    EXPECT_GT(overrun, 0);
}

TEST(SceneryStrip, OverlappingGapsAndNarrowPiecesEnd) {
    // Gaps below 0 drive x below the start of the strip, and pieces of no width never take it to the end.
    for (u64 seed = 0; seed < 8; ++seed) {
        const Image strip = make_strip({solid(1, 1), solid(2, 1)}, 64, 1, seed, -10, 6, 0);
        EXPECT_GT(std::ranges::count_if(strip.cells, is_painted), 0);
        const Image empty = make_strip({Image(0, 0)}, 64, 1, seed, -8, 4, 0);
        EXPECT_EQ(std::ranges::count_if(empty.cells, is_painted), 0);
    }
}

TEST(SceneryStrip, APieceSinksByUpToItsShare) {
    std::set<int> shown;
    for (u64 seed = 0; seed < 60; ++seed) {
        // The strip is one column wide, so the number of painted pixels is the visible height of
        // the piece.
        const Image strip = make_strip({solid(1, 10)}, 1, 10, seed, 0, 0, 0.45);
        const int rows = static_cast<int>(std::ranges::count_if(strip.cells, is_painted));
        EXPECT_TRUE(strip.tag(0, 9) != kEmptyTag) << "it stands on the bottom row";
        shown.insert(rows);
    }
    // A share of 0.45 of 10 rows allows sinking by 0 to 4 whole rows, which leaves 10 down to 6 in
    // view. Sixty seeds are enough to meet each of the five.
    EXPECT_EQ(shown, (std::set{6, 7, 8, 9, 10}));
}

// ---- Restyling.

TEST(SceneryRestyle, HalvingTakesTheCommonestThenTheDarkerSample) {
    const std::vector<std::string> blocks{"w.w.w.w.", ".r.r.r.r", "w.w.w.w.", ".r.r.r.r",
                                          "w.w.w.w.", ".r.r.r.r", "w.w.w.w.", ".r.r.r.r"};
    // Each 2 × 2 block holds one white, one red and two clear samples. Clear ones do not outvote
    // the others, white and red tie at one each, and the darker red wins.
    const Image halved = restyle_picture(drawn(blocks, {{'w', kWhite}, {'r', 0xFF0000}}), {}, true, 0);
    ASSERT_EQ(halved.width, 4);
    ASSERT_EQ(halved.height, 4);
    EXPECT_TRUE(std::ranges::all_of(halved.cells, [](u32 pixel) { return pixel == tagged(0xFF0000); }));

    // Two whites that differ in their tags alone: the one that the order of slots gives first stays.
    Image tags = drawn(blocks, {{'w', kWhite}, {'r', kWhite}});
    tags.each([&](int x, int y) {
        if (blocks[y][x] == 'r') tags.set(x, y, kWhite, kBackdropTag);
    });
    EXPECT_TRUE(std::ranges::all_of(restyle_picture(tags, {}, true, 0).cells,
                                    [](u32 pixel) { return pixel == tagged(kWhite, kBackdropTag); }));

    // A width of 1 halves to 0, so the result has no cells, and the later steps must cope with
    // that.
    EXPECT_EQ(restyle_picture(drawn({"a", "a", "a", "a"}, {{'a', kWhite}}), {}, true, 0).cells.size(), 0u);
}

TEST(SceneryRestyle, SpecksGoAndOnlyTheLargestShapeStays) {
    // Pixels touching only at corners count as one group when specks are sought, and a group of
    // three is still a speck. Shapes, by contrast, join only through their sides.
    EXPECT_EQ(shape_of(restyle_picture(drawn({"a..", ".a.", "..a"}, {{'a', kWhite}}), {}, false, 0)),
              (std::vector<std::string>{"...", "...", "..."}));
    // Four diagonal pixels are no speck, but each is a shape of its own: the first stays, doubled to its right.
    EXPECT_EQ(shape_of(restyle_picture(drawn({"a...", ".a..", "..a.", "...a"}, {{'a', kWhite}}), {}, false, 0)),
              (std::vector<std::string>{"##..", "....", "....", "...."}));
}

TEST(SceneryRestyle, ShortHolesInAColumnAreFilledFromAbove) {
    // The white columns tie the red pixels into one shape; standing alone, they would be removed
    // as specks. The gaps between the red ones are rows 11 to 13, which get filled, and rows 15 to
    // 19, which do not.
    std::vector<std::string> rows(21, "w.w");
    rows[10] = "wrw";
    rows[14] = "wrw";
    rows[20] = "wrw";
    const Image filled = restyle_picture(drawn(rows, {{'w', kWhite}, {'r', 0xFF0000}}), {}, false, 0);
    for (int y = 10; y <= 14; ++y) EXPECT_EQ(filled.at(1, y), tagged(0xFF0000)) << y;
    for (int y = 15; y <= 19; ++y) EXPECT_EQ(filled.at(1, y), 0u) << "a gap of five rows stays, row " << y;
}

TEST(SceneryRestyle, DarkPixelsTakeTheShapesBrightColourBeforeTheTint) {
    const Image flat = restyle_picture(drawn({"wwk", "wkk"}, {{'w', kWhite}, {'k', 0x202020}}), {}, false, 0);
    EXPECT_TRUE(std::ranges::all_of(flat.cells, [](u32 pixel) { return pixel == tagged(kWhite); }));
    const Image tinted = restyle_picture(drawn({"wwk", "wkk"}, {{'w', kWhite}, {'k', 0x202020}}), {0, 0, 0}, false, 1);
    // tagged(0) is opaque black, which differs from the 0 of a clear cell. The full tint must
    // change the colour and keep the pixels painted.
    EXPECT_TRUE(std::ranges::all_of(tinted.cells, [](u32 pixel) { return pixel == tagged(0); }));
}

// ---- Pictures drawn from numbers.

TEST(SceneryProcedural, BrickCoursesAreHalfABrickApart) {
    const Image wall = brick_wall({{3, 3, 3}});
    ASSERT_EQ(wall.width, 1024);
    ASSERT_EQ(wall.height, 224);
    // Bricks are 16 wide and courses 8 high. Rows 0 to 7 have their joints at x = 7, 23 and so on,
    // rows 8 to 15 at x = 15, 31 and so on; row 15 is the joint below the second course.
    for (int x : {7, 23, 39}) EXPECT_EQ(wall.rgb(x, 3), 0u) << x;
    for (int x : {15, 31, 47}) EXPECT_EQ(wall.rgb(x, 11), 0u) << x;
    EXPECT_NE(wall.rgb(15, 3), 0u);
    for (int x : {0, 300, 1023}) EXPECT_EQ(wall.rgb(x, 15), 0u) << x;
    // The last face column and row before a joint are one level darker than the brick, here 2
    // instead of 3.
    EXPECT_EQ(wall.rgb(6, 2), levels_rgb({2, 2, 2})) << "shadow";
    EXPECT_EQ(wall.rgb(2, 6), levels_rgb({2, 2, 2})) << "shadow";
    // With one colour there are no odd bricks: every face row is lit, every other row plain.
    for (int x = 0; x < 1024; x += 16) {
        EXPECT_EQ(wall.rgb(x + 9, 64), levels_rgb({4, 4, 4}));
        EXPECT_EQ(wall.rgb(x + 9, 66), levels_rgb({3, 3, 3}));
    }
}

TEST(SceneryProcedural, OddBricksAreOnlyInTheLaterCourses) {
    // With two colours the second starts at row 112. Bricks (5, 2), (6, 14) and (5, 15) have hashes divisible by 9,
    // brick (7, 14) has not; the first of them lies in a course of the first colour and is therefore ordinary.
    const Levels first{3, 3, 3}, second{4, 2, 0};
    const Image wall = brick_wall({first, second});
    struct Case {
        int x, y;
        Levels levels;
    };
    // In even courses brick n covers x from 16n + 8, in odd ones from 16n, so x = 110 in row 112
    // is brick (6, 14). An odd brick is one level darker: {4, 2, 0} in its lit first row and {3,
    // 1, 0} below, where the ordinary brick beside it has {5, 3, 0} and {4, 2, 0}. A channel at
    // level 0 stays there.
    for (const Case& c :
         {Case{93, 16, {4, 4, 4}}, Case{121, 106, first}, Case{110, 112, second}, Case{110, 114, {3, 1, 0}},
          Case{126, 112, {5, 3, 0}}, Case{126, 114, second}, Case{85, 120, second}, Case{85, 122, {3, 1, 0}}}) {
        EXPECT_EQ(wall.rgb(c.x, c.y), levels_rgb(c.levels)) << c.x << ", " << c.y;
    }
}

TEST(SceneryProcedural, TheMoonIsACrescent) {
    const Image moon = crescent_moon();
    EXPECT_EQ(moon.width, 320);
    EXPECT_EQ(moon.height, 64);
    // Row 30 goes from lit to clear within ten columns, which is the bite that makes the disc a
    // crescent.
    EXPECT_EQ(moon.at(150, 30), 0u);
    EXPECT_EQ(moon.at(140, 30), tagged(0xFFFFCE));
    EXPECT_EQ(moon.at(147, 19), tagged(0xCECE74));
    EXPECT_EQ(moon.at(10, 10), 0u);
}

TEST(SceneryProcedural, TheSilhouetteHangsUnderADarkRedBand) {
    // The figure is 3 × 2 with its lower row one pixel wide, which the restyling doubles: rows "###" and "##.".
    const FindPicture none = [](const std::string&, const std::string&) -> const Image* { return nullptr; };
    SceneryContext context{none};
    // The figure is set directly and the lookup finds nothing, so the result must come from this
    // picture alone. Its clear border has to be trimmed, or the repeats below would not be 3
    // apart.
    context.level7_top = drawn({".....", ".###.", ".#...", "....."}, {{'#', kWhite}});
    const Image hanging = hanging_silhouette(context);
    ASSERT_EQ(hanging.width, 256);
    // The height is 64 rows of band plus the 2 rows of the figure.
    ASSERT_EQ(hanging.height, 66);
    // Row y takes entry y / 65 × 5 of the table, which the levels turn into three colours.
    for (const auto& [y, rgb] : {std::pair{0, 0x570000u}, {37, 0x570000u}, {40, 0x743400u}, {52, 0x903400u}}) {
        for (int x : {0, 131, 255}) EXPECT_EQ(hanging.at(x, y), tagged(rgb)) << x << ", " << y;
    }
    for (int x = 0; x < 256; ++x) {
        EXPECT_EQ(hanging.at(x, 64), tagged(0x903400)) << x;
        // The figure repeats every 3 columns, so its clear third column recurs at x = 2, 5, 8. As
        // 256 is no multiple of 3, the last copy is cut after its first column.
        EXPECT_EQ(hanging.at(x, 65), x % 3 == 2 ? 0u : tagged(0x903400)) << x;
    }
}

TEST(SceneryProcedural, TaperFollowsItsSeed) {
    const Image column = solid(32, 160);
    EXPECT_EQ(taper_picture(column, 0), taper_picture(column, 0));
    EXPECT_NE(taper_picture(column, 0), taper_picture(column, 1));
    const Image tapered = taper_picture(column, 0);
    // Cells are stored row by row, so the first 32 are the top row, worn down to 4 pixels at most,
    // and the last 32 are the bottom row, which must stay whole.
    EXPECT_LE(std::ranges::count_if(std::span(tapered.cells).first(32), is_painted), 4);
    EXPECT_EQ(std::ranges::count_if(std::span(tapered.cells).last(32), is_painted), 32);
    // A picture without rows comes back unchanged.
    EXPECT_EQ(taper_picture(Image(5, 0), 0), Image(5, 0));
}

TEST(SceneryProcedural, BrightRunsAreLitAtTheTopAndDarkAtTheFoot) {
    Layer layer;
    // Assigning through the Image base replaces only the picture and leaves the layer's own fields
    // alone.
    static_cast<Image&>(layer) = drawn({"wwwwk", ".www.", "..ww.", "...w."}, {{'w', kWhite}, {'k', 0x808080}});
    layer.row_offset = 9;
    const Layer violet = bright_recolour(layer, {0, 0, 0});
    const u32 top = 0x745774, middle = 0x573474, foot = 0x340074, dull = 0x000034;
    // The first pixel of a run gets the top colour and the last two the foot colour; the middle
    // colour appears only from a length of 4. The top goes first: in a run of 2 or less it takes a
    // row that the foot would also claim.
    const std::vector<std::vector<u32>> columns{{top}, {top, foot}, {top, foot, foot}, {top, middle, foot, foot}};
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < std::ssize(columns[x]); ++y) EXPECT_EQ(violet.rgb(x, y), columns[x][y]) << x << ", " << y;
    }
    // The grey pixel is not bright enough to belong to a run and gets the single dull colour.
    EXPECT_EQ(violet.rgb(4, 0), dull);
    EXPECT_EQ(violet.at(0, 1), 0u);
    EXPECT_EQ(violet.row_offset, 9);
}
