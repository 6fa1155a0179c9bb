// The composite program, pixel by pixel.
#include <set>

#include "on_display.h"

namespace gfx_test {
namespace {

using render::kPainted;

// These lie on the eight levels, so the 16-bit art leaves them alone.
constexpr u32 kRed = 0xFF0000, kGreen = 0x00CE00, kBlue = 0x0000FF, kGrey = 0x747474, kWhite = 0xFFFFFF;
constexpr int kClampRows = render::layer_flag::kClampsRows;

class Composite : public OnDisplay {
protected:
    // A single row of one colour, which the clamp flag carries on above and below to fill the
    // height of the picture.
    static Layer flat(u32 rgb, int flags = kClampRows) { return striped_layer(2, 1, {kOpaque | rgb}, flags); }

    /// A bit of everything, for the checks that hold of any picture.
    void build_landscape() {
        Layer hills = striped_layer(37, 60, {kOpaque | 0x123456, kOpaque | 0x80A040, 0});
        hills.row_offset = 70;
        hills.factor1 = 0.5f;
        show({flat(0x305090), hills, striped_layer(16, 30, {kOpaque | 0x808080, 0}, 32)}).group_c = 0.8f;
        // The last column is x = 424, where 624 x 0x3F1D = 0x99D6B0. The product stays within 24
        // bits and so can't spill into the flags above the colour.
        for (int x = -200; x < 440; x += 24) paint(*frame, x, 120 + x % 5 * 8, 16, 16, kPainted | (x + 200) * 0x3F1D);
        for (s16 x = -90; x < 350; x += 31) add_block_sprite(*frame, x, static_cast<s16>(100 + x % 40), 0xFFAA55);
        frame->water_y = 150;
        frame->tint = {1, 0.5f, 0, 0.2f};
        frame->tint_mix = 0.4f;
        frame->grade_mul = {0.9f, 0.8f, 1};
        frame->lights[0] = {30, 110, 60, 40, {1, 1, 0, 4}, 0.5f};
        frame->vignette = 0.5f;
        view.fx = gfx::kFxShadows;
    }
};
ON_BOTH_BACK_ENDS(Composite);

TEST_P(Composite, ShowsTheCanvasOrTheFillColour) {
    frame->clear_colour = kOpaque | 0x204060;
    // The product wraps around at 32 bits, which spreads the values over colour and flag bits
    // alike. Only the painted flag may decide what is seen.
    for (u32 i = 0; i < frame->canvas.size(); ++i) frame->canvas[i] = i * 2654435761u;  // any colours, any flags
    frame->view_x = 3;
    frame->view_y = -2;
    draw();
    for (int y = 0; y < 192; ++y) {
        for (int x = -kSide; x < kWidth - kSide; ++x) {
            // The view's offset is taken away from the place on the picture: with view_x = 3 and
            // view_y = -2, pixel (10, 10) shows the canvas at (7, 12).
            const u32 word = frame->canvas[render::game_index(x - 3, y + 2)];
            ASSERT_EQ(seen(x, y), word & kPainted ? word & 0xFFFFFF : 0x204060) << x << "," << y;
        }
    }
}

TEST_P(Composite, KeepsColumnsEvenAtAnOddWidth) {
    // At 16:9 and five times the size, as on a full-HD screen, every fifth pixel's centre lies on a texel's edge.
    resize(5 * 341, 5 * 192);
    view.aspect = 16.0f / 9;
    for (int x = -42; x < 300; x += 2) paint(*frame, x, 0, 1, 192, kPainted | kRed);
    draw();
    // (x + 3) / 5 is the game's column plus 43. Pixels 0 and 1 show column -43, and pixels 2 to 6
    // show column -42, the first painted one, so odd quotients are red.
    for (int y = 0; y < 5 * 192; y += 7)
        for (int x = 0; x < 5 * 341; ++x) ASSERT_EQ(scene.at(x, y), (x + 3) / 5 % 2 ? kRed : 0) << x << "," << y;
}

TEST_P(Composite, DropsShadowsOnTheBackgroundOnly) {
    frame->clear_colour = kOpaque | 0xC8C8C8;
    paint(*frame, -50, 20, 1, 1, kPainted | kRed);
    paint(*frame, 10, 20, 1, 1, kPainted | render::kNoShadow | kRed);
    paint(*frame, 30, 20, 4, 4, kPainted | kRed);
    add_block_sprite(*frame, 60, 40, kBlue);
    // The shadow colour must be absent while the effect is off, or the count further down would
    // prove nothing.
    EXPECT_EQ(draw().count(0x808080), 0);

    view.fx = gfx::kFxShadows;
    draw();
    EXPECT_EQ(seen(-47, 23), 0x808080u);  // 200 x 0.64
    EXPECT_EQ(seen(13, 23), 0xC8C8C8u);
    EXPECT_EQ(seen(33, 23), kRed);
    EXPECT_EQ(seen(70, 50), 0x808080u);
    // Shadows fall 3 pixels right and 3 down. The single pixel casts 1, the marked one none; the 4
    // x 4 block hides 1 of its 16 under itself, and the 8 x 8 sprite hides 5 x 5 of its 64.
    EXPECT_EQ(scene.count(0x808080), 1 + (16 - 1) + (64 - 25));
}

TEST_P(Composite, PutsTilesAndSpritesPartWayBetweenFrames) {
    paint(*frame, 100, 20, 8, 8, kPainted | kRed);
    frame->line_dx.fill(-4);
    frame->scroll_dy = 2;
    add_block_sprite(*frame, 100, 60, kBlue).from_x = 6;
    // Half of each travel applies at phase 0.5: line_dx -4 puts the tiles 2 to the right, at 102
    // to 109, and scroll_dy 2 puts them 1 up, at 19 to 26. The sprite's from_x of 6 puts it 3 to
    // the left, at 97 to 104.
    view.phase = 0.5f;
    draw();
    EXPECT_EQ(std::tuple(seen(101, 19), seen(102, 18), seen(102, 19), seen(109, 26)), std::tuple(0, 0, kRed, kRed));
    EXPECT_EQ(std::tuple(seen(96, 60), seen(97, 60), seen(104, 60), seen(105, 60)), std::tuple(0, kBlue, kBlue, 0));

    // Half of this is a quarter of a pixel: column 100 keeps 0.75 x 255 = 191 of the red, and
    // column 108 gains the other 64.
    frame->line_dx.fill(-0.5f);
    draw();
    EXPECT_TRUE(close_to(seen(100, 22), 0xBF0000)) << "three quarters of the pixel are covered";
    EXPECT_TRUE(close_to(seen(108, 22), 0x400000));
}

TEST_P(Composite, ScrollsAndWrapsSceneryBehindTheTiles) {
    Layer posts = striped_layer(7, 10, {kOpaque | kGreen, 0, 0, 0, 0, 0, 0});
    posts.row_offset = 30;
    posts.factor1 = 0.5f;
    show({flat(kGrey), posts});
    frame->bd_cam_x = 4;
    paint(*frame, -96, 32, 448, 1, kPainted | kRed);
    paint(*frame, -96, 33, 448, 1, render::kFlatBackdrop | kRed);
    draw();
    for (int x = -kSide; x < kWidth - kSide; ++x) {
        // Camera 4 at factor 0.5 moves the posts by 2, so green is at x = -2, 5, 12 and so on. The
        // posts fill rows 30 to 39. The painted row 32 hides them, while row 33, marked as flat
        // backdrop, lets them through in spite of its red.
        const u32 scenery = (x + 2) % 7 == 0 ? kGreen : kGrey;
        ASSERT_EQ(std::tuple(seen(x, 29), seen(x, 30), seen(x, 32), seen(x, 33), seen(x, 40)),
                  std::tuple(kGrey, scenery, kRed, scenery, kGrey))
            << x;
    }

    // 4.5 x 0.5 = 2.25, a quarter of a texel beyond the last picture. A quarter of the grey is
    // 0x1D, and with three quarters of 0xCE the green comes to 0xB8.
    frame->bd_cam_x = 4.5f;
    frame->cam_dx = 1;
    draw();
    EXPECT_TRUE(close_to(seen(-2, 30), 0x1DB81D)) << "a quarter of a step blends a quarter of the grey in";
}

TEST_P(Composite, SharesThePictureBetweenAPairOfBackdrops) {
    frame->backdrop_b = &show({flat(kGrey)});
    frame->backdrop_c = &show({flat(kBlue)});
    frame->water_y = 100;
    paint(*frame, 0, 0, 40, 192, render::kFlatBackdrop | kRed);
    draw();
    // The first backdrop shows above the water line and the second from it downwards. Where the
    // canvas is marked as flat backdrop the change comes 8 rows lower, at 108 instead of 100.
    EXPECT_EQ(std::tuple(seen(80, 99), seen(80, 100), seen(20, 107), seen(20, 108)),
              std::tuple(kGrey, kBlue, kGrey, kBlue));

    // Now the flag on each canvas pixel chooses the backdrop and the water line has no say: row
    // 150 is grey again.
    frame->backdrop_lit = true;
    paint(*frame, 0, 0, 10, 10, render::kFlatBackdrop | render::kSecondBackdrop | kRed);
    draw();
    EXPECT_EQ(std::tuple(seen(5, 5), seen(20, 5), seen(80, 150)), std::tuple(kBlue, kGrey, kGrey));
}

TEST_P(Composite, PinsSeaDitherToTheScreen) {
    Layer sea = striped_layer(8, 1, {kOpaque | kGreen, kOpaque | kBlue}, kClampRows);
    sea.factor1 = 1;
    show({sea});
    // At factor 1 a camera step of 1 would swap green and blue if the sea scrolled. The colours
    // have to stay, and the row below has to be swapped although the art has one row.
    for (const float camera : {0, 1}) {
        frame->bd_cam_x = camera;
        draw();
        EXPECT_EQ(std::tuple(seen(-4, 0), seen(-3, 0), seen(-4, 1)), std::tuple(kGreen, kBlue, kBlue));
    }
}

TEST_P(Composite, DrawsLightningAndWeather) {
    Backdrop& backdrop = show({flat(kGrey), striped_layer(512, 4, {0})});
    frame->bolt_x = 1;
    frame->bolt = {20, 10, 8};
    EXPECT_EQ(draw().count(0xFFFF00), 6 + 2 + 2);
    EXPECT_EQ(std::tuple(seen(23, 10), seen(21, 15), seen(22, 16)), std::tuple(0xFFFF00, 0xFFFF00, 0xFFFF00));

    backdrop.b_double = 1;
    backdrop.b_colour1 = backdrop.b_colour2 = kWhite;
    const auto weather_pixels = [&](int kind) {
        backdrop.b_int = kind;
        return draw().count(kWhite);
    };
    EXPECT_EQ(weather_pixels(2), 0) << "bubbles need water";
    // With no water line set kind 2 drew nothing, so one is needed before the loop counts it.
    frame->water_y = 0;
    // Where a particle is depends on the GPU's sine, but each of the 20 columns has at most one.
    for (const auto& [kind, size] : {std::pair{1, 4}, {2, 9}, {3, 5}}) {
        // At most one particle in each of 20 columns gives the upper bound, and a quarter of that
        // the lower: kind 1, of 4 pixels, may count 20 to 80.
        const int count = weather_pixels(kind);
        EXPECT_TRUE(count >= 5 * size && count <= 20 * size) << kind << ": " << count;
    }
    // This kind fills the rows from 122 down; the tolerance is one row's worth of pixels.
    EXPECT_NEAR(weather_pixels(4), kWidth * (192 - 122), kWidth);
}

TEST_P(Composite, FadesDarkSceneryTowardsTheSky) {
    show({flat(kGrey)});
    paint(*frame, 200, -16, 200, 224, kPainted | kBlue);
    draw();
    // Counts the black pixels in a block of 2 x 2. The fade is a dither, so nearness shows as 3, 1
    // or 0 black pixels of 4 and not as a darker grey.
    const auto faded = [&](int x) { return !seen(x, 90) + !seen(x + 1, 90) + !seen(x, 91) + !seen(x + 1, 91); };
    // The sky counts from x = 203, so these lie 10, 16 and more than 22 pixels from it.
    EXPECT_EQ(std::tuple(faded(194), faded(188), faded(170)), std::tuple(3, 1, 0));
    frame->special_backdrop = true;
    EXPECT_EQ(draw().count(0), 0);
}

TEST_P(Composite, WorksColoursByTheClassOfThePixel) {
    // The results below snap to the eight levels. An item's blue is 0.75 x 116 + 0.25 x 255 = 151,
    // shown as 144. A tile is first dimmed to 87, and the tint then gives 65 and 129, shown as 52
    // and 116. The grade takes the red from scenery and tiles but not from items.
    show({flat(kGrey)}).group_c = 0.75f;
    const auto place = [&](int x, u32 flags) { paint(*frame, x, 0, 1, 1, flags | kGrey); };
    place(1, kPainted);
    place(2, kPainted | render::kNoShadow | render::kCastsShadow);
    place(3, render::kTextBox);
    frame->tint = {0, 0, 1, 0.25f};
    frame->grade_mul = {0, 1, 1};
    draw();
    EXPECT_EQ(seen(0, 0), 0x007474u) << "scenery is graded";
    EXPECT_EQ(seen(1, 0), 0x003474u) << "tiles are dimmed, tinted and graded";
    EXPECT_EQ(seen(2, 0), 0x575790u) << "items are tinted";
    EXPECT_EQ(seen(3, 0), kGrey) << "a text box stays";

    // The centre lies in the middle of pixel 100, so the pixels read below are 4, 16 and 36 from
    // it. Green falls from 206 to 172 to the plain 116, and red and blue don't change.
    frame->lights[1] = {100.5f, 100.5f, 40, 40, {0, 1, 0, 3}, 0};
    frame->vignette = 1;
    draw();
    EXPECT_EQ(std::tuple(seen(104, 100), seen(116, 100), seen(136, 100)), std::tuple(0x00CE74, 0x00AC74, 0x007474));
    EXPECT_EQ(std::tuple(seen(-96, 50), seen(255, 50), seen(351, 50)), std::tuple(0, 0x007474, 0));
}

TEST_P(Composite, ShowsDoubleSizeArtAndWhatItCutsAway) {
    resize(2 * kWidth, 384);
    frame->scale = 2;
    frame->canvas_hi.assign(4 * frame->canvas.size(), kOpaque | kGreen);
    frame->atlas_hi.assign(4 * frame->atlas.size(), kOpaque | kWhite);
    // The double-size canvas has 1376 pixels to a row and begins 16 game rows above and 216
    // columns left of the picture's origin. This clears the upper right quarter of game pixel (0,
    // 0).
    frame->canvas_hi[2 * 16 * 1376 + 2 * 216 + 1] = 0;
    frame->clear_colour = kBlue;
    paint(*frame, 0, 0, 1, 1, kPainted | kRed);
    add_block_sprite(*frame, 50, 50, kRed);
    draw();
    // The painted pixel gives 3 green quarters and one that shows the fill colour, and the 8 x 8
    // sprite gives 64 x 4 white pixels. The red of the normal-size art must not appear.
    EXPECT_EQ(std::tuple(scene.count(kGreen), scene.at(2 * kSide + 1, 0), scene.count(kWhite)),
              std::tuple(3, kBlue, 256));
}

TEST_P(Composite, GivesEachEyeItsOwnView) {
    view.strength = 2;  // the background shifts by 5 pixels an eye, and sprites by 3 the other way
    paint(*frame, 100, 20, 1, 1, render::kFlatBackdrop | kWhite);
    add_block_sprite(*frame, 100, 60, kWhite);
    view.fx = gfx::kFxRedCyan;
    draw();
    // The white tile splits into red at 95 and cyan at 105. The sprite's cyan copy covers 97 to
    // 104 and its red copy 103 to 110, so they add up to white where they overlap.
    EXPECT_EQ(std::tuple(seen(95, 20), seen(100, 20), seen(105, 20)), std::tuple(kRed, 0, 0x00FFFF));
    EXPECT_EQ(std::tuple(seen(97, 60), seen(103, 60), seen(110, 60)), std::tuple(0x00FFFF, kWhite, kRed));

    view.fx = gfx::kFxSideBySide;
    draw();
    // The second eye's picture begins kWidth to the right of the first, so its copy of column 105
    // is at kWidth + 105.
    EXPECT_EQ(std::tuple(seen(95, 20), seen(kWidth + 105, 20), seen(105, 20)), std::tuple(kWhite, kWhite, 0));
}

TEST_P(Composite, KeepsAStillSceneOnTheEightLevels) {
    build_landscape();
    const std::set<u32> levels{0, 52, 87, 116, 144, 172, 206, 255};
    draw();
    const std::set<u32> colours(scene.pixels.begin(), scene.pixels.end());
    // A blank or nearly plain picture would pass the check of levels too, so the scene must first
    // prove to be varied.
    EXPECT_GT(colours.size(), 30u);
    for (const u32 rgb : colours)
        EXPECT_TRUE(levels.contains(rgb >> 16) && levels.contains(rgb >> 8 & 0xFF) && levels.contains(rgb & 0xFF))
            << rgb;
}

TEST_P(Composite, ItsShortcutsChangeNothing) {
    build_landscape();
    // Shifts that are not whole pixels bring the blending between frames into the comparison.
    frame->line_dx.fill(1.5f);
    frame->cam_dx = -1.5f;
    view.phase = 0.3f;
    const Image quick = draw();

    const base::SwitchOverride old_program{"VO_COMPOSITE_PERF_OLD"};
    const base::SwitchOverride old_shadows{"VO_SHADOW_PERF_OLD"};
    std::string error;
    renderer.release();
    // The renderer is made again while both switches are set. Requiring the old pipeline to exist
    // keeps the test from comparing the new program with itself.
    ASSERT_TRUE(renderer.init(*display.device, error) && renderer.composite_old_pipe) << error;
    EXPECT_TRUE(draw().pixels == quick.pixels);
    gfx::close_display(display, renderer);
}

}  // namespace
}  // namespace gfx_test
