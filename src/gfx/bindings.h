// What both back ends do alike: matching names to a program's reflection, and choosing the rows to capture.
#pragma once

#include <algorithm>
#include <optional>

#include "gfx/device.h"
#include "gfx/programs.h"

namespace gfx {

/// Where a vertex input of the program finds its floats.
struct VertexBinding {
    u32 location;
    VertexAttr attribute;
};

/// The copy of a stage's uniforms that is uploaded at the next draw when it is dirty.
struct UniformBlock {
    const ShaderStage* stage;
    Bytes bytes;
    bool dirty = true;
};

/// The values and textures that a pipeline keeps between draws.
struct Bindings {
    static constexpr std::size_t kVertexStage = 0;
    static constexpr std::size_t kFragmentStage = 1;
    static constexpr std::size_t kMaxSamplers = 16;

    const ProgramEntry* program;
    std::vector<VertexBinding> inputs;
    std::array<UniformBlock, 2> blocks;
    std::array<Texture*, kMaxSamplers> textures{};  ///< by sampler binding

    /// An array takes whole elements, packed in `data`; anything else takes as many bytes as fit.
    void set_uniform(std::string_view name, const void* data, std::size_t size);
    void bind_texture(std::string_view sampler, Texture* texture);

    /// The slots that the program samples.
    std::span<Texture* const> sampled() const { return {textures.data(), program->fragment->samplers.size()}; }
};

/// Finds the program, whose uniforms all start as zeros, and then an attribute for each of its inputs.
std::optional<Bindings> make_bindings(const PipelineDesc& desc, std::string& error);
/// The program alone, with no inputs matched yet.
std::optional<Bindings> find_bindings(const PipelineDesc& desc, std::string& error);
/// Gives each of the program's vertex inputs the description's attribute of its name.
bool match_inputs(Bindings& bindings, const PipelineDesc& desc, std::string& error);

struct CaptureRows {
    bool on = false;
    int first = 0;
    int last = 0;

    CaptureRows within(int height) const {
        const int top = std::clamp(first, 0, height);
        return {on, top, std::clamp(last, top, height)};
    }
    int count() const { return last - first; }
};

inline std::size_t pixel_count(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

/// A back end's texture record, with the fields that all have.
template <class Record>
std::unique_ptr<Record> describe_texture(int width, int height, TexFormat format, bool linear, bool depth_compare) {
    auto texture = std::make_unique<Record>();
    texture->width = width;
    texture->height = height;
    texture->format = format;
    texture->linear = linear;
    texture->depth_compare = depth_compare;
    return texture;
}

}  // namespace gfx
