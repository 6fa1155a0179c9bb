/*
 * Checks the painting of the backdrops from captures, from the cut pieces up to the whole list.
 * SceneryContext gets its pictures through a finder, gather_cutouts fills its pieces, and the
 * layer painters draw from them. add_backdrop then finishes a stack of layers, with clouds, haze
 * and the removal of stray pixels, and appends it to the output. paint_scenery runs all of this
 * and returns false with an error text when a capture it needs is absent. Tests of single steps
 * often use a finder that finds nothing and set the pieces by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "packgen/colour.h"
#include "packgen/scenery/assemble.h"
#include "packgen/scenery/catalogue.h"
#include "packgen/scenery/mound.h"
#include "packgen/scenery/strip_layers.h"
#include "packgen/scenery/tablet_wall.h"
#include "render/art_pack_format.h"
#include "render/colour.h"
#include "scenery_fixtures.h"

using namespace packgen;

namespace {

// The sky colour of the fixture, so pixels set to it count as background and not as part of a
// piece.
constexpr u32 kSky = 0x0000FF;

// Returns whatever was made, even after a failure, so that tests can count the backdrops finished
// before it. Success and an empty error text must go together, which is checked on each call.
std::vector<Backdrop> painted(const test::SceneryCaptures& captures, std::string* error = nullptr) {
    std::vector<Backdrop> out;
    std::string text;
    const bool ok = paint_scenery(captures.finder(), out, text);
    if (error) *error = text;
    EXPECT_EQ(ok, text.empty()) << text;
    return out;
}

// A picture without cells gives false, the same as one that is wholly clear.
bool any_opaque_pixel(const Image& picture) { return std::ranges::any_of(picture.cells, is_painted); }

/// What the pack's reader takes: a few layers, each with pixels and not too large.
void expect_loadable(const std::vector<Backdrop>& backdrops) {
    namespace format = render::pack_format;
    for (const Backdrop& backdrop : backdrops) {
        EXPECT_LE(backdrop.layers.size(), format::kMaxLayers);
        for (const Layer& layer : backdrop.layers) {
            EXPECT_TRUE(layer.width >= 1 && layer.width <= format::kMaxLayerWidth)
                << backdrop.id << "/" << backdrop.variant;
            EXPECT_TRUE(layer.height >= 1 && layer.height <= format::kMaxLayerHeight)
                << backdrop.id << "/" << backdrop.variant;
            // Widened before the product, so that it is worked out in std::size_t and not in int.
            EXPECT_EQ(layer.cells.size(), static_cast<std::size_t>(layer.width) * layer.height);
        }
    }
}

// The order of the members matters: the finder points into captures and the context is built from
// the finder, and members are initialised in the order of their declaration. A copy would still
// look into the captures of the first object.
struct Scenery {
    test::SceneryCaptures captures;
    FindPicture finder = captures.finder();
    SceneryContext context{finder};
};

Layer layer_of(const Image& picture, int flags = 0) {
    Layer layer;
    // Assigns only the Image part, that is the size and the cells; the offsets and factors keep
    // their defaults.
    static_cast<Image&>(layer) = picture;
    layer.flags = flags;
    return layer;
}

}  // namespace

// ---- The pieces cut from the captures.

TEST(SceneryCutouts, ReddishPixelsTakeTheirCommonestValue) {
    test::SceneryCaptures captures;
    Image& level2 = captures.pictures["l2/f00960_bg"];
    // Six pixels of each red make a tie, which goes to 0xB41E1E. The piece starts at (32, 108) in
    // the capture, so the pixel at (40, 110) is read back at (8, 2).
    for (int i = 0; i < 6; ++i) {
        level2.set(40 + i, 110, 0xC82828);
        level2.set(40 + i, 111, 0xB41E1E);
    }
    // Green equals red here, so the pixel does not count as reddish and must keep its value.
    level2.set(50, 110, 0xC8C832);
    const FindPicture find = captures.finder();
    SceneryContext context{find};
    ASSERT_TRUE(context.gather_cutouts());
    const Image& piece = context.level2_pieces[0];
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(piece.rgb(8 + i, 2), 0xB41E1Eu);
        EXPECT_EQ(piece.rgb(8 + i, 3), 0xB41E1Eu);
    }
    EXPECT_EQ(piece.rgb(18, 2), 0xC8C832u) << "green not below red";
    // This is pixel (145, 134) of the capture, in the middle of the second hill.
    EXPECT_EQ(context.level2_pieces[1].at(33, 26), tagged(0x55AA55)) << "a piece without reds";
}

TEST(SceneryCutouts, OnlyBrightPureGreensMakeTheLevel3Piece) {
    test::SceneryCaptures captures;
    Image& level3 = captures.pictures["l3/f01200_bg"];
    level3.each([&](int x, int y) { level3.set(x, y, kSky); });
    // One pixel passes and three just fail: a green of 0xAA is bright enough and 0xA9 is not, and
    // a red or blue of 1 already spoils a pure green. The piece is then trimmed to the single
    // pixel left.
    level3.set(180, 130, 0x00AA00);
    level3.set(181, 130, 0x00A900);
    level3.set(182, 130, 0x01FF00);
    level3.set(183, 130, 0x00FF01);
    const FindPicture find = captures.finder();
    SceneryContext context{find};
    ASSERT_TRUE(context.gather_cutouts());
    ASSERT_EQ(context.level3_pieces.size(), 1u);
    EXPECT_EQ(context.level3_pieces[0], Image(make_grid<u32>(1, 1, [](int, int) { return tagged(0x00AA00); })));

    // Now no pixel qualifies. A second context has to cut again, as the pieces of the first were
    // made before this change; the finder sees the new picture by itself.
    level3.set(180, 130, kSky);
    SceneryContext nothing{find};
    ASSERT_TRUE(nothing.gather_cutouts());
    EXPECT_EQ(nothing.level3_pieces[0], Image(26, 49)) << "a clear piece is not trimmed";
}

TEST(SceneryCutouts, TheLevel8BlockIsDomedAndEdited) {
    test::SceneryCaptures captures;
    Image& level8 = captures.pictures["l8/f01200_bg"];
    // Fills the whole place of the block, 107 × 160 from column 33, so that every clear pixel in
    // the result comes from the cutting and not from the drawing.
    level8.each([&](int x, int y) { level8.set(x, y, x >= 33 && x < 140 && y < 160 ? 0x55AA55 : kSky); });
    level8.set(10, 200, kSky);
    const FindPicture find = captures.finder();
    SceneryContext context{find};
    ASSERT_TRUE(context.gather_cutouts());
    const Image& block = context.level8_block;
    ASSERT_EQ(block.width, 107);
    ASSERT_EQ(block.height, 160);
    // Gives the first and last opaque column of a row; gaps between them do not show. The row must
    // hold at least one opaque pixel, because front and back of an empty vector are undefined.
    const auto opaque_columns = [&](const Image& picture, int row) {
        std::vector<int> columns;
        for (int x = 0; x < picture.width; ++x) {
            if (picture.tag(x, row) != kEmptyTag) columns.push_back(x);
        }
        return std::pair{columns.front(), columns.back()};
    };
    // The dome is even on both sides: row 0 loses 15 columns left and right, row 10 loses 8, and
    // by row 26 the block has its full width of 107.
    EXPECT_EQ(opaque_columns(block, 0), (std::pair{15, 91}));
    EXPECT_EQ(opaque_columns(block, 10), (std::pair{8, 98}));
    EXPECT_EQ(opaque_columns(block, 26), (std::pair{0, 106}));
    EXPECT_EQ(opaque_columns(context.level8_edited, 40), (std::pair{47, 62}));
    EXPECT_EQ(opaque_columns(context.level8_edited, 150), (std::pair{31, 78}));
    EXPECT_EQ(opaque_columns(context.level8_edited, 120), (std::pair{0, 62}));

    // The right of rows 48 to 63 is mirrored into rows 80 to 95.
    level8.each([&](int x, int y) { level8.set(x, y, kSky); });
    // A single pixel at (63, 50) of the block. It lands 32 rows lower, in row 82, and mirrored at
    // column 46; only the edited picture has it, the plain block stays clear there.
    level8.set(33 + 63, 50, 0x55AA55);
    SceneryContext mirrored{find};
    ASSERT_TRUE(mirrored.gather_cutouts());
    EXPECT_EQ(mirrored.level8_edited.at(46, 82), tagged(0x55AA55));
    EXPECT_EQ(mirrored.level8_block.at(46, 82), 0u);
}

TEST(SceneryCutouts, AMissingCaptureLeavesClearPiecesAndNamesTheFirst) {
    test::SceneryCaptures captures;
    // Level 12 is removed first, yet the error names level 4: what counts is the order in which
    // the captures are gathered, and a later failure does not overwrite the first.
    captures.remove("l12", "f01200_bg");
    captures.remove("l4", "f01200_bg");
    const FindPicture find = captures.finder();
    SceneryContext context{find};
    EXPECT_FALSE(context.gather_cutouts());
    EXPECT_EQ(context.error, "backdrops: no dump of level 4 frame 1200");
    ASSERT_EQ(context.level4_pieces.size(), 2u);
    // A clear piece keeps the size of its place, so code that uses the pieces still finds as many
    // as it expects. Gathering also goes on after the failure, as the level 6 piece below shows.
    EXPECT_EQ(context.level4_pieces[0], Image(18, 74));
    EXPECT_EQ(context.level4_pieces[1], Image(20, 58));
    EXPECT_EQ(context.level4_second, std::vector{Image(20, 58)});
    EXPECT_TRUE(any_opaque_pixel(context.level6_pieces[0])) << "the others are cut as ever";
}

// ---- Clouds and the finishing of a backdrop.

TEST(SceneryClouds, EachLayerIsSmallerLowerAndSlower) {
    const FindPicture none = [](const std::string&, const std::string&) -> const Image* { return nullptr; };
    SceneryContext context{none};
    context.clouds = {Image(make_grid<u32>(30, 20, [](int, int) { return tagged(0xFFFFFF); }))};
    const CloudColours white{{255, 255, 255}, {220, 235, 255}, {150, 190, 240}};

    // Starts with one layer in the vector to show that the painter replaces its content: four
    // layers come out, not five.
    std::vector<Layer> layers{Layer{}};
    paint_cloud_layers(layers, context, 0, white, {150, 205, 255}, 4, nullptr, false);
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0].row_offset, 4);
    EXPECT_EQ(layers[1].row_offset, 55);  // 4 + 122 × 0.36 + 34 / 5
    // The first layer would get 0.55 × 2.5 = 1.375 and is capped at 0.9. The next ones are below
    // the cap and shrink by 0.6 each: 0.825, then 0.495.
    EXPECT_DOUBLE_EQ(layers[0].factor1, 0.9);
    EXPECT_DOUBLE_EQ(layers[1].factor1, 0.825);
    EXPECT_DOUBLE_EQ(layers[2].factor1, 0.495);
    EXPECT_DOUBLE_EQ(layers[0].factor2, 0.34375);
    EXPECT_DOUBLE_EQ(layers[1].extra1, 0.03);
    for (const Layer& layer : layers) {
        EXPECT_EQ(layer.width, 512);
        EXPECT_EQ(layer.flags, 0);
        EXPECT_TRUE(any_opaque_pixel(layer));
        // A cloud pixel is either fully painted or exactly 0; there are no half-clear edges.
        EXPECT_TRUE(std::ranges::all_of(layer.cells, [](u32 pixel) { return pixel == 0 || is_painted(pixel); }));
    }
    EXPECT_GT(layers[0].height, layers[3].height);

    std::vector<Layer> dense;
    paint_cloud_layers(dense, context, 10, white, {150, 205, 255}, 6, nullptr, true);
    ASSERT_EQ(dense.size(), 6u);
    EXPECT_EQ(dense[1].row_offset, 23);  // 4 + 0.55 × 34
    // The factors and the drift come from 0.6 to the power of the layer number, the exact power rounded once; a
    // power built by repeated products is off in its last bit from the fourth layer on.
    // 0.6 to the powers 0 to 5, each the exact power of the double 0.6 rounded once, worked out in exact fractions
    // (a library's pow may be off in its last bit too).
    constexpr std::array<double, 6> kNearness{0x1p+0,
                                              0x1.3333333333333p-1,
                                              0x1.70a3d70a3d70ap-2,
                                              0x1.ba5e353f7ced8p-3,
                                              0x1.096bb98c7e282p-3,
                                              0x1.3e81450efdc9bp-4};
    for (int m = 0; m < 6; ++m) {
        const double nearness = kNearness[m];
        // EXPECT_EQ on purpose, as EXPECT_DOUBLE_EQ would accept a few last bits of difference.
        // For the same reason the products are written in a fixed order of steps: regrouping them
        // can change the rounding.
        EXPECT_EQ(dense[m].extra1, nearness * 0.05) << m;
        EXPECT_EQ(dense[m].factor1, std::min(nearness * 0.55 * 2.5, 0.9)) << m;
        EXPECT_EQ(dense[m].factor2, std::min(0.25 * (nearness * 0.55) * 2.5, 0.9)) << m;
    }
}

TEST(SceneryClouds, TheHazeShareIsTakenOfTheLayerNumberFirst) {
    // Of six dense layers the fourth fades by 0.35 × 3 / 5 + 0.1, which is 0.30999999999999994. Toward black, a
    // channel of 228.98550724637684 then lands just above 158, half-way between 144 and 172; with 0.31 it would land
    // on 158 itself and take the lower level.
    const FindPicture none = [](const std::string&, const std::string&) -> const Image* { return nullptr; };
    SceneryContext context{none};
    context.clouds = {Image(make_grid<u32>(30, 20, [](int, int) { return tagged(0xFFFFFF); }))};
    constexpr double kGrey = 228.98550724637684;
    // All three cloud tones are the same grey, so the haze alone decides the result and a layer
    // must hold a single colour.
    const CloudColours grey{{kGrey, kGrey, kGrey}, {kGrey, kGrey, kGrey}, {kGrey, kGrey, kGrey}};

    std::vector<Layer> layers;
    paint_cloud_layers(layers, context, 10, grey, {0, 0, 0}, 6, nullptr, true);
    ASSERT_EQ(layers.size(), 6u);
    std::set<u32> colours;
    for (const u32 pixel : layers[3].cells) {
        if (is_painted(pixel)) colours.insert(rgb_of(pixel));
    }
    EXPECT_EQ(colours, std::set<u32>{0xACACAC});
}

TEST(SceneryClouds, TheNearestLayerFadesTowardTheSkyUnderIt) {
    // The first layer samples the sky at row 4 + 16 + 10 × 1.5 = 35, or at the last row of a shorter sky, and moves
    // white 0.35 of the way toward it: blue there gives (165.75, 165.75, 255), on the levels 0xACACFF.
    const FindPicture none = [](const std::string&, const std::string&) -> const Image* { return nullptr; };
    SceneryContext context{none};
    context.clouds = {Image(make_grid<u32>(30, 20, [](int, int) { return tagged(0xFFFFFF); }))};
    const CloudColours white{{255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
    // The sky is blue in one row and black in all others. A sample from a wrong row would pull
    // white toward black and give 0xACACAC, without the full blue channel.
    const auto sky_blue_at = [](int height, int row) {
        return Image(make_grid<u32>(8, height, [&](int, int y) { return tagged(y == row ? 0x0000FF : 0); }));
    };
    // The tall sky has row 35. The sky of 10 rows does not, so its last row, 9, must be used.
    for (const auto& [height, row] : {std::pair{224, 35}, {10, 9}}) {
        const Image sky = sky_blue_at(height, row);
        std::vector<Layer> layers;
        paint_cloud_layers(layers, context, 0, white, {0, 0, 0}, 4, &sky, false);
        std::set<u32> colours;
        for (const u32 pixel : layers[0].cells) {
            if (is_painted(pixel)) colours.insert(rgb_of(pixel));
        }
        EXPECT_EQ(colours, std::set<u32>{0xACACFF}) << height;
    }
}

TEST(SceneryClouds, WithoutTheGamesCloudsTheShapesCropToNothingAndTheSkyKeepsNoCloudLayer) {
    // No cloud to take the size from: every puff has radius 0 and no cell is covered, so each shape crops to no row
    // and no column, and the strip of ten such shapes is 0 rows high. The backdrop holds no layer without pixels.
    const FindPicture none = [](const std::string&, const std::string&) -> const Image* { return nullptr; };
    const SceneryContext context{none};
    const CloudColours white{{255, 255, 255}, {220, 235, 255}, {150, 190, 240}};
    std::vector<Layer> layers;
    paint_cloud_layers(layers, context, 0, white, {150, 205, 255}, 4, nullptr, false);
    ASSERT_EQ(layers.size(), 4u);
    for (const Layer& layer : layers) {
        // The strip keeps its width even with no rows, so a test of the width alone would not
        // notice an empty layer.
        EXPECT_EQ(layer.width, 512);
        EXPECT_EQ(layer.height, 0);
    }

    std::vector<Backdrop> out;
    const SceneryHandover handover{context, {{0, white}}, {}, {150, 205, 255}, out};
    const Layer sky = make_layer(Image(make_grid<u32>(8, 224, [](int, int) { return tagged(0x0057FF); })), 0, 0, 0, 0);
    // Variant 5 of id 48 would get cloud layers between the sky and the rest. Here they have no
    // rows, so each is dropped and only the sky is left.
    add_backdrop(handover, {.id = 48, .variant = 5}, {sky});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].layers.size(), 1u) << "the sky alone";
}

TEST(SceneryAssembly, OpenSkiesGetCloudsBetweenTheSkyAndTheRest) {
    Scenery s;
    ASSERT_TRUE(s.context.gather_cutouts());
    std::vector<Backdrop> out;
    // The only entry is for 0, yet the variants 5 and 10 below still get their clouds: 0 serves
    // variants without colours of their own.
    const std::map<int, CloudColours> clouds{{0, {{255, 255, 255}, {220, 235, 255}, {150, 190, 240}}}};
    const std::map<int, Colour> far;
    const SceneryHandover handover{s.context, clouds, far, {150, 205, 255}, out};
    const Layer sky =
        make_layer(Image(make_grid<u32>(8, 224, [](int, int) { return tagged(0x0057FF); })), -16, 0, 0, kLayerFixed);
    const Layer front = layer_of(Image(make_grid<u32>(4, 4, [](int, int) { return tagged(0x575757); })), 8);

    struct Case {
        int id, variant, flag;
        std::size_t layers;
    };
    // Two layers go in, and the surplus is clouds: four for variant 5, six for the dense variant
    // 10 and a single band for variant 1. Variant 7 with its flag, variant 32 and the id 37 get
    // none.
    for (const Case& c : {Case{48, 5, 0, 6}, Case{48, 10, 0, 8}, Case{48, 1, 0, 3}, Case{48, 7, 1, 2},
                          Case{48, 32, 0, 2}, Case{37, 5, 0, 2}}) {
        add_backdrop(handover, {c.id, c.variant, {}, 0, 0, 0, 0, {230, 200, 230}, {}, c.flag, 1}, {sky, front});
        const Backdrop& made = out.back();
        ASSERT_EQ(made.layers.size(), c.layers) << c.id << "/" << c.variant;
        // The sky must stay first and the front layer, known by its flags of 8, last. Clouds may
        // only come between them, or they would hide the front or lie behind the sky.
        EXPECT_EQ(static_cast<const Image&>(made.layers.front()), sky);
        EXPECT_EQ(made.layers.back().flags, 8);
        // Given as {230, 200, 230}: 230 is 24 from 206 and 25 from 255, so it goes down to 206,
        // and so does 200 go up to it.
        EXPECT_EQ(made.b_colour1, 0xCECECEu);
        EXPECT_EQ(made.flag, c.flag != 0);
    }
    // The third case, variant 1, has this one wide band in place of the usual cloud layers.
    const Layer& band = out[2].layers[1];
    EXPECT_EQ(band.width, 640);
    EXPECT_EQ(band.height, 192);
    EXPECT_EQ(band.row_offset, 0);
    EXPECT_EQ(band.flags, 2);
    EXPECT_DOUBLE_EQ(band.factor1, 0.5);
    EXPECT_DOUBLE_EQ(band.extra1, 0.06);
}

TEST(SceneryAssembly, HazeSnapsAndSparesTheLayersThatItsFlagsKeepClear) {
    const FindPicture none = [](const std::string&, const std::string&) -> const Image* { return nullptr; };
    const SceneryContext context{none};
    std::vector<Backdrop> out;
    const SceneryHandover handover{context, {}, {}, {}, out};
    const Image black = make_grid<u32>(2, 2, [](int, int) { return tagged(0); });
    // The haze colour is given from 0 to 1, unlike the cloud colours, which go to 255. Half of the
    // way from black to white is 127.5. The flags 1 and 64 each keep a layer out of the haze.
    add_backdrop(handover, {4, 0, {1, 1, 1}, 0.5}, {layer_of(black), layer_of(black, 1), layer_of(black, 64)});
    // With a share of 0 the haze colour has no effect, although it is set.
    add_backdrop(handover, {4, 0, {1, 1, 1}, 0}, {layer_of(black)});
    EXPECT_EQ(out[0].layers[0].at(1, 1), tagged(0x747474));  // 127.5 is nearer 116 than 144
    EXPECT_EQ(out[0].layers[1].at(1, 1), tagged(0));
    EXPECT_EQ(out[0].layers[2].at(1, 1), tagged(0));
    EXPECT_EQ(out[1].layers[0].at(1, 1), tagged(0));
}

TEST(SceneryAssembly, LonePixelsGoUnlessTheyAreMostOfTheLayer) {
    const FindPicture none = [](const std::string&, const std::string&) -> const Image* { return nullptr; };
    const SceneryContext context{none};
    std::vector<Backdrop> out;
    const SceneryHandover handover{context, {}, {}, {}, out};
    // Draws the rows as white on clear, sends them through add_backdrop and turns the finished
    // layer back into rows. All rows must be as long as the first. The output grows with each
    // call, so the result is read from its end.
    const auto finished = [&](const std::vector<std::string>& rows) {
        const Image picture = make_grid<u32>(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                                             [&](int x, int y) { return rows[y][x] == '#' ? tagged(0xFFFFFF) : 0u; });
        add_backdrop(handover, {4, 0}, {layer_of(picture)});
        const Image& done = out.back().layers.front();
        // Sized from the finished layer and not from the input, so a change of size would fail the
        // comparison too.
        std::vector<std::string> shape(done.height, std::string(done.width, '.'));
        done.each([&](int x, int y) { shape[y][x] = is_painted(done.at(x, y)) ? '#' : '.'; });
        return shape;
    };
    // Where pixels are kept but stand alone in their row, they grow by one to the right: ".#.."
    // becomes ".##.". At the last column the growth goes round to column 0, so "...#" becomes
    // "#..#". In the fourth case the pixel at column 5 is removed although column 0, next to it
    // round the edge, is painted.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases{
        {{"#.#.", "....", "#.#.", "...."}, {"#.#.", "....", "#.#.", "...."}},  // a dither keeps its dots
        {{"....", ".#..", "..#.", "...."}, {"....", ".##.", "..##", "...."}},  // a diagonal neighbour keeps a pixel
        {{"...#", "...#", "...."}, {"#..#", "#..#", "...."}},                  // the row wraps
        {{"##...#", "##....", "......"}, {"##....", "##....", "......"}},      // a lone pixel goes
        {{"####", "####"}, {"####", "####"}},
    };
    for (const auto& [before, after] : cases) EXPECT_EQ(finished(before), after) << before[0];
}

TEST(SceneryAssembly, ALayerWithoutPixelsIsLeftOut) {
    // A strip of pieces one row high, halved, is 512 × 0.
    const FindPicture none = [](const std::string&, const std::string&) -> const Image* { return nullptr; };
    const SceneryContext context{none};
    std::vector<Backdrop> out;
    const SceneryHandover handover{context, {}, {}, {}, out};
    // Only the first layer has cells. It is wholly clear and still stays: a layer is dropped for
    // having no rows or no columns, not for showing nothing.
    add_backdrop(handover, {1, 0}, {layer_of(Image(8, 224)), layer_of(Image(512, 0)), layer_of(Image(0, 4))});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].layers.size(), 1u);
}

// ---- Strips of the game's pieces.

TEST(SceneryStripLayers, EachPainterPlacesItsStripAndBandByItsOwnValues) {
    // One white piece of 14 × 8. Restyling halves it to 7 × 4; the far strip halves it once more to 4 × 2; the tinted
    // strip keeps it whole.
    const FindPicture none = [](const std::string&, const std::string&) -> const Image* { return nullptr; };
    SceneryContext context{none};
    const std::vector<Image> pieces{Image(make_grid<u32>(14, 8, [](int, int) { return tagged(0xFFFFFF); }))};
    // All three lists get the same piece, so the differences between the cases come from the
    // painters and their arguments alone.
    context.level2_pieces = context.clouds = context.level3_pieces = pieces;
    const Colour white{255, 255, 255};

    struct Case {
        const char* name;
        Layer layer;
        int height, row_offset, flags;
        double factor1, factor2, extra1;
        // The height of a piece as it stands in the strip, so row tallest − 1 is its bottom row
        // and row tallest the first one under it.
        int tallest;
        u32 band_top;  ///< the first row under the strip, 0 without a band
    };
    // The offsets follow from the base row of 100: a strip 4 high starts at 96, the sunk one a row
    // lower at 97, the halved one, 2 high, at 98. Each band adds 56 rows under its strip, as in 4
    // + 56 = 60 and 8 + 56 = 64.
    const Case cases[] = {
        {"banded", banded_strip_layer(pieces, white, 100, 1, 0.2, 2, 6, Colour{0, 0, 255}, 16, 0.5), 60, 96, 28, 0.5,
         0.25, 0, 4, 0x0000FF},
        {"sunk", sunk_strip_layer(pieces, white, 100, 1, 0.2, 2, 6), 4, 97, 8, 0.5, 0.25, 0, 4, 0},
        {"halved", halved_strip_layer(context, white, 100, 1), 58, 98, 12, 0.17500000000000002, 0.08750000000000001, 0,
         2, 0xFFFFFF},
        {"cloud", cloud_strip_layer(context, white), 4, 143, 8, 0.075, 0.075, 0.02, 4, 0},
        // Without a band colour, the band is white darkened by 0.15: 216.75, on the level of 206.
        {"tinted", tinted_strip_layer(context, white, {}), 64, 142, 284, 0.75, 0, 0, 8, 0xCECECE},
    };
    for (const Case& c : cases) {
        const Layer& layer = c.layer;
        EXPECT_EQ(layer.width, 512) << c.name;
        EXPECT_EQ(layer.height, c.height) << c.name;
        EXPECT_EQ(layer.row_offset, c.row_offset) << c.name;
        EXPECT_EQ(layer.flags, c.flags) << c.name;
        EXPECT_DOUBLE_EQ(layer.factor1, c.factor1) << c.name;
        EXPECT_DOUBLE_EQ(layer.factor2, c.factor2) << c.name;
        EXPECT_DOUBLE_EQ(layer.extra1, c.extra1) << c.name;
        EXPECT_EQ(layer.extra2, 0) << c.name;
        EXPECT_EQ(layer.rgb(0, c.tallest - 1), 0xFFFFFFu) << c.name << ": the first piece stands at column 0";
        if (c.band_top != 0) {
            // Column 300 stands for the whole band here; the colour directly under the strip shows
            // that the band joins it without a clear row.
            EXPECT_EQ(layer.rgb(300, c.tallest), c.band_top) << c.name;
        }
    }
}

// ---- The mound band and the tablet wall.

TEST(SceneryMound, MoundsStandOnTheBottomOfTheBand) {
    Scenery s;
    Layer band;
    ASSERT_TRUE(paint_mound_band(s.context, {158.7, 111.5, 103.5}, band));
    EXPECT_EQ(band.width, 512);
    EXPECT_EQ(band.height, 72);
    EXPECT_EQ(band.row_offset, 76);
    EXPECT_EQ(band.flags, 12);
    EXPECT_DOUBLE_EQ(band.factor1, 0.125);
    EXPECT_DOUBLE_EQ(band.factor2, 0.0625);
    // The third tone is the given colour moved to the levels: 158.7, 111.5 and 103.5 are nearest
    // to 172, 116 and 116, which is 0xAC7474 again. The set then holds it once. Comparing whole
    // sets fails on a stray tone as well as on an absent one.
    const std::set<u32> tones{tagged(0xAC7474), tagged(0x905757), tagged(snap_rgb(158.7, 111.5, 103.5))};
    std::set<u32> used;
    for (const u32 pixel : band.cells) {
        if (pixel != 0) used.insert(pixel);
    }
    EXPECT_EQ(used, tones);
    // The band is 512 wide, so the last 512 cells are its bottom row and the first 512 its top
    // row. The mounds must reach the bottom and stay clear of the top.
    EXPECT_GT(std::ranges::count_if(std::span(band.cells).last(512), is_painted), 100);
    EXPECT_EQ(std::ranges::count_if(std::span(band.cells).first(512), is_painted), 0);
}

TEST(SceneryMound, WithoutItsCaptureOrAFigure) {
    Scenery s;
    s.captures.remove("l7", "f00280_bg");
    Layer untouched;
    // A value that is not a default, to show that a failed call leaves the layer alone.
    untouched.row_offset = 3;
    EXPECT_FALSE(paint_mound_band(s.context, {}, untouched));
    EXPECT_EQ(untouched.row_offset, 3);
    EXPECT_EQ(s.context.error, "backdrops: no dump of level 7 frame 280");

    Scenery green;
    // A capture that exists but holds no mound is no error: the call succeeds and gives a clear
    // band of the usual size. Only an absent capture makes it fail.
    green.captures.pictures["l7/f00280_bg"] = test::capture(0x00FF00, 0x00FF00, {});
    Layer band;
    EXPECT_TRUE(paint_mound_band(green.context, {}, band));
    EXPECT_EQ(band.width, 512);
    EXPECT_EQ(band.height, 72);
    EXPECT_FALSE(any_opaque_pixel(band));
}

TEST(SceneryTabletWall, OnePixelIsCarvedWithARimAtItsLowerRight) {
    Scenery s;
    // A reference into the fixture's map. Assigning to it changes what the finder returns, so the
    // same context can be used for each picture in turn.
    Image& tablet = s.captures.pictures["tablet/f00950_bg"];
    tablet = test::capture(0xAAAAAA, 0, {});
    // Lies in the first of the fixture's figure places, which starts at (86, 48). The figure found
    // is a single pixel.
    tablet.set(90, 50, 0x000000);
    Image wall;
    ASSERT_TRUE(paint_tablet_wall(s.context, wall));
    ASSERT_EQ(wall.width, 256);
    ASSERT_EQ(wall.height, 224);
    const u32 edge = tagged(0x000034), rim = tagged(0x3457AC);
    // Five of the twenty places on the wall. At each, the pixel is drawn one in from the corner of
    // its place, with the rim to its right and below it, and nothing at its left or on the
    // diagonal.
    for (const auto& [x, y] : {std::pair{8, 8}, {72, 8}, {40, 52}, {232, 140}, {200, 184}}) {
        EXPECT_EQ(wall.at(x + 1, y + 1), edge) << x << ", " << y;
        EXPECT_EQ(wall.at(x + 2, y + 1), rim);
        EXPECT_EQ(wall.at(x + 1, y + 2), rim);
        EXPECT_EQ(wall.at(x, y + 1), 0u);
        EXPECT_EQ(wall.at(x + 2, y + 2), 0u);
    }
    // Twenty carvings of one edge pixel and two rim pixels. The exact count shows that nothing
    // else is painted on the wall.
    EXPECT_EQ(std::ranges::count_if(wall.cells, is_painted), 20 * 3);

    tablet = test::capture(0xAAAAAA, 0, {});
    Image kept(1, 1);
    EXPECT_FALSE(paint_tablet_wall(s.context, kept)) << "no figure";
    // The leftmost figure place begins at column 86, outside a picture 80 wide. The call must
    // report failure and leave the given image as it was.
    tablet = Image(80, 40);
    EXPECT_FALSE(paint_tablet_wall(s.context, kept)) << "too small for any figure";
    EXPECT_EQ(kept, Image(1, 1));
}

// ---- The whole scenery.

TEST(Scenery, TwentySevenBackdropsOfTheirLayersOnTheLevels) {
    const std::vector<Backdrop> backdrops = painted(test::SceneryCaptures());
    // Id, variant and number of layers, in the order of output. The order is part of the check,
    // since the entries are compared by position.
    const std::vector<std::tuple<int, int, std::size_t>> expected{
        {48, 0, 7},  {47, 0, 7},  {48, 1, 2},  {48, 4, 7},  {48, 5, 7},  {48, 6, 7},  {48, 9, 8},
        {48, 10, 9}, {48, 12, 7}, {48, 13, 6}, {48, 14, 6}, {48, 15, 6}, {48, 17, 7}, {56, 5, 2},
        {56, 0, 2},  {1, 0, 2},   {48, 7, 1},  {4, 0, 2},   {37, 0, 2},  {48, 11, 5}, {37, 11, 2},
        {37, 14, 3}, {1, 33, 2},  {1, 34, 1},  {1, 35, 1},  {48, 32, 2}, {32, 0, 3}};
    ASSERT_EQ(backdrops.size(), expected.size());
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto [id, variant, layers] = expected[i];
        const Backdrop& backdrop = backdrops[i];
        EXPECT_EQ(backdrop.id, id) << "entry " << i + 1;
        EXPECT_EQ(backdrop.variant, variant) << "entry " << i + 1;
        EXPECT_EQ(backdrop.layers.size(), layers) << "entry " << i + 1;
        // emplace reports false for a pair that is already there, so no two backdrops may share id
        // and variant.
        EXPECT_TRUE(seen.emplace(id, variant).second);
        for (const Layer& layer : backdrop.layers) {
            EXPECT_TRUE(any_opaque_pixel(layer)) << "entry " << i + 1;
            for (const u32 pixel : layer.cells) {
                // Only painted pixels have to be on the levels; for the others the colour bits are
                // not looked at.
                if (!is_painted(pixel)) continue;
                for (const int channel : {red(pixel), green(pixel), blue(pixel)}) {
                    ASSERT_TRUE(std::ranges::find(render::kLevels, channel) != render::kLevels.end())
                        << "entry " << i + 1 << ": " << std::hex << pixel;
                }
            }
        }
    }
    // Indices count from 0 and the entry numbers in the messages from 1: index 16 is entry 17, id
    // 48 with variant 7.
    EXPECT_TRUE(backdrops[16].flag);
    EXPECT_EQ(backdrops[15].b_colour1, 0xFFCE34u);
    EXPECT_EQ(backdrops[13].b_colour1, 0xCECECEu);
    EXPECT_EQ(backdrops[14].b_colour1, 0xACCEFFu);
    expect_loadable(backdrops);

    // Placements of a few painted layers: entry, layer, size, row, flags and factors.
    struct Placement {
        std::size_t entry, layer;
        int width, height, row_offset, flags;
        double factor1, factor2, extra1;
    };
    for (const Placement& p :
         {Placement{1, 5, 512, 0, 0, 12, 2.5 * 0.07, 2.5 * 0.035, 0}, Placement{10, 5, 512, 0, 0, 28, 0.3, 0.15, 0},
          Placement{14, 1, 512, 0, 0, 284, 0.75, 0, 0}, Placement{6, 5, 512, 72, 76, 12, 0.125, 0.0625, 0},
          Placement{16, 1, 256, 0, -16, 48, 0.875, 0.3, 0}, Placement{22, 2, 354, 204, 20, 0, 0.75, 0, 0},
          Placement{26, 1, 256, 224, 0, 2, 0, 0, 0.02}, Placement{27, 2, 320, 64, 22, 64, 0.075, 0.05, 0}}) {
        // The entry counts from 1, as in the messages, but the layer from 0. A height of 0 in the
        // table means that height and row are not compared.
        const Layer& layer = backdrops[p.entry - 1].layers[p.layer];
        const std::string where = "entry " + std::to_string(p.entry) + " layer " + std::to_string(p.layer);
        EXPECT_EQ(layer.width, p.width) << where;
        if (p.height != 0) {  // the others follow the sizes of the pieces
            EXPECT_EQ(layer.height, p.height) << where;
            EXPECT_EQ(layer.row_offset, p.row_offset) << where;
        }
        EXPECT_EQ(layer.flags, p.flags) << where;
        EXPECT_DOUBLE_EQ(layer.factor1, p.factor1) << where;
        EXPECT_DOUBLE_EQ(layer.factor2, p.factor2) << where;
        EXPECT_DOUBLE_EQ(layer.extra1, p.extra1) << where;
    }

    // The levels 14 and 15 share their scenery; only their clouds differ.
    EXPECT_EQ(backdrops[10].layers.front(), backdrops[11].layers.front());
    EXPECT_EQ(backdrops[10].layers.back(), backdrops[11].layers.back());
    EXPECT_NE(backdrops[10].layers[1], backdrops[11].layers[1]);
    // The whole scenery is painted a second time, and layer 1 of the last entry must come out the
    // same. Stars from an unseeded source would differ between runs.
    EXPECT_EQ(painted(test::SceneryCaptures()).back().layers[1], backdrops.back().layers[1]) << "the stars are seeded";
}

TEST(Scenery, WithoutTheTabletTheWallIsLeftOut) {
    test::SceneryCaptures captures;
    // The finder falls back to this picture for all tablet names, so its removal leaves no tablet
    // at all.
    captures.remove("tablet", "f00950_bg");
    const std::vector<Backdrop> backdrops = painted(captures);
    ASSERT_EQ(backdrops.size(), 27u);
    // Entry 26, id 48 with variant 32, has two layers when the wall can be painted. Without the
    // tablet it keeps one, and the backdrops before and after it are still made.
    EXPECT_EQ(backdrops[25].layers.size(), 1u);
}

TEST(Scenery, AMissingCaptureStopsItWithItsName) {
    test::SceneryCaptures no_level2;
    no_level2.remove("l2", "f00960_bg");
    std::string error;
    // The pieces are gathered before any backdrop is made, so an absent capture among them leaves
    // the output empty.
    EXPECT_TRUE(painted(no_level2, &error).empty());
    EXPECT_EQ(error, "backdrops: no dump of level 2 frame 960");

    test::SceneryCaptures no_mound;
    no_mound.remove("l7", "f00280_bg");
    // This capture serves the mound band, which is first needed in entry 6. The five backdrops
    // made before it stay in the output although the call fails.
    EXPECT_EQ(painted(no_mound, &error).size(), 5u);
    EXPECT_EQ(error, "backdrops: no dump of level 7 frame 280");
}

TEST(Scenery, PoorCapturesStillGiveBackdropsThatLoad) {
    test::SceneryCaptures flat;
    // The pictures keep their names and sizes, so nothing is reported absent, but in one flat
    // colour there is no shape left to cut.
    flat.flatten(0x0000FF);
    const std::vector<Backdrop> from_flat = painted(flat);
    EXPECT_EQ(from_flat.size(), 27u);
    expect_loadable(from_flat);

    // Pieces one pixel high or wide are the hard case for halving: 1 / 2 gives 0 rows or columns.
    // Such layers must be left out, as a layer without pixels would fail the size checks.
    for (const test::Shape thin : {test::Shape::Row, test::Shape::Column}) {
        const std::vector<Backdrop> backdrops = painted(test::SceneryCaptures(thin));
        EXPECT_EQ(backdrops.size(), 27u);
        expect_loadable(backdrops);
    }
}
