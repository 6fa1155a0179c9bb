// The shader programs that are embedded in the executable. tools/embed_shaders.py makes the tables from shaders/.
#pragma once

#include <span>
#include <string_view>

#include "base/types.h"

namespace gfx {

/// One member of a uniform block, under std140 rules.
struct UniformMember {
    const char* name;
    u16 offset;
    u16 size;    ///< of one element
    u16 count;   ///< 1 unless it is an array
    u16 stride;  ///< between elements; 0 unless it is an array
};

struct SamplerSlot {
    const char* name;
    u8 binding;
};

struct StageInput {
    const char* name;
    u8 location;
    u8 components;
};

/// One stage in the three forms that back ends take, with its reflection. The GLSL form flips y, so that OpenGL
/// targets hold their top row first as the others do.
struct ShaderStage {
    std::span<const u32> spirv;
    const char* msl;
    const char* glsl;
    std::size_t block_size;                  ///< 0 when the stage has no uniforms; not always a multiple of 16
    const char* block_name;                  ///< null then
    std::span<const UniformMember> members;  ///< as declared
    std::span<const SamplerSlot> samplers;   ///< by name
    std::span<const StageInput> inputs;      ///< by name
};

struct ProgramEntry {
    const char* name;
    const ShaderStage* vertex;
    const ShaderStage* fragment;
};

/// A look for the last pass. Its program is "post:" and its name; its text declares its parameters.
struct Preset {
    const char* name;
    const char* text;
};

extern const std::span<const ProgramEntry> programs;

/// In menu order. The first is the fallback.
extern const std::span<const Preset> preset_table;

/// Null when there is none of that name.
inline const ProgramEntry* find_program(std::string_view name) {
    for (const ProgramEntry& program : programs)
        if (name == program.name) return &program;
    return nullptr;
}

}  // namespace gfx
