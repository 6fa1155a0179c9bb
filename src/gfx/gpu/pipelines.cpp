// Making pipelines and drawing with them.
#include <cstring>

#include "base/strings.h"
#include "gfx/gpu/device.h"

namespace gfx::gpu {
namespace {

// Counts of 1 to 3 have their own format, and anything else is read as four floats.
SDL_GPUVertexElementFormat element_format(u32 components) {
    switch (components) {
        case 1: return SDL_GPU_VERTEXELEMENTFORMAT_FLOAT;
        case 2: return SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2;
        case 3: return SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3;
        default: return SDL_GPU_VERTEXELEMENTFORMAT_FLOAT4;
    }
}

/// 2 when the program reads the instance buffer too.
u32 vertex_slots(const Bindings& bindings) {
    const bool instanced =
        std::ranges::any_of(bindings.inputs, [](const VertexBinding& input) { return input.attribute.slot == 1; });
    return instanced ? 2 : 1;
}

// Colour becomes source * alpha + target * (1 - alpha), while alpha takes the source whole. Source
// alpha 0.5 over target alpha 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
SDL_GPUColorTargetBlendState alpha_blending() {
    SDL_GPUColorTargetBlendState state{};
    state.src_color_blendfactor = SDL_GPU_BLENDFACTOR_SRC_ALPHA;
    state.src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
    state.dst_color_blendfactor = state.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    state.color_blend_op = state.alpha_blend_op = SDL_GPU_BLENDOP_ADD;
    state.enable_blend = true;
    return state;
}

}  // namespace

SDL_GPUShader* SDLDevice::create_shader(const ProgramEntry& program, SDL_GPUShaderStage kind, std::string& error) {
    const bool is_vertex = kind == SDL_GPU_SHADERSTAGE_VERTEX;
    const ShaderStage& stage = is_vertex ? *program.vertex : *program.fragment;
    // `shader_format_` holds the one format chosen at start, so each stage is handed over either
    // as MSL text or as SPIR-V words.
    const bool msl = shader_format_ == SDL_GPU_SHADERFORMAT_MSL;
    SDL_GPUShaderCreateInfo info{};
    info.code = msl ? reinterpret_cast<const u8*>(stage.msl) : reinterpret_cast<const u8*>(stage.spirv.data());
    // The size is in bytes for both: the length of the text without its final null, or the words
    // of SPIR-V times their size.
    info.code_size = msl ? std::strlen(stage.msl) : stage.spirv.size_bytes();
    // Metal does not allow a function named main, so the entry point has another name there.
    info.entrypoint = msl ? "main0" : "main";
    info.format = shader_format_;
    info.stage = kind;
    info.num_samplers = static_cast<u32>(stage.samplers.size());
    // A stage has at most one uniform block, which is why push_uniforms always writes to slot 0.
    info.num_uniform_buffers = stage.block_size > 0 ? 1 : 0;
    SDL_GPUShader* shader = SDL_CreateGPUShader(gpu_, &info);
    if (!shader)
        error = base::format("%s %s shader: %s", program.name, is_vertex ? "vertex" : "fragment", SDL_GetError());
    return shader;
}

// Each step runs only if the one before it worked, and all paths after the lookup meet at the
// release of the shaders. On failure the result is null and `error` keeps the message of the step
// that failed.
Pipeline* SDLDevice::make_pipeline(const PipelineDesc& desc, std::string& error) {
    std::optional<Bindings> bindings = find_bindings(desc, error);
    if (!bindings) return nullptr;
    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = create_shader(*bindings->program, SDL_GPU_SHADERSTAGE_VERTEX, error);
    // Skipped after a failed vertex shader, so that its message is not overwritten.
    if (info.vertex_shader)
        info.fragment_shader = create_shader(*bindings->program, SDL_GPU_SHADERSTAGE_FRAGMENT, error);
    SDL_GPUGraphicsPipeline* handle = nullptr;
    if (info.fragment_shader && match_inputs(*bindings, desc, error)) {
        std::vector<SDL_GPUVertexAttribute> attributes;
        for (const auto& [location, attribute] : bindings->inputs)
            attributes.push_back({location, attribute.slot, element_format(attribute.components), attribute.offset});
        // Both slots are described here, but vertex_slots decides how many SDL reads. Slot 1 steps
        // once an instance and is left out when no input uses it.
        const std::array<SDL_GPUVertexBufferDescription, 2> buffers{{
            {0, desc.stride, SDL_GPU_VERTEXINPUTRATE_VERTEX, 0},
            {1, desc.instance_stride, SDL_GPU_VERTEXINPUTRATE_INSTANCE, 0},
        }};
        info.vertex_input_state = {buffers.data(), vertex_slots(*bindings), attributes.data(),
                                   static_cast<u32>(attributes.size())};

        SDL_GPUColorTargetDescription colour_target{};
        // The window's format is known only at run time, so a pipeline that draws to the window
        // asks for it by flag instead of naming a format.
        colour_target.format = desc.window_format ? window_format_ : format_of(desc.colour_format);
        if (desc.blend) colour_target.blend_state = alpha_blending();

        info.primitive_type = desc.topology == Topology::TriangleStrip ? SDL_GPU_PRIMITIVETYPE_TRIANGLESTRIP
                                                                       : SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
        info.depth_stencil_state.compare_op = SDL_GPU_COMPAREOP_LESS;
        // One flag turns on both the test and the writing of depth, and below also says whether
        // the pass has a depth target at all.
        info.depth_stencil_state.enable_depth_test = info.depth_stencil_state.enable_depth_write = desc.depth;
        info.target_info.color_target_descriptions = &colour_target;
        // The pointer above leads to a single description, so this must be 0 or 1. With 0 the
        // pipeline draws depth alone.
        info.target_info.num_color_targets = desc.colour_targets;
        info.target_info.depth_stencil_format = depth_format_;
        info.target_info.has_depth_stencil_target = desc.depth;
        handle = SDL_CreateGPUGraphicsPipeline(gpu_, &info);
        if (!handle) error = base::format("%s: pipeline: %s", desc.program, SDL_GetError());
    }
    // A finished pipeline no longer needs its shaders, so they go on success as well as on
    // failure. One that was not made is null, which SDL passes over.
    SDL_ReleaseGPUShader(gpu_, info.vertex_shader);
    SDL_ReleaseGPUShader(gpu_, info.fragment_shader);
    return handle ? new GPipe(handle, std::move(*bindings)) : nullptr;
}

void SDLDevice::free_pipeline(Pipeline* pipeline) {
    if (!pipeline) return;
    // Setters and draw test for null, so after this they do nothing until another pipeline is
    // bound.
    if (pipeline == pipeline_) pipeline_ = nullptr;
    SDL_ReleaseGPUGraphicsPipeline(gpu_, static_cast<GPipe*>(pipeline)->handle);
    delete pipeline;
}

// `pipeline` must not be null. Outside a render pass the choice is only remembered, as SDL binds
// pipelines within a pass.
void SDLDevice::bind_pipeline(Pipeline* pipeline) {
    pipeline_ = static_cast<GPipe*>(pipeline);
    if (render_pass_) SDL_BindGPUGraphicsPipeline(render_pass_, pipeline_->handle);
    // Pushed uniforms belong to the command buffer, where another pipeline may have replaced them.
    for (UniformBlock& block : pipeline_->bindings.blocks) block.dirty = true;
}

// Depth covers the full range from 0 to 1. Outside a render pass the call has no effect and is not
// kept for the next one.
void SDLDevice::set_viewport(int x, int y, int w, int h) {
    const SDL_GPUViewport viewport{
        static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h), 0, 1};
    if (render_pass_) SDL_SetGPUViewport(render_pass_, &viewport);
}

void SDLDevice::set_uniform(std::string_view uniform, const void* data, std::size_t bytes) {
    if (pipeline_) pipeline_->bindings.set_uniform(uniform, data, bytes);
}

void SDLDevice::bind_texture(std::string_view sampler, Texture* texture) {
    if (pipeline_) pipeline_->bindings.bind_texture(sampler, texture);
}

// Slot 0 is for vertices and slot 1 for instances; the array has no others. The buffer is looked
// at when drawing, so it may be filled after this call.
void SDLDevice::bind_vertex_buffer(Buffer* buffer, int slot) { vertex_buffers_[slot] = static_cast<GBuf*>(buffer); }

// Sends only blocks that changed. What was pushed earlier stays in force for later draws in the
// same command buffer, so a second draw with the same values pushes nothing.
void SDLDevice::push_uniforms() {
    const auto push = [&](std::size_t stage, auto push_data) {
        UniformBlock& block = pipeline_->bindings.blocks[stage];
        // The flag is cleared first, even for a stage without uniforms, whose empty block is then
        // not pushed.
        if (std::exchange(block.dirty, false) && !block.bytes.empty())
            push_data(commands_, 0, block.bytes.data(), static_cast<u32>(block.bytes.size()));
    };
    push(Bindings::kVertexStage, SDL_PushGPUVertexUniformData);
    push(Bindings::kFragmentStage, SDL_PushGPUFragmentUniformData);
}

// Textures take the sampler slots from 0 up, in the order sampled() gives them.
bool SDLDevice::bind_samplers() {
    std::array<SDL_GPUTextureSamplerBinding, Bindings::kMaxSamplers> bound{};
    u32 count = 0;
    for (const Texture* texture : pipeline_->bindings.sampled()) {
        // A missing texture calls off the whole draw, as SDL needs a texture in each slot the
        // shader declares.
        if (!texture) return false;
        // The texture's own flags pick the sampler: a linear one without depth comparison gets
        // samplers_[0][1].
        bound[count++] = {handle_of(texture), samplers_[texture->depth_compare][texture->linear]};
    }
    if (count > 0) SDL_BindGPUFragmentSamplers(render_pass_, 0, bound.data(), count);
    return true;
}

bool SDLDevice::bind_vertices() {
    std::array<SDL_GPUBufferBinding, 2> bound{};
    const u32 count = vertex_slots(pipeline_->bindings);
    for (u32 slot = 0; slot < count; ++slot) {
        // A buffer that was made but not yet uploaded to has no handle, and the draw is left out
        // just as it is for an empty slot.
        if (!vertex_buffers_[slot] || !vertex_buffers_[slot]->handle) return false;
        bound[slot].buffer = vertex_buffers_[slot]->handle;
    }
    SDL_BindGPUVertexBuffers(render_pass_, 0, bound.data(), count);
    return true;
}

// Needs an open render pass, and binds everything again for each draw. Uniforms go out even if a
// texture or buffer turns out to be missing; they stay in the command buffer, so the cleared flags
// remain right for the next draw.
void SDLDevice::draw(u32 count, u32 first) {
    if (!pipeline_ || !render_pass_ || count == 0) return;
    push_uniforms();
    // One instance is drawn, so inputs from slot 1 read the first element of that buffer for all
    // the vertices.
    if (bind_samplers() && bind_vertices()) SDL_DrawGPUPrimitives(render_pass_, count, 1, first, 0);
}

}  // namespace gfx::gpu
