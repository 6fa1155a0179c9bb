/*
 * Stands in for a graphics device so that rendering code can be tested by what it asks for. Every
 * object it makes goes into one set of live addresses, which uploads, draws and frees are checked
 * against and which must be empty at the end. Within a pass, bind_pipeline must come before
 * uniforms, textures and draws, because these act on the bound pipeline's bindings; end_pass
 * clears that pointer.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "base/strings.h"
#include "gfx/bindings.h"

namespace gfx_test {

/// Draws nothing. It notes uploads and draws, and fails the test for what a real device would skip or crash on.
class RecordingDevice final : public gfx::Device {
public:
    ~RecordingDevice() override { EXPECT_TRUE(alive_.empty()) << "leaked"; }

    bool recording = true;
    int textures_left = 1000;     ///< it refuses any beyond these
    std::string uploads;          ///< "WxH+X+Y " for each
    std::string draws;            ///< the program of each
    std::string refused_program;  ///< make_pipeline fails for it
    std::size_t objects() const { return alive_.size(); }

    /// Floats of a fragment uniform, as the last draw of that pipeline saw them.
    static gfx::Vec4 uniform(const gfx::Pipeline* pipeline, std::string_view name, int element = 0) {
        // Block 1 is the fragment stage. The name must be one of its members, since the search
        // result is used unchecked. Element 2 of an array with stride 16 is read 32 bytes past the
        // member's offset, and components beyond its size stay 0.
        const gfx::UniformBlock& block = static_cast<const Pipe*>(pipeline)->bindings.blocks[1];
        const auto member = std::ranges::find(block.stage->members, name, &gfx::UniformMember::name);
        gfx::Vec4 value{};
        std::memcpy(value.data(), &block.bytes[member->offset + element * member->stride], member->size);
        return value;
    }

    const char* name() const override { return "recording"; }

    gfx::Texture* make_texture(int w, int h, gfx::TexFormat format, u32, bool linear, bool compare) override {
        if (textures_left <= 0) return nullptr;
        // Freeing a texture does not give its place back: this limits creations, not live
        // textures.
        --textures_left;
        return adopt(gfx::describe_texture<gfx::Texture>(w, h, format, linear, compare).release());
    }
    void upload_texture(gfx::Texture* texture, int x, int y, int w, int h, const void*, int) override {
        // The order matters: the texture must be known to be alive before its width and height are
        // read.
        EXPECT_TRUE(!in_pass_ && alive_.contains(texture) && x + w <= texture->width && y + h <= texture->height);
        if (recording) uploads += base::format("%dx%d+%d+%d ", w, h, x, y);
    }
    gfx::Buffer* make_buffer(u64) override { return adopt(new gfx::Buffer); }
    void upload_buffer(gfx::Buffer* buffer, const void*, std::size_t bytes) override {
        EXPECT_FALSE(in_pass_);
        // The size is kept so that binding an empty vertex buffer can be noticed.
        buffer->size = bytes;
    }
    gfx::Pipeline* make_pipeline(const gfx::PipelineDesc& desc, std::string& error) override {
        if (desc.program == refused_program) {
            error = "refused";
            return nullptr;
        }
        // A description that does not match its program makes value() throw, which fails the test.
        return adopt(new Pipe(gfx::make_bindings(desc, error).value()));
    }
    void free_texture(gfx::Texture* texture) override { drop(texture); }
    void free_buffer(gfx::Buffer* buffer) override { drop(buffer); }
    void free_pipeline(gfx::Pipeline* pipeline) override { drop(pipeline); }

    gfx::Texture* acquire_target(int&, int&) override { return nullptr; }
    void begin_pass(gfx::Texture*, gfx::Texture*, const gfx::Vec4*, u8) override { in_pass_ = true; }
    void set_viewport(int, int, int, int) override {}
    void bind_pipeline(gfx::Pipeline* pipeline) override { bound_ = &static_cast<Pipe*>(pipeline)->bindings; }
    void set_uniform(std::string_view uniform, const void* data, std::size_t bytes) override {
        bound_->set_uniform(uniform, data, bytes);
    }
    void bind_texture(std::string_view sampler, gfx::Texture* texture) override {
        bound_->bind_texture(sampler, texture);
    }
    void bind_vertex_buffer(gfx::Buffer* buffer, int) override { EXPECT_GT(buffer->size, 0u); }
    void draw(u32, u32) override {
        // Checked at the draw and not at the binding, so a texture freed in between is caught.
        for (const gfx::Texture* texture : bound_->sampled()) EXPECT_TRUE(alive_.contains(texture));
        if (recording) draws += std::string(bound_->program->name) + " ";
    }
    void end_pass() override {
        in_pass_ = false;
        bound_ = nullptr;
    }
    void submit() override {}
    bool read_texture(gfx::Texture*, std::vector<u32>&) override { return false; }
    void wait_idle() override {}

private:
    struct Pipe : gfx::Pipeline {
        explicit Pipe(gfx::Bindings matched) : bindings(std::move(matched)) {}
        gfx::Bindings bindings;
    };

    template <class T>
    T* adopt(T* object) {
        alive_.insert(object);
        return object;
    }

    template <class T>
    void drop(T* object) {
        if (!object) return;
        // An address erased before, or never handed out, gives 0, and the assertion returns before
        // the delete.
        ASSERT_EQ(alive_.erase(object), 1u) << "freed twice";
        delete object;
    }

    std::set<const void*> alive_;
    gfx::Bindings* bound_ = nullptr;
    bool in_pass_ = false;
};

}  // namespace gfx_test
