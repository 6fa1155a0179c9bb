// Choosing the back end at start-up.
#include "base/bytes.h"
#include "base/file.h"
#include "base/log.h"
#include "gfx/gpu/device.h"
#include "gfx/pass.h"
#include "on_display.h"

namespace gfx_test {
namespace {

// GoogleTest builds a new fixture for each test, so the folder, the marker path and the display
// start afresh. Only the log is static, and SetUp empties it.
class StartUp : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        log.clear();
        // The sink captures nothing, so it can reach the log only because that is static.
        base::set_log_sink([](const char* message) { log += std::string(message) + "\n"; });
    }

    void TearDown() override {
        // The display goes before SDL_Quit, because its window belongs to SDL. A test may already
        // have closed it or never have opened it.
        gfx::close_display(display, renderer);
        base::set_log_sink(nullptr);
        SDL_Quit();
    }

    /// The back end's name, or else the error.
    std::string open() {
        gfx::DisplayError error;
        const bool opened = gfx::open_display({"test", 256, 192, true, folder.path()}, display, renderer, error);
        // Returning the error in place of the name lets a failed comparison print why opening
        // failed.
        return opened ? display.device->name() : error.text;
    }

    static bool logged(const char* text) { return log.find(text) != std::string::npos; }

    static inline std::string log;
    const test::TempFolder folder;
    const std::string marker = folder.path("gpu-start.crashed");
    gfx::Display display;
    gfx::Renderer renderer;
};

TEST_F(StartUp, TheMarkerStandsUntilAPictureIsPresented) {
    base::write_file(marker, base::as_bytes("v0.9"));
    // A marker with another version's text does not hold Vulkan back. Opening replaces that text
    // with this build's own.
    ASSERT_EQ(open(), "vulkan");
    EXPECT_TRUE(logged("another build's") && logged("graphics: vulkan\n")) << log;
    EXPECT_EQ(test::read_text(marker), "v1.0.0");

    renderer.begin_refresh(gfx::acquire_target(display), 0);
    renderer.draw_window();
    // Opening alone leaves the marker in place; it has gone once the first picture is presented.
    gfx::present(display);
    EXPECT_FALSE(base::file_exists(marker));
}

TEST_F(StartUp, AfterACrashItKeepsToOpenGl) {
    base::write_file(marker, base::as_bytes("v1.0.0"));
    ASSERT_EQ(open(), "opengl");
    EXPECT_TRUE(logged("crashed the game starting before") && logged("graphics: opengl\n")) << log;
    // Closing without having presented must keep the marker, or the following start would try
    // Vulkan again.
    gfx::close_display(display, renderer);
    EXPECT_TRUE(base::file_exists(marker)) << "the next start would crash again";

    const base::SwitchOverride ignore_marker{"VO_GPU_MARKER_OLD"};
    EXPECT_EQ(open(), "vulkan");
}

TEST_F(StartUp, AnUnknownDriverFallsBackToOpenGl) {
    const base::SwitchOverride driver{"VO_GFX", "none"};
    EXPECT_EQ(open(), "opengl");
    EXPECT_TRUE(logged("SDL_GPU: no GPU device: ") && logged(": OpenGL instead\n")) << log;
}

TEST_F(StartUp, WithoutAnyDriverItSaysWhyAndLeavesNothing) {
    // SDL picks its video driver during SDL_Init, so it has to be shut down and started again for
    // the hint to count.
    SDL_Quit();
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    EXPECT_NE(open().find("OpenGL"), std::string::npos);
    // A refusal that comes back as an error is not a crash, so the marker written for the attempt
    // is taken away again.
    EXPECT_TRUE(logged("removed (SDL_GPU refused cleanly)")) << log;
    EXPECT_FALSE(base::file_exists(marker) || display.window || display.device || renderer.device);
}

TEST_F(StartUp, UploadsDoNotPileUpWhileThereIsNoImage) {
    std::string error;
    const auto device = gfx::make_sdl_device(nullptr, nullptr, true, error);
    ASSERT_TRUE(device) << error;
    gfx::Texture* texture = device->make_texture(1, 1, gfx::TexFormat::RGBA8, gfx::Sampled);
    const u32 pixel = 0;
    device->upload_texture(texture, 0, 0, 1, 1, &pixel, 1);
    const auto& recorded = static_cast<const gfx::gpu::SDLDevice&>(*device);
    EXPECT_TRUE(recorded.recording());
    int width = 1, height = 1;
    // With no window there is no image to acquire, yet the commands recorded for the upload must
    // still be let go. Otherwise each refresh without an image would add to them.
    EXPECT_FALSE(device->acquire_target(width, height));
    EXPECT_FALSE(recorded.recording());
    device->free_texture(texture);
}

TEST_F(StartUp, VertexBuffersGrowByHalfAndNeverShrink) {
    std::string error;
    const auto device = gfx::make_sdl_device(nullptr, nullptr, true, error);
    ASSERT_TRUE(device) << error;
    auto* buffer = static_cast<gfx::gpu::GBuf*>(device->make_buffer());
    const std::vector<u8> bytes(200);
    // Growth takes the old capacity plus half: 120 bytes do not fit in 100, giving 150, and 200 do
    // not fit in 150, giving 225. An upload of 40 changes just the size, and an empty one leaves
    // even that at 40.
    const struct {
        std::size_t upload;
        std::size_t size;
        u32 capacity;
    } steps[] = {{100, 100, 100}, {120, 120, 150}, {40, 40, 150}, {0, 40, 150}, {200, 200, 225}};
    for (const auto& [upload, size, capacity] : steps) {
        device->upload_buffer(buffer, bytes.data(), upload);
        EXPECT_EQ(std::pair(buffer->size, buffer->capacity), std::pair(size, capacity)) << upload;
    }
    device->free_buffer(buffer);

    EXPECT_EQ(device->frames_in_flight(), 2) << "without a window";
    // Requests are clamped to the range 1 to 3, so 0 becomes 1 and 7 becomes 3.
    for (const auto& [asked, taken] : {std::pair{0, 1}, {7, 3}, {2, 2}}) {
        EXPECT_TRUE(device->set_frames_in_flight(asked));
        EXPECT_EQ(device->frames_in_flight(), taken);
    }
}

// A uniform that reaches the pipeline's block shows that the pipeline is current.
TEST_F(StartUp, BeginningAPassLeavesNoPipelineCurrentAndWaitingForTheGpuKeepsIt) {
    std::string error;
    const auto device = gfx::make_sdl_device(nullptr, nullptr, true, error);
    ASSERT_TRUE(device) << error;
    auto* pipe = static_cast<gfx::gpu::GPipe*>(
        device->make_pipeline({.program = "copy", .stride = 8, .attributes = {{"aPos", 2, 0}}}, error));
    ASSERT_TRUE(pipe) << error;
    gfx::Texture* target = device->make_texture(4, 4, gfx::TexFormat::RGBA8, gfx::Sampled | gfx::Target);
    Bytes& uniforms = pipe->bindings.blocks[gfx::Bindings::kFragmentStage].bytes;
    // Clears the block first, so that a byte other than zero can come only from this call. The
    // value 0.5 has such bytes.
    const auto reaches_pipeline = [&] {
        std::ranges::fill(uniforms, 0);
        const float wipe = 0.5f;
        device->set_uniform("uWipe", &wipe, sizeof wipe);
        return std::ranges::any_of(uniforms, [](u8 byte) { return byte != 0; });
    };
    const auto& recorded = static_cast<const gfx::gpu::SDLDevice&>(*device);

    device->bind_pipeline(pipe);
    // The pipeline was bound just before, so a uniform that no longer arrives shows that beginning
    // the pass dropped it.
    device->begin_pass(target, nullptr, &gfx::kBlack);
    EXPECT_FALSE(reaches_pipeline()) << "in a pass before any binding";
    device->end_pass();
    device->bind_pipeline(pipe);
    EXPECT_TRUE(recorded.recording());
    // Waiting ends the recording, but the binding made after the pass must outlive it.
    device->wait_idle();
    EXPECT_FALSE(recorded.recording());
    EXPECT_TRUE(reaches_pipeline()) << "after the wait";
    device->free_texture(target);
    device->free_pipeline(pipe);
}

}  // namespace
}  // namespace gfx_test
