// The graphics device: all that is drawn goes through it. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/types.h"

struct SDL_Window;

namespace gfx {

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

/// Named by the bytes in memory, so BGRA8 is the words 0xAARRGGBB.
enum class TexFormat : u8 { BGRA8, RGBA8, R8, RG8, Depth };

/// Bits.
enum Usage : u32 { Sampled = 1, Target = 2 };

/// Bits of `Device::begin_pass`'s flags.
inline constexpr u8 kClearDepth = 1;  ///< to 1.0; otherwise the depth target keeps its contents

/// Row 0 is the top of the picture on every back end.
struct Texture {
    virtual ~Texture() = default;

    int width = 0;
    int height = 0;
    TexFormat format = TexFormat::RGBA8;
    bool linear = false;
    bool depth_compare = false;
};

struct Buffer {
    virtual ~Buffer() = default;

    std::size_t size = 0;  ///< of the last upload
};

struct Pipeline {
    virtual ~Pipeline() = default;
};

/// One to four floats of a vertex.
struct VertexAttr {
    const char* name;
    u32 components;
    u32 offset;
    u8 slot = 0;  ///< 0 steps per vertex, 1 per instance
};

enum class Topology : u8 { TriangleList, TriangleStrip };

/// A pipeline may only draw into targets of the formats that it declares.
struct PipelineDesc {
    const char* program = "";
    u32 stride = 0;
    u32 instance_stride = 0;
    std::vector<VertexAttr> attributes;
    Topology topology = Topology::TriangleList;
    bool blend = false;
    bool depth = false;
    u8 colour_targets = 1;
    TexFormat colour_format = TexFormat::RGBA8;
    bool window_format = false;  ///< draws into the window target, whatever `colour_format` says
};

/// Rows of one presented picture.
struct Capture {
    int width = 0;
    int rows = 0;
    std::vector<u32> pixels;  ///< the bytes R, G, B, A
};

/// Turns read-back pixels into the words 0xAARRGGBB that pictures and the PNG writer use, and back.
inline void swap_red_and_blue(std::span<u32> pixels) {
    for (u32& pixel : pixels) pixel = (pixel & 0xFF00FF00) | (pixel >> 16 & 0xFF) | (pixel & 0xFF) << 16;
}

/// A refresh is `acquire_target`, any number of passes, then `submit`. Upload before `begin_pass`, and bind a pipeline
/// and every one of its samplers after it. Callers free what they made before the device goes.
class Device {
public:
    virtual ~Device() = default;
    virtual const char* name() const = 0;

    /// Its contents are undefined, and its edges clamp. Null when the GPU refuses.
    virtual Texture* make_texture(int width, int height, TexFormat format, u32 usage, bool linear = false,
                                  bool depth_compare = false) = 0;
    /// `pixels` is the rectangle's first pixel, and its rows lie `row_length` pixels apart.
    virtual void upload_texture(Texture* texture, int x, int y, int w, int h, const void* pixels, int row_length) = 0;
    /// The hint is ignored: the buffer grows with its uploads.
    virtual Buffer* make_buffer(u64 size_hint = 0) = 0;
    /// Replaces the whole content.
    virtual void upload_buffer(Buffer* buffer, const void* data, std::size_t bytes) = 0;
    virtual Pipeline* make_pipeline(const PipelineDesc& desc, std::string& error) = 0;
    /// The three take null too.
    virtual void free_texture(Texture* texture) = 0;
    virtual void free_buffer(Buffer* buffer) = 0;
    virtual void free_pipeline(Pipeline* pipeline) = 0;

    /// Takes the window's size in pixels and gives back the target's. The device owns the target. Null is routine
    /// (a minimised window): draw and submit nothing then.
    virtual Texture* acquire_target(int& width, int& height) = 0;
    /// Without `clear` the colour target keeps its contents. The viewport starts as the whole target.
    virtual void begin_pass(Texture* colour, Texture* depth, const Vec4* clear, u8 flags = 0) = 0;
    /// In pixels from the top left.
    virtual void set_viewport(int x, int y, int w, int h) = 0;
    virtual void bind_pipeline(Pipeline* pipeline) = 0;
    /// Copies bytes and converts nothing. A name that the program lacks is ignored. Values stay with the pipeline.
    virtual void set_uniform(std::string_view uniform, const void* data, std::size_t bytes) = 0;
    virtual void bind_texture(std::string_view sampler, Texture* texture) = 0;
    virtual void bind_vertex_buffer(Buffer* buffer, int slot = 0) = 0;
    virtual void draw(u32 count, u32 first = 0) = 0;
    virtual void end_pass() = 0;
    virtual void submit() = 0;

    /// False when the caller has to set the OpenGL swap interval instead.
    virtual bool set_vsync(bool /*on*/) { return false; }
    /// 1 to 3. False when the count was not taken.
    virtual bool set_frames_in_flight(int /*count*/) { return false; }
    /// 0 when the device has no such notion.
    virtual int frames_in_flight() const { return 0; }
    /// Waits for the window's image at the first pass into it, rather than in `acquire_target`.
    virtual void set_acquire_late(bool /*on*/) {}
    /// How long the last refresh waited for the window's image; negative when that is not measured.
    virtual double swap_wait_ms() const { return -1.0; }

    /// All of an RGBA8 texture as the bytes R, G, B, A. It stalls, and is not allowed inside a pass.
    virtual bool read_texture(Texture* texture, std::vector<u32>& out) = 0;
    /// While on, each `submit` keeps the rows from `first` up to, but not including, `last`.
    virtual void set_capture_rows(bool /*on*/, int /*first*/, int /*last*/) {}
    /// Hands over what was captured so far, oldest first. False when that is nothing.
    virtual bool take_capture(std::vector<Capture>& /*out*/) { return false; }
    /// While on, the window target survives between refreshes.
    virtual void keep_picture(bool /*on*/) {}
    /// After `acquire_target`: the target holds the last picture, so `submit` may follow without any pass.
    virtual bool has_kept_picture() const { return false; }
    /// Returns when the GPU has done all submitted work, submitting what is recorded. Between refreshes.
    virtual void wait_idle() = 0;

    /// `set_uniform` for a float, an int or an array of floats.
    template <class T>
    void set(std::string_view uniform, const T& value) {
        static_assert(!std::is_arithmetic_v<T> || sizeof(T) == 4, "shaders take 32-bit numbers");
        set_uniform(uniform, &value, sizeof value);
    }
};

using GlLookup = void (*(*)(const char* name))();

/// Finds the OpenGL entry points, with a 3.3 core context current. False names the first that is missing.
bool load_gl(GlLookup lookup, std::string& missing);

/// Needs a successful `load_gl`, and the context for as long as the device lives.
std::unique_ptr<Device> make_gl_device();

/// The SDL GPU back end. `window` may be null for drawing off screen, and `driver` null or empty for the best one.
std::unique_ptr<Device> make_sdl_device(SDL_Window* window, const char* driver, bool vsync, std::string& error);

constexpr bool sdl_device_available() { return true; }

/// The frames in flight that the SDL GPU device starts with on a display of that rate.
int initial_frames_in_flight(float refresh_hz);

}  // namespace gfx
