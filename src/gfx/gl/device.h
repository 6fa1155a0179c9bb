// The OpenGL 3.3 core back end. It draws every pass into a texture, top row first, and turns the window target
// upright when it copies it to the window.
#pragma once

#include <map>
#include <utility>

#include "gfx/bindings.h"
#include "gfx/gl/entry_points.h"

namespace gfx::gl {

// The name is 0 until make_texture generates one. free_texture deletes the name and then the
// record.
struct GLTex : Texture {
    GLuint id = 0;
};

struct GLBuf : Buffer {
    GLuint id = 0;
};

// Takes over both arguments by move. The strings that the description points to are not copied and
// must live as long as they are read.
struct GLPipe : Pipeline {
    GLPipe(PipelineDesc description, Bindings matched) : desc(std::move(description)), bindings(std::move(matched)) {}

    PipelineDesc desc;
    Bindings bindings;
    GLuint program = 0;
    std::array<GLuint, 2> uniform_buffers{};  ///< by stage, which is also their binding point; 0 without a block
};

/// 0 for none.
inline GLuint id_of(const Texture* texture) { return texture ? static_cast<const GLTex*>(texture)->id : 0; }

class GLDevice final : public Device {
public:
    GLDevice();
    ~GLDevice() override;
    const char* name() const override { return "opengl"; }

    // device.cpp
    Texture* make_texture(int width, int height, TexFormat format, u32 usage, bool linear, bool depth_compare) override;
    void upload_texture(Texture* texture, int x, int y, int w, int h, const void* pixels, int row_length) override;
    void free_texture(Texture* texture) override;
    Buffer* make_buffer(u64 size_hint) override;
    void upload_buffer(Buffer* buffer, const void* data, std::size_t bytes) override;
    void free_buffer(Buffer* buffer) override;
    Texture* acquire_target(int& width, int& height) override;
    void begin_pass(Texture* colour, Texture* depth, const Vec4* clear, u8 flags) override;
    // Needs no flip: OpenGL counts y from the bottom, but passes store the top row first, so y = 0
    // is the picture's top already.
    void set_viewport(int x, int y, int w, int h) override { glViewport(x, y, w, h); }
    // Nothing is left to finish, since draws go straight to the bound framebuffer and the next
    // begin_pass binds its own.
    void end_pass() override {}
    void submit() override;
    bool read_texture(Texture* texture, std::vector<u32>& out) override;
    // Stored unclamped, because the height can change before a `submit` uses the rows.
    void set_capture_rows(bool on, int first, int last) override { capture_rows_ = {on, first, last}; }
    bool take_capture(std::vector<Capture>& out) override;
    // The target is a texture that outlives `submit`, so this holds from the first pass into it
    // until a resize, without keep_picture being called.
    bool has_kept_picture() const override { return window_target_drawn_; }
    void wait_idle() override { glFinish(); }

    // pipelines.cpp
    Pipeline* make_pipeline(const PipelineDesc& desc, std::string& error) override;
    void free_pipeline(Pipeline* pipeline) override;
    void bind_pipeline(Pipeline* pipeline) override;
    void set_uniform(std::string_view uniform, const void* data, std::size_t bytes) override;
    void bind_texture(std::string_view sampler, Texture* texture) override;
    void bind_vertex_buffer(Buffer* buffer, int slot) override;
    void draw(u32 count, u32 first) override;

private:
    // A newly made framebuffer is left bound and a cached one is not, so callers bind the result
    // themselves.
    GLuint framebuffer(const Texture* colour, const Texture* depth);
    // Leaves the texture's framebuffer bound, so it must not run between begin_pass and the pass's
    // draws.
    std::vector<u32> read_rows(const Texture& texture, int first, int count);
    void point_at_vertices() const;

    GLuint vertex_array_ = 0;
    GLPipe* pipeline_ = nullptr;
    // Borrowed from the caller; free_buffer nulls the entries of a buffer that goes.
    std::array<GLBuf*, 2> vertex_buffers_{};
    // Owned here. Null until the first acquire_target with a size above 0, and replaced when the
    // size changes, so callers must ask for it anew each refresh.
    Texture* window_target_ = nullptr;
    bool window_target_drawn_ = false;
    std::map<std::pair<GLuint, GLuint>, GLuint> framebuffers_;  ///< by colour and depth texture
    CaptureRows capture_rows_;
    // Grows by one picture per `submit` while capturing is on, until take_capture empties it.
    std::vector<Capture> captures_;
};

}  // namespace gfx::gl
