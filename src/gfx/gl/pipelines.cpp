/*
 * Builds OpenGL programs with their uniform buffers, and draws with them. The uniform and texture
 * setters only note values in the bound pipeline's bindings, so they do nothing until a pipeline
 * is bound. Vertex buffers are noted in the device instead. A draw then hands all of this to
 * OpenGL in one go: uniform blocks, textures, vertex pointers and last the draw call.
 */
#include "base/strings.h"
#include "gfx/gl/device.h"

namespace gfx::gl {
namespace {

// Locations 0 to 7 are switched off before each draw. An input at a higher location would stay
// enabled for the programs that follow.
constexpr GLuint kVertexAttributes = 8;

using InfoLog = std::array<GLchar, 4096>;

/// 0 on failure.
GLuint compile(GLenum type, const char* source, const char* name, std::string& error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;

    // A log longer than the array is cut short, and OpenGL still ends it with a null.
    InfoLog log{};
    glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
    error = base::format("%s: %s", name, log.data());
    glDeleteShader(shader);
    return 0;
}

/// 0 on failure.
GLuint link(const ProgramEntry& entry, std::string& error) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, entry.vertex->glsl, entry.name, error);
    if (!vertex) return 0;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, entry.fragment->glsl, entry.name, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes when the program does, so from here
    // glDeleteProgram is enough to free all three.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) return program;

    InfoLog log{};
    glGetProgramInfoLog(program, log.size(), nullptr, log.data());
    error = base::format("%s: link: %s", entry.name, log.data());
    glDeleteProgram(program);
    return 0;
}

/// 0 for a stage without uniforms.
GLuint make_uniform_buffer(GLuint program, const UniformBlock& block, GLuint binding_point) {
    if (block.stage->block_size == 0) return 0;
    const GLuint index = glGetUniformBlockIndex(program, block.stage->block_name);
    // The binding point is the stage's index, the same number upload_uniforms binds the buffer to.
    // A program without the block gives GL_INVALID_INDEX, and the buffer is made all the same.
    if (index != GL_INVALID_INDEX) glUniformBlockBinding(program, index, binding_point);
    // The reflected size ends with the last member, but the driver's block takes whole vec4s, and a buffer smaller than
    // the block leaves what the shader reads undefined. The copy keeps the reflected size; the rest stays zero.
    const Bytes zeros((block.bytes.size() + 15) / 16 * 16);
    // For example, 20 reflected bytes give (20 + 15) / 16 * 16 = 32 bytes of storage, while 32
    // stay 32.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBufferData(GL_UNIFORM_BUFFER, std::ssize(zeros), zeros.data(), GL_DYNAMIC_DRAW);
    return buffer;
}

// The buffers belong to the pipeline, so a block that has not changed keeps its contents while
// other pipelines draw.
void upload_uniforms(GLPipe& pipe) {
    for (GLuint stage = 0; stage < pipe.uniform_buffers.size(); ++stage) {
        const GLuint buffer = pipe.uniform_buffers[stage];
        if (!buffer) continue;
        if (UniformBlock& block = pipe.bindings.blocks[stage]; std::exchange(block.dirty, false)) {
            glBindBuffer(GL_UNIFORM_BUFFER, buffer);
            glBufferSubData(GL_UNIFORM_BUFFER, 0, std::ssize(block.bytes), block.bytes.data());
        }
        // Binding points are shared by all programs, so this is needed even when nothing was
        // uploaded: another pipeline may have put its own buffer here.
        glBindBufferBase(GL_UNIFORM_BUFFER, stage, buffer);
    }
}

// The first texture goes to unit 0, the next to unit 1 and so on, so the order of sampled() has to
// agree with the units make_pipeline gave the sampler uniforms.
void bind_units(const Bindings& bindings) {
    GLenum unit = GL_TEXTURE0;
    for (const Texture* texture : bindings.sampled()) {
        glActiveTexture(unit++);
        glBindTexture(GL_TEXTURE_2D, id_of(texture));
    }
    // Otherwise a later glBindTexture without its own glActiveTexture would replace the texture of
    // the last unit used.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace

Pipeline* GLDevice::make_pipeline(const PipelineDesc& desc, std::string& error) {
    std::optional<Bindings> bindings = find_bindings(desc, error);
    if (!bindings) return nullptr;
    const ProgramEntry& entry = *bindings->program;
    const GLuint program = link(entry, error);
    if (!program) return nullptr;

    auto* pipe = new GLPipe(desc, std::move(*bindings));
    pipe->program = program;
    // glUniform1i below writes to the program in use, so this has to come before the samplers are
    // given their units.
    glUseProgram(program);
    for (const std::size_t stage : {Bindings::kVertexStage, Bindings::kFragmentStage})
        pipe->uniform_buffers[stage] =
            make_uniform_buffer(program, pipe->bindings.blocks[stage], static_cast<GLuint>(stage));
    for (const SamplerSlot& sampler : entry.fragment->samplers)
        if (const GLint location = glGetUniformLocation(program, sampler.name); location >= 0)
            glUniform1i(location, sampler.binding);
    // The pipe already owns the program and the buffers, so on failure free_pipeline releases
    // everything at once.
    if (!match_inputs(pipe->bindings, pipe->desc, error)) {
        free_pipeline(pipe);
        return nullptr;
    }
    return pipe;
}

void GLDevice::free_pipeline(Pipeline* pipeline) {
    auto* pipe = static_cast<GLPipe*>(pipeline);
    if (!pipe) return;
    // Without this the setters and draw would go on using the deleted pipeline; with null they do
    // nothing.
    if (pipe == pipeline_) pipeline_ = nullptr;
    // A stage without uniforms has buffer 0, which glDeleteBuffers ignores.
    glDeleteBuffers(static_cast<GLsizei>(pipe->uniform_buffers.size()), pipe->uniform_buffers.data());
    glDeleteProgram(pipe->program);
    delete pipe;
}

// `pipeline` must not be null, as its program and description are read at once.
void GLDevice::bind_pipeline(Pipeline* pipeline) {
    pipeline_ = static_cast<GLPipe*>(pipeline);
    glUseProgram(pipeline_->program);
    if (pipeline_->desc.blend) {
        glEnable(GL_BLEND);
        // Alpha has its own source factor so that coverage adds up: source alpha 0.5 over an
        // opaque pixel gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (pipeline_->desc.depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
    } else {
        // With the test off OpenGL writes no depth either, so the depth mask can stay as it is.
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_CULL_FACE);
}

void GLDevice::set_uniform(std::string_view uniform, const void* data, std::size_t bytes) {
    if (pipeline_) pipeline_->bindings.set_uniform(uniform, data, bytes);
}

void GLDevice::bind_texture(std::string_view sampler, Texture* texture) {
    if (pipeline_) pipeline_->bindings.bind_texture(sampler, texture);
}

// The slot outlives a change of pipeline. A null buffer leaves the attributes of that slot
// switched off.
void GLDevice::bind_vertex_buffer(Buffer* buffer, int slot) { vertex_buffers_[slot] = static_cast<GLBuf*>(buffer); }

void GLDevice::point_at_vertices() const {
    // Arrays left on by an earlier program could still point into a buffer that is too short for
    // this draw or already deleted.
    for (GLuint location = 0; location < kVertexAttributes; ++location) glDisableVertexAttribArray(location);
    for (const auto& [location, attribute] : pipeline_->bindings.inputs) {
        const GLBuf* buffer = vertex_buffers_[attribute.slot];
        if (!buffer) continue;
        // Slot 0 holds data per vertex and slot 1 data per instance. The slot number is also the
        // divisor below: 0 steps with each vertex, 1 with each instance.
        const u32 stride = attribute.slot == 0 ? pipeline_->desc.stride : pipeline_->desc.instance_stride;
        // glVertexAttribPointer takes its buffer from this binding, so the bind has to come first
        // for each attribute.
        glBindBuffer(GL_ARRAY_BUFFER, buffer->id);
        glEnableVertexAttribArray(location);
        // NOLINTBEGIN(performance-no-int-to-ptr): GL takes a buffer offset as a pointer
        glVertexAttribPointer(location, static_cast<GLint>(attribute.components), GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(stride), reinterpret_cast<void*>(std::uintptr_t{attribute.offset}));
        // NOLINTEND(performance-no-int-to-ptr)
        glVertexAttribDivisor(location, attribute.slot);
    }
}

void GLDevice::draw(u32 count, u32 first) {
    if (count == 0 || !pipeline_) return;
    upload_uniforms(*pipeline_);
    bind_units(pipeline_->bindings);
    point_at_vertices();
    const GLenum mode = pipeline_->desc.topology == Topology::TriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
    glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

}  // namespace gfx::gl
