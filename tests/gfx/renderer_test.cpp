// What the renderer asks of its device.
#include "gfx/renderer.h"

#include <algorithm>
#include <utility>

#include "base/switch.h"
#include "frames.h"
#include "recording_device.h"
#include "support/allocations.h"
#include "text/glyphs.h"

namespace gfx_test {
namespace {

using gfx::SceneView;

// Drives a renderer against a device that writes down what it is asked to do, so the tests compare
// short logs instead of pixels. take() hands the frame over and returns the uploads as width x
// height + x + y; scene() then draws the frame last taken and returns the programs used. One
// device, renderer and frame serve the whole test, so a result depends on the calls before it:
// work that is still valid is skipped, and an empty log is often the expected answer.
class RendererTest : public testing::Test {
protected:
    void SetUp() override {
        window.width = 896;
        window.height = 384;
        ASSERT_TRUE(renderer.init(device, error));
    }
    void TearDown() override { renderer.release(); }

    /// The uploads that taking the frame causes.
    std::string take(const u32* console_picture = nullptr) {
        // Emptied here and not in scene(), so uploads that a later scene pass causes add to this
        // log and can be read from device.uploads.
        device.uploads.clear();
        renderer.take_frame(*frame, console_picture);
        return device.uploads;
    }

    /// The programs that the scene pass draws with.
    std::string scene(const SceneView& view = {}) {
        device.draws.clear();
        renderer.draw_scene(&window, view, 0);
        return device.draws;
    }

    gfx::Vec4 composite(const char* uniform, int element = 0) const {
        return RecordingDevice::uniform(renderer.composite_pipe, uniform, element);
    }

    // The frame keeps just the address, so the backdrop must outlive the takes that follow, and a
    // change made to it in place reaches them.
    void show(const Backdrop& backdrop) {
        frame->has_art = true;
        frame->backdrop = &backdrop;
    }

    RecordingDevice device;
    gfx::Renderer renderer;
    gfx::Texture window;
    std::unique_ptr<render::Frame> frame = std::make_unique<render::Frame>();
    const std::vector<u32> screen = std::vector<u32>(256 * 192);
    std::string error;
};

TEST_F(RendererTest, UploadsOnlyWhatChanged) {
    const auto change = [&](int x, int y, int count = 1) {
        for (int i = 0; i < count; ++i) ++frame->canvas[render::canvas_index(x + i, y)];
    };
    EXPECT_EQ(take(), "688x224+0+0 128x128+0+0 ");
    EXPECT_EQ(take(), "");

    // Changed rows that touch share one rectangle: columns 5 to 9 of row 10 and 300 to 301 of row
    // 11 give one that starts at 5 and is 302 - 5 = 297 wide. Rows 50 and 223 stand apart and get
    // their own.
    change(5, 10, 5);
    change(300, 11, 2);
    change(100, 50);
    change(687, 223);
    EXPECT_EQ(take(), "297x2+5+10 1x1+100+50 1x1+687+223 ");
    EXPECT_EQ(take(), "");

    // Under this switch the atlas goes up even when unchanged, a changed canvas row goes up at its
    // full width of 688, and the console picture goes up at once instead of waiting for a pass
    // that shows it.
    const base::SwitchOverride old{"VO_UPLOAD_PERF_OLD"};
    EXPECT_EQ(take(), "128x128+0+0 ") << "the console picture only comes with one";
    change(100, 50);
    EXPECT_EQ(take(screen.data()), "688x1+0+50 128x128+0+0 256x192+0+0 ");
}

TEST_F(RendererTest, KeepsTheDoubleSizePicturesWhileAPictureHasNone) {
    take();
    frame->scale = 2;
    frame->canvas_hi.assign(4 * frame->canvas.size(), kOpaque);
    frame->atlas_hi.assign(4 * frame->atlas.size(), kOpaque);
    EXPECT_EQ(take(), "1376x448+0+0 256x256+0+0 ");
    scene();
    EXPECT_EQ(composite("uHiScale")[0], 2);

    frame->scale = 1;
    frame->canvas_hi.clear();
    EXPECT_EQ(take(), "");
    scene();
    EXPECT_EQ(composite("uHiScale")[0], 1);

    frame->scale = 2;
    frame->canvas_hi.assign(4 * frame->canvas.size(), kOpaque);
    // The refill has the earlier value, so pixel 9 of row 7 is the one difference from the
    // textures. Had the picture at scale 1 made the renderer forget them, all 1376x448 would go up
    // again.
    frame->canvas_hi[1376 * 7 + 9] = 0;
    EXPECT_EQ(take(), "1x1+9+7 ") << "the textures still hold the earlier pictures";
}

TEST_F(RendererTest, KeepsThePicturesOwnValuesApartFromWhatItsTexturesHold) {
    frame->number = 77;
    frame->valid = false;
    frame->scale = 2;  // but without its double-size pictures
    frame->view_x = -3;
    frame->view_y = 2;
    take();
    const gfx::Picture& last = renderer.last;
    EXPECT_EQ(last.number, 77u);
    EXPECT_FALSE(last.valid);
    EXPECT_EQ(last.scale, 2);
    EXPECT_EQ(renderer.art_scale, 1);
    EXPECT_EQ(std::pair(last.view_x, last.view_y), std::pair(-3, 2));

    frame->valid = true;
    take();
    EXPECT_TRUE(last.valid);
}

TEST_F(RendererTest, UploadsTheConsolePictureOnlyForAPassThatShowsIt) {
    take();
    EXPECT_EQ(take(screen.data()), "");
    scene();
    EXPECT_EQ(device.uploads, "");
    scene({.wipe = 0.5f});
    scene({.widescreen = false});
    EXPECT_EQ(device.uploads, "256x192+0+0 ");
}

TEST_F(RendererTest, AWipeBeforeAnyConsolePictureGivesTheTextureItsBlack) {
    take();
    device.uploads.clear();
    scene({.wipe = 0.5f});
    EXPECT_EQ(device.uploads, "256x192+0+0 ") << "an uploaded texture starts undefined";
    device.uploads.clear();
    scene({.wipe = 0.25f});
    EXPECT_EQ(device.uploads, "");
}

TEST_F(RendererTest, DrawsNoPassTwice) {
    EXPECT_EQ(scene(), "") << "before any picture";
    const Backdrop cave{.layers = {striped_layer(2, 2, {kOpaque})}};
    show(cave);
    add_block_sprite(*frame, 0, 0, 0xFF0000);
    take();
    EXPECT_EQ(scene(), "sprite sprite skydist composite ");
    EXPECT_EQ(scene(), "");
    EXPECT_EQ(renderer.scene_out, renderer.target_a);
    // A new phase repeats one sprite pass and the composite. The other sprite pass and skydist
    // keep their results until a picture is taken again, as the side-by-side case below shows.
    EXPECT_EQ(scene({.phase = 0.5f}), "sprite composite ");
    EXPECT_EQ(scene({.phase = 0.5f, .wipe = 0.5f}), "sprite composite copy ") << "a wipe redraws the scene under it";

    take();
    EXPECT_EQ(scene({.widescreen = false}), "copy ");
    EXPECT_EQ(scene({.widescreen = false}), "");
    EXPECT_EQ(scene({.fx = gfx::kFxSideBySide}), "sprite sprite skydist composite composite ");
}

TEST_F(RendererTest, RemakesEachSceneTargetOnItsOwn) {
    take();
    scene();
    const gfx::Texture* a = renderer.target_a;
    const gfx::Texture* b = renderer.target_b;
    const int textures_left = device.textures_left;
    EXPECT_TRUE(renderer.make_targets(a->width, a->height, b->width, b->height));
    EXPECT_EQ(std::tuple(renderer.target_a, renderer.target_b, device.textures_left), std::tuple(a, b, textures_left));

    // Neither old texture fits the new sizes. After a refusal the pointers must be null rather
    // than still name the old textures, and scene() then draws nothing.
    device.textures_left = 0;
    EXPECT_FALSE(renderer.make_targets(a->width + 1, a->height, b->width + 1, b->height));
    EXPECT_FALSE(renderer.target_a);
    EXPECT_FALSE(renderer.target_b) << "the sprite target is remade though the composite target was refused";
    EXPECT_EQ(scene(), "");
}

TEST_F(RendererTest, StartsAfreshOnTheDeviceItFallsBackTo) {
    const Backdrop cave{.layers = {striped_layer(2, 2, {kOpaque})}};
    show(cave);
    take();
    const std::string first = scene();
    renderer.release();

    RecordingDevice other;
    ASSERT_TRUE(renderer.init(other, error));
    // Frame and backdrop are the same as on the first device, so anything remembered across
    // release() would leave out a pass here and make the two logs differ.
    renderer.take_frame(*frame, screen.data());
    renderer.draw_scene(&window, {}, 0);
    EXPECT_EQ(other.draws, first);  // and every texture it sampled is the other device's own
    renderer.release();
    EXPECT_EQ(other.objects(), 0u);
}

TEST_F(RendererTest, StartsTheInterfaceInTheBuiltInLetters) {
    renderer.release();
    // The glyph table belongs to the text code and outlives release(). A solid 'A' marks it as
    // altered, and init() has to put the built-in letters back.
    text::Letters letters{};
    letters[U'A' - text::kFirstLetter].fill(0xFF);
    text::build_glyphs(letters);
    ASSERT_TRUE(renderer.init(device, error));
    EXPECT_TRUE(text::current_letters() == text::built_in_letters());
}

TEST_F(RendererTest, UploadsTheLettersWithANewFontAndTheGlyphsWhenTheTableChanged) {
    const int glyphs = std::min(text::glyph_count(), 3840);
    // Each row of the texture holds 64 glyphs, 16 pixels apart, and the rows are rounded up: 65
    // glyphs take (65 + 63) / 64 = 2 rows, or 32 pixels. The cap of 3840 gives 60 rows, so 960
    // pixels below the first 64.
    const std::string table = base::format("1024x%d+0+64 ", (glyphs + 63) / 64 * 16);
    const std::array<u8, 16 * 8> punctuation{};
    const std::array<u8, 43 * 8> letters{};
    device.uploads.clear();
    renderer.set_rom_font(punctuation, letters);
    EXPECT_EQ(device.uploads, "128x48+0+0 " + table);

    const int generation = text::glyph_generation();
    gfx::Renderer bare;
    bare.set_rom_font(punctuation, letters);
    bare.draw_text(896, 384, {0, 0, 1, 0xFFFFFFFF, "A"});
    EXPECT_EQ(text::glyph_generation(), generation) << "without a font texture";

    const text::Letters same = text::current_letters();
    text::build_glyphs(same);  // a new generation of the table
    device.uploads.clear();
    renderer.begin_refresh(&window, 0);
    renderer.fill_rect(896, 384, 0, 0, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(device.uploads, "");
    renderer.draw_text(896, 384, {0, 0, 1, 0xFFFFFFFF, "A"});
    renderer.draw_text(896, 384, {0, 20, 1, 0xFFFFFFFF, "B"});
    renderer.draw_window();
    EXPECT_EQ(device.uploads, table) << "once, at the first text";
    renderer.set_letters(text::built_in_letters());
}

TEST_F(RendererTest, DissolvesInCellsOfOneGameLineAndOpensTheIrisAtEveryPixel) {
    take();
    const auto cell = [&](const SceneView& view) {
        scene(view);
        return RecordingDevice::uniform(renderer.copy_pipe, "uPx")[0];
    };
    // At scale 2 a game line is two scene pixels high, so the dissolve works in blocks of 2, while
    // the edge of the iris moves by single pixels.
    EXPECT_EQ(cell({.scale = 2, .dissolve = 0.5f, .clear_held = true}), 2);
    EXPECT_EQ(renderer.layout.scene_scale, 2);
    EXPECT_EQ(cell({.scale = 2, .iris = 0.5f}), 1);
}

TEST_F(RendererTest, AWarmRefreshAllocatesNothing) {
    const Backdrop cave{.layers = {striped_layer(2, 2, {kOpaque})}};
    show(cave);
    add_block_sprite(*frame, 0, 0, 0xFF0000);
    frame->texts.push_back({.text = "a label too long for a short string", .group = 0});
    ASSERT_TRUE(renderer.load_preset(2, error));
    device.recording = false;
    std::size_t before = 0;  // of the last refresh
    // The count is noted anew each time round, so the check covers just the third refresh; the
    // first two let the buffers grow. Another canvas pixel changes each time, which keeps an
    // upload in the measured work.
    for (int refresh = 0; refresh < 3; ++refresh) {
        before = support::allocations();
        ++frame->canvas[refresh];
        renderer.take_frame(*frame, screen.data());
        renderer.draw_scene(&window, {.wipe = 0.5f, .hold = true, .dissolve = 0.5f, .iris = 0.5f}, refresh);
        renderer.draw_window();
    }
    EXPECT_EQ(support::allocations(), before);
}

TEST_F(RendererTest, KeepsTheSixSceneriesUsedLast) {
    std::vector backdrops(7, Backdrop{.layers = {striped_layer(4, 2, {kOpaque})}});
    const auto visit = [&](int index) {
        show(backdrops[index]);
        return take();
    };
    take();
    for (const int index : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(visit(index), "4x2+0+0 ");
    const std::size_t objects = device.objects();
    // The seven backdrops are equal, so their addresses tell them apart. Visiting 0 again leaves 1
    // as the oldest; 6 takes its place, 0 is still held, and 1 has to be uploaded anew. The steady
    // object count shows that a replaced texture is freed.
    EXPECT_EQ(visit(0), "");
    EXPECT_EQ(visit(6), "4x2+0+0 ");
    EXPECT_EQ(visit(0), "");
    EXPECT_EQ(visit(1), "4x2+0+0 ") << "it was the oldest";
    EXPECT_EQ(device.objects(), objects);

    backdrops[0].layers[0].pixels[0] = 1;
    EXPECT_EQ(visit(0), "4x2+0+0 ") << "another pack at the same address";
}

TEST_F(RendererTest, TellsSceneriesApartByALayersLineAboveThePictureToo) {
    const Backdrop high{
        .layers = {Layer{.width = 3, .height = 2, .row_offset = -5, .factor1 = 0.5f, .factor2 = 0.25f, .flags = 1}}};
    show(high);
    take();
    ASSERT_EQ(renderer.scenery_cache.size(), 1u);
    EXPECT_EQ(renderer.scenery_cache[0].hash, 0xC9FB06462E570B29u) << "its line counts as a signed number";
}

TEST_F(RendererTest, APackLoadedAnewInPlaceShowsItsOwnSceneryAtOnce) {
    Backdrop backdrop{.layers = {striped_layer(4, 2, {kOpaque})}};
    take();
    show(backdrop);
    frame->backdrop_serial = 1;
    EXPECT_EQ(take(), "4x2+0+0 ");
    EXPECT_EQ(take(), "") << "the same picture again";

    // The new pack's backdrop lies where the old one was.
    backdrop.layers[0] = striped_layer(6, 2, {kOpaque});
    frame->backdrop_serial = 2;
    EXPECT_EQ(take(), "6x2+0+0 ");
    EXPECT_EQ(renderer.bd_layer[0].width, 6);
}

TEST_F(RendererTest, ListsAPairOfBackdropsAndCutsItAtTwentyLayers) {
    const Backdrop sky{.layers = {striped_layer(2, 3, {kOpaque})}};
    const Backdrop water{.layers = std::vector(25, striped_layer(8, 1, {kOpaque}))};
    const gfx::Renderer& r = renderer;
    frame->backdrop_c = &water;
    take();
    EXPECT_EQ(r.bd_move[0].kind, 2) << "the first of a pair may be absent";

    frame->backdrop_b = &sky;
    frame->backdrop_lit = true;
    take();
    // One sky layer and 25 water layers make 26, and the list stops at 20, which leaves 19 of
    // water. The texture is as wide as its widest layer, 8, and stacks them: 3 rows of sky and 19
    // of water are 22, with the first water layer at row 3.
    EXPECT_EQ(std::tuple(r.bd_count, r.scenery_tex->width, r.scenery_tex->height), std::tuple(20, 8, 22));
    EXPECT_EQ(std::tuple(r.bd_move[0].kind, r.bd_move[1].kind, r.bd_layer[1].texture_row), std::tuple(3, 4, 3));
}

TEST_F(RendererTest, RecognisesSkyAndSeaDither) {
    constexpr u32 kA = kOpaque | 0x000080, kB = kOpaque | 0x0000C0, kWhite = kOpaque | 0xFFFFFF;
    Layer sky = striped_layer(2, 2, {kA, kB}, render::layer_flag::kClampsRows);
    sky.pixels[3] = kA;  // its second row is flat
    const auto drifting = [](int row, std::initializer_list<u32> pattern) {
        Layer layer = striped_layer(4, 1, pattern);
        layer.row_offset = row;
        layer.extra1 = 0.1f;
        return layer;
    };
    Layer cloud_on_flat_sky = striped_layer(4, 2, {0, kA, kWhite, 0});
    cloud_on_flat_sky.extra1 = 0.1f;
    // The first drifting layer has kB over the row that alternates kA and kB, and gets 1024; the
    // cloud that also covers the flat row gets nothing. At row 9, white alternating with an opaque
    // colour gets 2048, but white with gaps or white alone doesn't.
    const Backdrop backdrop{.layers = {sky, drifting(0, {0, kB, kWhite, 0}), cloud_on_flat_sky,
                                       drifting(9, {kWhite, kA}), drifting(9, {kWhite, 0}), drifting(9, {kWhite})}};
    const struct {
        const char* old_rule;
        std::vector<float> flags;
    } cases[]{
        {"VO_NONE", {1, 1024, 0, 2048, 0, 0}},
        {"VO_SKY_DITHER_OLD", {1, 0, 0, 2048, 0, 0}},
        {"VO_SEA_DITHER_OLD", {1, 1024, 0, 0, 0, 0}},
    };
    // A copy has its own address, so flags worked out under one switch can't be reused for the
    // next case.
    const std::vector<Backdrop> copies(std::size(cases), backdrop);  // each is listed anew
    for (std::size_t at = 0; at < copies.size(); ++at) {
        const auto& [old_rule, expected] = cases[at];
        const base::SwitchOverride without{old_rule};
        show(copies[at]);
        take();
        std::vector<float> flags;
        for (int i = 0; i < 6; ++i) flags.push_back(renderer.bd_move[i].flags);
        EXPECT_EQ(flags, expected) << old_rule;
    }
}

TEST_F(RendererTest, KeepsDriftAndTitlePanExactAfterHours) {
    Backdrop backdrop{.layers = {striped_layer(300, 1, {kOpaque})}};
    backdrop.layers[0].factor1 = 0.5f;
    backdrop.layers[0].extra1 = 0.25f;
    show(backdrop);
    // Between 16,777,216 and 33,554,432 a float moves in steps of 2, so these fractions survive
    // only if the large part is taken off first. The pan splits into 20,480,000 and 10.25: the
    // camera gets the 10.25, and the layer's drift of 120,000,000.5 * 0.25 is reduced by
    // 20,480,000 * 0.5 = 10,240,000.
    frame->number = 120'000'000;
    frame->title_pan = 4096.0 * 5000 + 10.25;
    take();
    scene({.phase = 0.5f});
    EXPECT_EQ(composite("uBdCam")[0], 10.25f);
    EXPECT_EQ(composite("uBdDrift")[0], 200.125f);  // 30,000,000.125 - 10,240,000, modulo 300
    EXPECT_EQ(composite("uTime")[0], 0.5f);

    const base::SwitchOverride unfolded{"VO_TITLE_PAN_OLD"};
    frame->bd_cam_x = 3;
    take();
    scene({.phase = 0.5f});
    EXPECT_EQ(composite("uBdCam")[0], 3) << "the picture's own camera, and the pan is not folded";
}

TEST(BackdropClock, MovesItsBaseOnlyWhenNobodySeesIt) {
    constexpr u32 kLate = 1 << 20;
    gfx::BackdropClock clock{.last_frame = kLate - 1};
    // advance() returns the frames since a base, which starts at 0 and stays there while the
    // backdrop is seen. The first unseen refresh moves it to kLate + 1, so kLate + 5 gives 4.
    // Going back to 100 returns the base to 0, and a leap forward moves it to the new number even
    // in sight.
    EXPECT_EQ(clock.advance(kLate, true), kLate);
    EXPECT_EQ(clock.advance(kLate + 1, false), 0u);
    EXPECT_EQ(clock.advance(kLate + 5, true), 4u);
    EXPECT_EQ(clock.advance(100, true), 100u) << "a loaded state";
    EXPECT_EQ(clock.advance(3 * kLate, true), 0u) << "a jump";
}

TEST_F(RendererTest, TheSubpixelSwitchOverridesTheRequest) {
    frame->cam_sub_x = 0.25f;
    const auto origin = [&](bool requested, std::optional<std::string> value) {
        // An absent value leaves the choice to the view, while "0" and "1" overrule it. The frame
        // is taken again each time because a repeated view of the same picture would draw nothing.
        const base::SwitchOverride with{"VO_SUBPX", value};
        take();
        scene({.subpixel = requested});
        return composite("uOrigin")[0];
    };
    EXPECT_EQ(origin(true, std::nullopt), 215.75f);
    EXPECT_EQ(origin(false, std::nullopt), 216);
    EXPECT_EQ(origin(true, "0"), 216);
    EXPECT_EQ(origin(false, "1"), 215.75f);
}

TEST_F(RendererTest, TracesMotion) {
    const base::SwitchOverride log{"VO_MOTION_LOG", "0"};
    frame->number = 7;
    frame->cam_x = 100;
    frame->line_dx.fill(-2);
    add_block_sprite(*frame, 40, 50, 0xFF0000).from_x = 4;
    take();
    testing::internal::CaptureStderr();
    scene({.phase = 0.5f});
    // At phase 0.5 half of each movement counts: -100 + 2 * 0.5 = -99 for the tiles and 40 - 4 *
    // 0.5 = 38 for the sprite, whose y is printed before its x.
    EXPECT_EQ(base::trim(testing::internal::GetCapturedStderr()),
              "motion f7 t 0.500 tiles -99.0000 bd spr 0:17:0:50.0000:38.0000");
    EXPECT_EQ(scene({.phase = 0.5f}), "sprite composite ") << "it redraws a repeated refresh";
}

TEST_F(RendererTest, PresetsAreMadeOnceAndStartFromTheirDefaults) {
    ASSERT_TRUE(renderer.load_preset(1, error));
    const std::size_t objects = device.objects();
    // Changed so that the second load has something to reset. An index outside the list, such as
    // -1 or 5, counts as success and selects preset 0, which has no parameters.
    renderer.preset_params.at(0).value = 1;
    ASSERT_TRUE(renderer.load_preset(1, error));
    EXPECT_EQ(renderer.preset_params.at(0).value, 0.55f);
    for (const int beyond : {-1, 5}) {
        ASSERT_TRUE(renderer.load_preset(beyond, error));
        EXPECT_EQ(renderer.preset_index, 0);
        EXPECT_TRUE(renderer.preset_params.empty());
    }
    EXPECT_EQ(device.objects(), objects);
}

TEST_F(RendererTest, SurvivesADeviceThatRefusesTextures) {
    const Backdrop cave{.layers = {striped_layer(2, 2, {kOpaque})}};
    show(cave);
    frame->eye = 0.5f;
    // What init() made is still there, but the scene's targets are refused. The overlay doesn't
    // need them, and its rectangle is drawn by the text program.
    device.textures_left = 0;
    take();
    EXPECT_EQ(scene(), "");
    renderer.fill_rect(896, 384, 0, 0, 1, 1, 0xFFFFFFFF);
    renderer.draw_window();
    EXPECT_EQ(device.draws, "text ");

    device.textures_left = 2;  // the scene's targets, but nothing to fade or dissolve with
    EXPECT_EQ(scene({.hold = true, .dissolve = 0.5f, .clear_held = true}), "composite ");

    renderer.release();
    // Four textures are granted and the next, the console picture, is refused. release() then has
    // to free a renderer that is only partly made.
    device.textures_left = 4;
    EXPECT_FALSE(renderer.init(device, error));
    EXPECT_EQ(error, "the console picture texture (256 x 192) couldn't be made");
    renderer.release();
    EXPECT_EQ(device.objects(), 0u);
}

}  // namespace
}  // namespace gfx_test
