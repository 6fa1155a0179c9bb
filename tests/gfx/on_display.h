#pragma once

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "base/strings.h"
#include "base/switch.h"
#include "frames.h"
#include "gfx/display.h"
#include "support/files.h"

namespace gfx_test {

struct Image {
    int width = 0;
    std::vector<u32> pixels;  ///< 0xRRGGBB

    /// From the bytes R, G, B, A.
    static Image from_bytes(int width, std::vector<u32> pixels) {
        gfx::swap_red_and_blue(pixels);
        for (u32& pixel : pixels) pixel &= 0xFFFFFF;
        return {width, std::move(pixels)};
    }

    u32 at(int x, int y) const { return pixels.at(y * width + x); }
    int count(u32 rgb) const { return static_cast<int>(std::ranges::count(pixels, rgb)); }
};

/// Whether no channel is off by more than the rounding that GPUs are allowed.
inline testing::AssertionResult close_to(u32 rgb, u32 expected) {
    for (const int shift : {0, 8, 16})
        if (std::abs(int(rgb >> shift & 0xFF) - int(expected >> shift & 0xFF)) > 1)
            return testing::AssertionFailure() << std::hex << rgb << " is not " << expected;
    return testing::AssertionSuccess();
}

/// A real window on the back end that the parameter names, with the GPU's validation on. The window shows a picture 448
/// wide at 1:1, where no pixel centre lies on a texel's edge.
class OnDisplay : public testing::TestWithParam<const char*> {
protected:
    static constexpr int kWidth = 448;
    static constexpr int kSide = (kWidth - 256) / 2;

    // The window is kept from one test to the next, since opening it takes longer than they do.
    static void TearDownTestSuite() {
        gfx::close_display(display, renderer);
        SDL_Quit();
    }

    void SetUp() override {
        if (!display.device || std::string_view(display.device->name()) != GetParam()) {
            gfx::close_display(display, renderer);
            const base::SwitchOverride back_end{"VO_GFX", GetParam()};
            const base::SwitchOverride validation{"VO_GPU_DEBUG"};
            ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
            gfx::DisplayError failure;
            ASSERT_TRUE(gfx::open_display({"test", kWidth, 192, false}, display, renderer, failure)) << failure.text;
            ASSERT_STREQ(display.device->name(), GetParam());
        }
        resize(kWidth, 192);
    }

    static void resize(int width, int height) {
        SDL_SetWindowSize(display.window, width, height);
        SDL_SyncWindow(display.window);
        SDL_PumpEvents();
    }

    void take() { renderer.take_frame(*frame, screen.data()); }

    /// One whole refresh, and what it presented.
    Image refresh(const std::function<void()>& add_overlay = [] {}) {
        display.device->set_capture_rows(true, 0, INT_MAX);
        renderer.draw_scene(gfx::acquire_target(display), view, 0);
        add_overlay();
        renderer.draw_window();
        gfx::present(display);
        display.device->set_capture_rows(false, 0, 0);
        std::vector<gfx::Capture> captures;
        display.device->take_capture(captures);
        return Image::from_bytes(captures.at(0).width, captures.at(0).pixels);
    }

    /// Takes the frame, and reads back the scene that it makes.
    const Image& draw() {
        take();
        refresh();
        std::vector<u32> pixels;
        EXPECT_TRUE(display.device->read_texture(renderer.scene_out, pixels));
        return scene = Image::from_bytes(renderer.scene_out->width, std::move(pixels));
    }

    /// The last scene's colour at game coordinates.
    u32 seen(int x, int y) const {
        const int scale = renderer.layout.scene_scale;
        return scene.at((x + kSide) * scale, y * scale);
    }

    /// Turns the 16-bit art on. Each backdrop gets an address that no other test's has had.
    Backdrop& show(std::vector<Layer> layers) {
        Backdrop& backdrop = *backdrops.emplace_back(new Backdrop{.group_c = 1, .layers = std::move(layers)});
        frame->has_art = true;
        frame->backdrop = &backdrop;
        return backdrop;
    }

    static inline gfx::Display display;
    static inline gfx::Renderer renderer;
    static inline std::vector<std::unique_ptr<Backdrop>> backdrops;

    std::unique_ptr<render::Frame> frame = std::make_unique<render::Frame>();
    std::vector<u32> screen = std::vector<u32>(256 * 192);
    gfx::SceneView view{.aspect = kWidth / 192.0f};
    Image scene;
};

/// Two instantiations, so that each back end's tests run together.
#define ON_BOTH_BACK_ENDS(suite)                                        \
    INSTANTIATE_TEST_SUITE_P(Vulkan, suite, testing::Values("vulkan")); \
    INSTANTIATE_TEST_SUITE_P(OpenGl, suite, testing::Values("opengl"))

}  // namespace gfx_test
