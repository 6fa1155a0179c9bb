// Transitions, presets, the overlay, and what reaches the window.
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "gfx/gl/device.h"
#include "gfx/gl/entry_points.h"
#include "on_display.h"
#include "text/glyphs.h"

namespace gfx_test {
namespace {

constexpr u32 kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr int kPixels = 448 * 192;

// Checks finished pictures as they leave the renderer, on both back ends. draw() and refresh()
// return the window as an Image, while draw_plainly() runs a refresh without reading it, for tests
// that use the device's own captures. Renderer and display settings made by a test would reach the
// next one, so TearDown() undoes them.
class Window : public OnDisplay {
protected:
    void TearDown() override {
        renderer.record_target = nullptr;
        display.device->keep_picture(false);
        display.device->set_acquire_late(false);
        renderer.load_preset(0, error);
    }

    // The target has to be acquired before the scene pass and presented after the window pass.
    // Captures are gathered by the device along the way and fetched later.
    void draw_plainly() {
        renderer.draw_scene(gfx::acquire_target(display), view, 0);
        renderer.draw_window();
        gfx::present(display);
    }

    std::string error;
};
ON_BOTH_BACK_ENDS(Window);

TEST_P(Window, TransitionsLeaveNoTrace) {
    const gfx::SceneView still = view;
    std::ranges::fill(screen, kGreen);
    frame->clear_colour = kBlue;
    // With hold set, this blue picture is kept, and the dissolves below still show it after the
    // red one has been taken.
    view.hold = true;
    draw();
    frame->clear_colour = kRed;
    take();
    const auto during = [&](auto change) {
        // Assigns the plain view first and then changes it, so nothing carries over from the case
        // before. The plain refresh afterwards must be red throughout, or the transition has left
        // something behind.
        change(view = still);
        const Image shown = refresh();
        view = still;
        EXPECT_EQ(refresh().count(kRed), kPixels);
        return shown;
    };

    // The console picture is 256 wide in a window of 448, so it starts at column (448 - 256) / 2 =
    // 96, with black to its left. Half a wipe reaches column 224, where the red scene begins.
    const Image wipe = during([](gfx::SceneView& v) { v.wipe = 0.5f; });
    EXPECT_EQ(std::tuple(wipe.at(95, 9), wipe.at(96, 9), wipe.at(220, 9), wipe.at(224, 9)),
              std::tuple(0, kGreen, kGreen, kRed));
    EXPECT_GT(wipe.at(223, 9), 0x800000u) << "the bright rim";

    // A quarter of the new picture has come in, so three quarters are still the held blue. With
    // clear_held the remainder is black instead.
    EXPECT_EQ(during([](gfx::SceneView& v) { v.dissolve = 0.25f; }).count(kBlue), kPixels * 3 / 4);
    EXPECT_EQ(during([](gfx::SceneView& v) { v.dissolve = 0.5f, v.clear_held = true; }).count(0), kPixels / 2);

    // The farthest corner is 320 across and 144 down from here, which makes the radius 35.
    const Image iris = during([](gfx::SceneView& v) { v.iris = 0.1f, v.iris_x = 32, v.iris_y = 48; });
    EXPECT_EQ(std::tuple(iris.at(128 + 34, 48), iris.at(128 + 35, 48), iris.at(128, 48 + 34), iris.at(128, 48 + 35)),
              std::tuple(kRed, 0, kRed, 0));

    frame->eye = 0.25f;
    EXPECT_EQ(draw().count(0), kPixels / 4);
    // Refreshing the same picture must give the same count; an effect laid over its own earlier
    // result would black out more than a quarter.
    EXPECT_EQ(refresh().count(0), kPixels / 4);
}

TEST_P(Window, PresetsGiveTheirLooks) {
    resize(1024, 768);  // four window pixels to a game pixel
    view.widescreen = false;
    std::ranges::fill(screen, 0x808080);
    take();
    // Loading a preset sets its defaults, and the values given then replace the first parameters
    // in order. Parameters that aren't listed keep their defaults.
    const auto look = [&](int preset, std::initializer_list<float> values) {
        EXPECT_TRUE(renderer.load_preset(preset, error)) << error;
        for (std::size_t i = 0; i < values.size(); ++i) renderer.preset_params.at(i).value = std::data(values)[i];
        return refresh();
    };
    EXPECT_EQ(look(0, {}).count(0x808080), 1024 * 768);

    const Image scanlines = look(1, {1, 0, 0});
    EXPECT_TRUE(close_to(scanlines.at(500, 400), 0x696969));
    EXPECT_TRUE(close_to(scanlines.at(500, 401), 0x8A8A8A));
    EXPECT_TRUE(close_to(look(1, {0, 1, 0}).at(4, 400), 0x00A200));

    const Image curved = look(2, {0.25f, 0, 0, 0});
    // The bend pushes the corner out of the picture and leaves it black, while the middle of the
    // same row still shows the screen.
    EXPECT_EQ(std::tuple(curved.at(20, 20), curved.at(512, 20)), std::tuple(0, 0x808080));

    const Image lcd = look(3, {1, 0.125f});
    EXPECT_TRUE(close_to(lcd.at(500, 401), 0x111111));
    EXPECT_TRUE(close_to(lcd.at(501, 401), 0x5B5B5B));

    EXPECT_TRUE(close_to(look(4, {1, 1, 1}).at(500, 400), 0x383838));
}

TEST_P(Window, TheSharpPresetWeighsEdgesByArea) {
    resize(640, 480);  // two and a half window pixels to a game pixel
    view.widescreen = false;
    screen[0] = 0xC8C8C8;
    take();
    const Image shown = refresh();
    EXPECT_EQ(std::tuple(shown.at(1, 0), shown.at(3, 0)), std::tuple(0xC8C8C8, 0));
    // Game pixel 0 ends at 2.5, so window pixel 2 is half covered by it and half by its black
    // neighbour: 200 / 2 = 100, or 0x64.
    EXPECT_TRUE(close_to(shown.at(2, 0), 0x646464));
}

TEST_P(Window, TheOverlayIsBlendedOnTopInTheCurrentFont) {
    frame->clear_colour = kBlue;
    take();
    const auto add_overlay = [] {
        renderer.fill_rect(448, 192, 0, 0, 10, 10, 0xFF000080);
        renderer.draw_text(448, 192, {100, 20, 2, 0x00FF00FF, "L"});
    };
    const Image built_in = refresh(add_overlay);
    // Overlay colours end with their alpha. At 0x80 the red counts 128 of 255 and the blue beneath
    // keeps 127, which gives 0x80007F.
    EXPECT_TRUE(close_to(built_in.at(9, 9), 0x80007F));
    // At size 2 a font pixel covers four window pixels, and the L has 7 in its stem and 4 more in
    // its foot. Column 102 is font column (102 - 100) / 2 = 1, the stem; 111 is column 5, where
    // only the foot in row 6 is set.
    EXPECT_EQ(built_in.count(kGreen), 4 * (7 + 4));
    EXPECT_EQ(std::tuple(built_in.at(102, 20), built_in.at(111, 33), built_in.at(111, 20)),
              std::tuple(kGreen, kGreen, kBlue));

    const text::Letters before = text::current_letters();
    std::array<u8, 16 * 8> punctuation;
    std::array<u8, 43 * 8> letters;
    punctuation.fill(0xFF);
    letters.fill(0xFF);
    renderer.set_rom_font(punctuation, letters);
    // The replaced letters have every bit set, so the L becomes a solid block of 8 x 8 = 64 font
    // pixels.
    EXPECT_EQ(refresh(add_overlay).count(kGreen), 4 * 64);
    renderer.set_letters(before);
}

TEST_P(Window, AFilmsTargetGetsWhatTheWindowShows) {
    resize(1024, 768);
    view.widescreen = false;
    std::ranges::fill(screen, 0x808080);
    // Red in the top 20 game lines makes the picture differ from top to bottom, so a film that
    // came out upside down would fail at row 10.
    std::fill_n(screen.begin(), 256 * 20, kRed);
    take();
    gfx::Device& device = *display.device;
    gfx::Texture* film = device.make_texture(1024, 768, gfx::TexFormat::RGBA8, gfx::Sampled | gfx::Target);
    ASSERT_TRUE(film);
    renderer.record_target = film;
    for (const int preset : {0, 1}) {
        ASSERT_TRUE(renderer.load_preset(preset, error)) << error;
        const Image shown = refresh([] {
            renderer.fill_rect(1024, 768, 0, 0, 10, 10, 0x0000FF80);
            renderer.draw_text(1024, 768, {100, 200, 2, 0x00FF00FF, "L"});
        });
        std::vector<u32> pixels;
        ASSERT_TRUE(device.read_texture(film, pixels));
        const Image filmed = Image::from_bytes(1024, std::move(pixels));
        EXPECT_EQ(filmed.at(500, 10), kRed) << preset;
        EXPECT_EQ(filmed.count(kGreen), shown.count(kGreen)) << preset;
        EXPECT_TRUE(filmed.pixels == shown.pixels) << preset;
    }
    // The renderer must stop pointing at the texture before it is freed, or the next refresh would
    // draw into it.
    renderer.record_target = nullptr;
    device.free_texture(film);
}

TEST_P(Window, CapturesKeepTheirOwnSizesThroughResizes) {
    frame->clear_colour = kRed;
    take();
    for (const bool late : {false, true}) {
        display.device->set_acquire_late(late);
        display.device->set_capture_rows(true, 0, 100);
        // The sizes run from a single pixel to more rows than the limit. Rows 0 to 100 exclude the
        // last, so 384 lines give 100 rows and 96 lines give 96. The captures are fetched after
        // all the resizes, so each must remember its own size.
        const std::vector<std::pair<int, int>> sizes{{448, 192}, {1, 1}, {896, 384}, {224, 96}, {448, 192}};
        for (const auto& [width, height] : sizes) {
            resize(width, height);
            draw_plainly();
        }
        display.device->set_capture_rows(false, 0, 0);

        std::vector<gfx::Capture> captures;
        ASSERT_TRUE(display.device->take_capture(captures));
        ASSERT_EQ(captures.size(), sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const auto& [width, rows, pixels] = captures[i];
            EXPECT_EQ(std::pair(width, rows), std::pair(sizes[i].first, std::min(sizes[i].second, 100)));
            EXPECT_EQ(Image::from_bytes(width, pixels).count(kRed), width * rows);
        }
        // Fetching hands the captures over, so a second call has none to give.
        EXPECT_FALSE(display.device->take_capture(captures));
    }
}

TEST_P(Window, CapturesNoRowsWhenTheLastComesFirst) {
    take();
    // Three ways to get no rows: the first lies after the last, the range starts below the 192
    // rows, or it ends at the top edge.
    for (const auto& [first, last] : {std::pair{10, 5}, {192, 400}, {-50, 0}}) {
        display.device->set_capture_rows(true, first, last);
        draw_plainly();
        display.device->set_capture_rows(false, 0, 0);
        std::vector<gfx::Capture> captures;
        const bool taken = display.device->take_capture(captures);
        // OpenGL keeps an empty picture for the refresh, where the GPU device downloads nothing.
        EXPECT_EQ(taken, display.gl_context != nullptr) << first << ".." << last;
        for (const gfx::Capture& capture : captures)
            EXPECT_EQ(std::tuple(capture.width, capture.rows, capture.pixels.size()), std::tuple(kWidth, 0, 0u));
    }
}

TEST_P(Window, OnlyADrawnPictureCountsAsKept) {
    frame->clear_colour = kRed;
    take();
    resize(896, 384);
    display.device->keep_picture(true);
    // Acquired and presented without drawing, which must not count as a kept picture. After
    // draw_plainly() the same empty refresh finds one.
    ASSERT_TRUE(gfx::acquire_target(display));
    EXPECT_FALSE(display.device->has_kept_picture());
    gfx::present(display);
    draw_plainly();

    display.device->set_capture_rows(true, 10, 11);
    ASSERT_TRUE(gfx::acquire_target(display));
    EXPECT_TRUE(display.device->has_kept_picture());
    gfx::present(display);
    display.device->set_capture_rows(false, 0, 0);
    std::vector<gfx::Capture> captures;
    display.device->take_capture(captures);
    // Nothing was drawn in this refresh, so the red comes from the kept picture: rows 10 to 11 are
    // one row of 896 pixels.
    EXPECT_EQ(Image::from_bytes(896, captures.at(0).pixels).count(kRed), 896);
}

TEST_P(Window, UploadsOfAnySizeArriveWhole) {
    gfx::Device& device = *display.device;
    // The first fills most of the SDL GPU device's ring, the second has to start another, the third exceeds it.
    std::vector<std::pair<gfx::Texture*, std::vector<u32>>> uploads;
    for (const int height : {1500, 1000, 2300}) {
        auto& [texture, pixels] = uploads.emplace_back(
            device.make_texture(1024, height, gfx::TexFormat::RGBA8, gfx::Sampled), std::vector<u32>(1024 * height));
        // Each pixel gets its own number and each texture another start, so a shifted, repeated or
        // mixed-up part would show. At four bytes a pixel the three take 6,144,000, 4,096,000 and
        // 9,420,800 bytes.
        std::iota(pixels.begin(), pixels.end(), height);
        device.upload_texture(texture, 0, 0, 1024, height, pixels.data(), 1024);
    }
    if (display.gl_context) gfx::gl::glEnable(0);  // an earlier error is not the read's
    // Reading starts after the last upload, so one that overwrote the waiting data of another
    // would be noticed.
    for (const auto& [texture, pixels] : uploads) {
        std::vector<u32> read;
        EXPECT_TRUE(device.read_texture(texture, read));
        EXPECT_TRUE(read == pixels);
        device.free_texture(texture);
    }
}

// The program is made first, and the inputs are matched after it; a failure there leaves nothing behind.
TEST_P(Window, AnInputWithoutItsAttributeRefusesThePipeline) {
    const gfx::PipelineDesc desc{.program = "text", .stride = 32, .attributes = {{"aPos", 2, 0}, {"aColor", 4, 16}}};
    EXPECT_FALSE(display.device->make_pipeline(desc, error));
    EXPECT_EQ(error, "text: no vertex attribute for aUV");
}

// A block of the linked program may take more than its reflected size, up to a whole vec4; a buffer smaller than that
// leaves what the shader reads undefined.
TEST_P(Window, EachUniformBufferHoldsAllOfItsBlock) {
    if (!display.gl_context) GTEST_SKIP() << "uniforms are pushed there";
    using GetBlock = void (*)(GLuint, GLuint, GLenum, GLint*);
    using GetBuffer = void (*)(GLenum, GLenum, GLint*);
    const auto block_size = reinterpret_cast<GetBlock>(SDL_GL_GetProcAddress("glGetActiveUniformBlockiv"));
    const auto buffer_size = reinterpret_cast<GetBuffer>(SDL_GL_GetProcAddress("glGetBufferParameteriv"));
    ASSERT_TRUE(block_size && buffer_size);
    int blocks = 0;
    for (const gfx::ProgramEntry& program : gfx::programs) {
        gfx::PipelineDesc desc{.program = program.name};
        // All inputs can share offset 0 because the pipeline is just made and inspected, and no
        // vertices are drawn with it.
        for (const gfx::StageInput& input : program.vertex->inputs)
            desc.attributes.push_back({input.name, input.components, 0});
        auto* pipe = static_cast<gfx::gl::GLPipe*>(display.device->make_pipeline(desc, error));
        ASSERT_TRUE(pipe) << error;
        for (const std::size_t stage : {gfx::Bindings::kVertexStage, gfx::Bindings::kFragmentStage}) {
            const gfx::ShaderStage& shader = *pipe->bindings.blocks[stage].stage;
            if (shader.block_size == 0) continue;
            const GLuint index = gfx::gl::glGetUniformBlockIndex(pipe->program, shader.block_name);
            ASSERT_NE(index, GL_INVALID_INDEX) << program.name;
            GLint needed = 0, held = 0;
            block_size(pipe->program, index, GL_UNIFORM_BLOCK_DATA_SIZE, &needed);
            gfx::gl::glBindBuffer(GL_UNIFORM_BUFFER, pipe->uniform_buffers[stage]);
            buffer_size(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &held);
            EXPECT_GE(held, needed) << program.name << " " << shader.block_name;
            // Counts the blocks where the linked program asks for more than the reflected size.
            // Without at least one, the comparison above would never have met the case it is for.
            blocks += needed > static_cast<GLint>(shader.block_size);
        }
        display.device->free_pipeline(pipe);
    }
    EXPECT_GT(blocks, 0) << "some block takes more than its reflected size";
}

#ifndef _WIN32
/// Captures are taken before OpenGL's last flip, so only the X server can tell which way up the window is.
TEST_P(Window, TheServerSeesThePictureUpright) {
    const test::TempFolder folder;
    // Makes the renderer read its sprites back in the middle of each refresh, so the window's
    // picture also has to survive that.
    const base::SwitchOverride read_back_midway{"VO_DUMP_SPR", folder.path("sprites")};
    frame->clear_colour = kBlue;
    // A red square of 10 x 10 in the top left corner tells top from bottom: upright, pixel (9, 9)
    // is its last corner, and 100 pixels fewer are blue.
    paint(*frame, -kSide, 0, 10, 10, render::kPainted | kRed);
    const std::string grab =
        base::format("import -window %lld -depth 8 rgba:%s",
                     static_cast<long long>(SDL_GetNumberProperty(SDL_GetWindowProperties(display.window),
                                                                  SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0)),
                     folder.path("grab").c_str());
    // Presenting is not synchronous, so some refreshes go by first.
    for (int refresh = 0; refresh < 8; ++refresh) {
        take();
        draw_plainly();
        display.device->wait_idle();
    }
    ASSERT_EQ(std::system(grab.c_str()), 0);
    const Bytes bytes = test::read_file(folder.path("grab"));
    // The grab is raw, four bytes a pixel without a header, so its length gives the number of
    // pixels.
    std::vector<u32> pixels(bytes.size() / 4);
    std::memcpy(pixels.data(), bytes.data(), bytes.size());
    const Image seen_by_server = Image::from_bytes(kWidth, pixels);
    EXPECT_EQ(std::tuple(seen_by_server.at(9, 9), seen_by_server.count(kBlue)), std::tuple(kRed, kPixels - 100));
}
#endif

}  // namespace
}  // namespace gfx_test
