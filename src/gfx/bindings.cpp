/*
 * Turns a pipeline description into the state kept between draws: one zeroed byte block per shader
 * stage, the matched vertex inputs and the texture slots. Later set_uniform and bind_texture look
 * names up in the program's reflection and write into that state, and `dirty` marks the blocks
 * that changed.
 */
#include "gfx/bindings.h"

#include <cstring>

#include "base/log.h"
#include "base/switch.h"

namespace gfx {
namespace {

const base::Switch kGfxDebug{"GFX_DEBUG"};

void place(const UniformMember& member, const u8* data, std::size_t size, u8* block) {
    if (member.count <= 1) {
        // Fewer bytes than the member holds leave its remaining bytes at their old values.
        std::memcpy(block + member.offset, data, std::min<std::size_t>(member.size, size));
        return;
    }
    // With elements of 12 bytes, a count of 8 and 40 bytes of data, 40 / 12 gives 3 elements and
    // the last 4 bytes are dropped. At a stride of 16, element 2 goes from data byte 24 to block
    // byte offset + 32.
    const std::size_t elements = std::min<std::size_t>(member.count, size / member.size);
    for (std::size_t i = 0; i < elements; ++i)
        std::memcpy(block + member.offset + i * member.stride, data + i * member.size, member.size);
}

UniformBlock zeroed_block(const ShaderStage* stage) { return {stage, Bytes(stage->block_size)}; }

}  // namespace

void Bindings::set_uniform(std::string_view name, const void* data, std::size_t size) {
    bool found = false;
    for (UniformBlock& block : blocks) {
        for (const UniformMember& member : block.stage->members) {
            if (name != member.name) continue;
            // The search goes on after a match, because both stages may declare the name and each
            // has its own copy.
            place(member, static_cast<const u8*>(data), size, block.bytes.data());
            block.dirty = found = true;
        }
    }
    if (!found && kGfxDebug.present())
        base::trace("gfx: %s has no uniform %s\n", program->name, std::string(name).c_str());
}

void Bindings::bind_texture(std::string_view sampler, Texture* texture) {
    // The binding must be below kMaxSamplers. `sampled` takes the first entries by count, so
    // bindings have to run from 0 without gaps.
    for (const SamplerSlot& slot : program->fragment->samplers)
        if (sampler == slot.name) textures[slot.binding] = texture;
}

std::optional<Bindings> find_bindings(const PipelineDesc& desc, std::string& error) {
    const ProgramEntry* program = find_program(desc.program);
    if (!program) {
        error = std::string("no program ") + desc.program;
        return std::nullopt;
    }
    // The order of the blocks must match kVertexStage and kFragmentStage.
    return Bindings{program, {}, {zeroed_block(program->vertex), zeroed_block(program->fragment)}};
}

bool match_inputs(Bindings& bindings, const PipelineDesc& desc, std::string& error) {
    for (const StageInput& input : bindings.program->vertex->inputs) {
        // Of two attributes with one name, the later holds.
        const auto attribute =
            std::find_if(desc.attributes.rbegin(), desc.attributes.rend(),
                         [&](const VertexAttr& candidate) { return std::string_view(candidate.name) == input.name; });
        if (attribute == desc.attributes.rend()) {
            error = base::format("%s: no vertex attribute for %s", bindings.program->name, input.name);
            return false;
        }
        // The attribute is copied, but its name remains a pointer to the description's string.
        bindings.inputs.push_back({input.location, *attribute});
    }
    return true;
}

std::optional<Bindings> make_bindings(const PipelineDesc& desc, std::string& error) {
    std::optional<Bindings> bindings = find_bindings(desc, error);
    // A failed match may have filled some inputs already; the whole object is dropped with them.
    if (bindings && !match_inputs(*bindings, desc, error)) return std::nullopt;
    return bindings;
}

}  // namespace gfx
