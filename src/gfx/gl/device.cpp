/*
 * Holds the OpenGL device's textures, buffers, passes and read-back. In a refresh, acquire_target
 * provides a texture of the window's size, begin_pass binds a framebuffer around the chosen
 * textures and clears it, and submit captures rows if asked and copies the texture to the window's
 * back buffer. Framebuffers are made on first use and cached by the texture names they join, so
 * free_texture has to drop the entries of a texture that goes. An OpenGL context must be current
 * throughout.
 */
#include "gfx/gl/device.h"

#include "base/log.h"

namespace gfx::gl {
namespace {

// The format arguments of glTexImage2D. Uploads use the last two, which describe the caller's
// pixels.
struct PixelLayout {
    GLint internal_format;
    GLenum format;
    GLenum type;
};

PixelLayout layout_of(TexFormat format) {
    switch (format) {
        // The reversed packed type puts the first component, blue, in the lowest byte of each
        // word: 0xFF102030 is read as blue 0x30, green 0x20, red 0x10 and alpha 0xFF, whatever the
        // machine's byte order.
        case TexFormat::BGRA8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
        case TexFormat::R8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        case TexFormat::RG8: return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE};
        case TexFormat::Depth: return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT};
        default: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

/// Bounded, because a lost context may report an error for ever.
void forget_errors() {
    constexpr int kMostErrorFlags = 16;
    for (int i = 0; i < kMostErrorFlags; ++i)
        if (glGetError() == GL_NO_ERROR) return;
}

}  // namespace

GLDevice::GLDevice() {
    // The core profile draws only with a vertex array bound. This one stays bound for the device's
    // whole life.
    glGenVertexArrays(1, &vertex_array_);
    glBindVertexArray(vertex_array_);
}

GLDevice::~GLDevice() {
    // Goes first: it also removes the target's framebuffers from the map, and the loop deletes the
    // rest.
    free_texture(window_target_);
    for (const auto& [attachments, id] : framebuffers_) glDeleteFramebuffers(1, &id);
    glDeleteVertexArrays(1, &vertex_array_);
}

Texture* GLDevice::make_texture(int width, int height, TexFormat format, u32 /*usage*/, bool linear,
                                bool depth_compare) {
    auto texture = describe_texture<GLTex>(width, height, format, linear, depth_compare);
    const PixelLayout layout = layout_of(format);
    glGenTextures(1, &texture->id);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    glTexImage2D(GL_TEXTURE_2D, 0, layout.internal_format, width, height, 0, layout.format, layout.type, nullptr);
    // The default minifying filter needs mipmaps, and a texture with level 0 alone would be
    // incomplete under it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (depth_compare) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // Sampling then yields the result of the comparison: a reference of 0.4 against a stored
        // 0.5 passes and gives 1.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return texture.release();
}

void GLDevice::upload_texture(Texture* texture, int x, int y, int w, int h, const void* pixels, int row_length) {
    if (w <= 0 || h <= 0) return;
    const PixelLayout layout = layout_of(texture->format);
    glBindTexture(GL_TEXTURE_2D, id_of(texture));
    // Rows may start at any byte. With the default alignment of 4, R8 rows of 5 pixels would be
    // read 8 bytes apart.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, layout.format, layout.type, pixels);
    // Both settings are global to the context, so the defaults are put back for the next upload.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void GLDevice::free_texture(Texture* texture) {
    if (!texture) return;
    const GLuint id = id_of(texture);
    // OpenGL may give a deleted name to a new texture, and a stale entry would then hand out a
    // framebuffer made for the old one.
    std::erase_if(framebuffers_, [id](const auto& entry) {
        const bool attached = entry.first.first == id || entry.first.second == id;
        if (attached) glDeleteFramebuffers(1, &entry.second);
        return attached;
    });
    glDeleteTextures(1, &id);
    delete texture;
}

Buffer* GLDevice::make_buffer(u64 /*size_hint*/) {
    auto* buffer = new GLBuf;
    glGenBuffers(1, &buffer->id);
    return buffer;
}

void GLDevice::upload_buffer(Buffer* buffer, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLBuf*>(buffer)->id);
    // Allocates the storage anew, so the size may change with each upload.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
    buffer->size = bytes;
}

void GLDevice::free_buffer(Buffer* buffer) {
    if (!buffer) return;
    // Clears the slots that hold this buffer, so none keeps a pointer to a deleted one.
    std::ranges::replace(vertex_buffers_, buffer, nullptr);
    glDeleteBuffers(1, &static_cast<GLBuf*>(buffer)->id);
    delete buffer;
}

GLuint GLDevice::framebuffer(const Texture* colour, const Texture* depth) {
    // A new entry starts as 0 and gets its name below. Null textures count as 0 in the key, so a
    // depth-only pass has an entry of its own.
    const auto [entry, is_new] = framebuffers_.try_emplace({id_of(colour), id_of(depth)});
    if (!is_new) return entry->second;

    glGenFramebuffers(1, &entry->second);
    glBindFramebuffer(GL_FRAMEBUFFER, entry->second);
    if (colour) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id_of(colour), 0);
    } else {
        // Without a colour texture, the default draw and read buffers would name an empty
        // attachment and make the framebuffer incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    if (depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, id_of(depth), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        base::trace("gfx: framebuffer incomplete\n");
    return entry->second;
}

Texture* GLDevice::acquire_target(int& width, int& height) {
    if (width <= 0 || height <= 0) return nullptr;
    if (!window_target_ || window_target_->width != width || window_target_->height != height) {
        free_texture(window_target_);
        window_target_ = make_texture(width, height, TexFormat::RGBA8, Target, false, false);
        // The new texture has no picture yet, so has_kept_picture must be false until a pass draws
        // into it.
        window_target_drawn_ = false;
    }
    return window_target_;
}

void GLDevice::begin_pass(Texture* colour, Texture* depth, const Vec4* clear, u8 flags) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer(colour, depth));
    // One of the two textures must be given. The colour texture sets the viewport when both are.
    const Texture& sized = colour ? *colour : *depth;
    glViewport(0, 0, sized.width, sized.height);
    // glClear obeys the scissor, so with the test on it might clear just a part.
    glDisable(GL_SCISSOR_TEST);
    if (colour && colour == window_target_) window_target_drawn_ = true;

    GLbitfield cleared = 0;
    if (clear) {
        const auto [red, green, blue, alpha] = *clear;
        glClearColor(red, green, blue, alpha);
        cleared |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kClearDepth) && depth) {
        // glClear leaves depth untouched while the depth mask is off.
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        cleared |= GL_DEPTH_BUFFER_BIT;
    }
    if (cleared) glClear(cleared);
}

void GLDevice::submit() {
    if (!window_target_) return;
    const int width = window_target_->width;
    const int height = window_target_->height;
    if (capture_rows_.on) {
        // Limited to the present height: rows 100 to 300 of a 240-row picture become 100 to 240,
        // which is 140 rows. A `last` before `first` gives 0 rows, not a negative count.
        const CaptureRows rows = capture_rows_.within(height);
        captures_.push_back({width, rows.count(), read_rows(*window_target_, rows.first, rows.count())});
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer(window_target_, nullptr));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The target's y range is reversed, which turns the picture over: texture row 0 lands in the
    // window's top row, which OpenGL counts as height - 1.
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<u32> GLDevice::read_rows(const Texture& texture, int first, int count) {
    std::vector<u32> pixels(pixel_count(texture.width, count));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer(&texture, nullptr));
    // Pixels are 4 bytes, so this alignment adds no padding and the rows fit the vector exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (count > 0) glReadPixels(0, first, texture.width, count, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool GLDevice::read_texture(Texture* texture, std::vector<u32>& out) {
    // OpenGL keeps an error until it is asked for, so an older one would make this read look
    // failed.
    forget_errors();
    out = read_rows(*texture, 0, texture->height);
    return glGetError() == GL_NO_ERROR;
}

bool GLDevice::take_capture(std::vector<Capture>& out) {
    // Leaves captures_ empty, so each picture is handed over once. Whatever `out` held is
    // replaced.
    out = std::exchange(captures_, {});
    return !out.empty();
}

}  // namespace gfx::gl

std::unique_ptr<gfx::Device> gfx::make_gl_device() { return std::make_unique<gl::GLDevice>(); }
