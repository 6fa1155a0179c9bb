#pragma once

#include "gfx/device.h"

namespace gfx {

inline constexpr Vec4 kBlack{0, 0, 0, 1};
inline constexpr Vec4 kTransparent{0, 0, 0, 0};

/// A render pass into one colour target, open for as long as this lives.
class Pass {
public:
    /// The target keeps its contents.
    Pass(Device& device, Texture* target) : device_(device) { device.begin_pass(target, nullptr, nullptr); }
    Pass(Device& device, Texture* target, const Vec4& clear) : device_(device) {
        device.begin_pass(target, nullptr, &clear);
    }
    ~Pass() { device_.end_pass(); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void draw(Buffer* vertices, std::size_t count) {
        device_.bind_vertex_buffer(vertices);
        device_.draw(static_cast<u32>(count));
    }

    /// `corners` holds the four vertices of a triangle strip.
    void draw_quad(Buffer* corners) { draw(corners, 4); }

private:
    Device& device_;
};

/// Does nothing for an empty list.
template <class Vertices>
void upload_vertices(Device& device, Buffer* buffer, const Vertices& vertices) {
    if (!vertices.empty()) device.upload_buffer(buffer, vertices.data(), std::span{vertices}.size_bytes());
}

/// How shaders take a flag.
constexpr float shader_flag(bool on) { return on ? 1.0f : 0.0f; }

}  // namespace gfx
