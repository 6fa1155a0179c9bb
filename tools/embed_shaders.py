#!/usr/bin/env python3
"""Turns the GLSL sources of src/gfx/shaders into the program table that src/gfx/programs.h declares.

Each stage is compiled to SPIR-V by glslang; SPIRV-Cross makes the MSL and GLSL 330 forms and the reflection from
that, so the forms cannot disagree.
"""

import argparse
import itertools
import json
import re
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

# name, vertex source, fragment source, the fragment stage's defines
PROGRAMS = [
    ("composite", "fullscreen.vert", "composite.frag", []),
    ("composite_old", "fullscreen.vert", "composite.frag", ["-DCOMPOSITE_OLD"]),
    ("copy", "fullscreen.vert", "copy.frag", []),
    ("skydist", "fullscreen.vert", "skydist.frag", []),
    ("sprite", "sprite.vert", "sprite.frag", []),
    ("text", "text.vert", "text.frag", []),
]
PRESETS = ["sharp", "crt-scanlines", "crt-curved", "lcd", "composite"]

COMPONENTS = {"int": 1, "float": 1, "vec2": 2, "vec3": 3, "vec4": 4, "mat4": 16}
# Where the SDL GPU API expects each stage's resources.
BLOCKS = {"vert": ("VertUniforms", 1), "frag": ("FragUniforms", 3)}
SAMPLER_SET = 2


def run(*command):
    result = subprocess.run([str(word) for word in command], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"{command[0]} failed:\n{result.stdout}{result.stderr}")
    return result.stdout


def bind_loose_declarations(source, stage):
    """Gives a preset's inputs, outputs and samplers their slots and gathers its other uniforms into one block."""

    def number(pattern, layout, text):
        slots = itertools.count()
        return re.sub(pattern, lambda found: f"layout({layout}{next(slots)}) {found[0]}", text, flags=re.M)

    source = number(r"^\s*in\s+\w+\s+\w+\s*;", "location = ", source)
    source = number(r"^\s*out\s+\w+\s+\w+\s*;", "location = ", source)
    source = number(r"^\s*uniform\s+sampler2D\s+\w+\s*;", f"set = {SAMPLER_SET}, binding = ", source)

    loose = re.compile(r"^\s*uniform\s+(?!sampler)(\w+\s+\w+\s*;)", re.M)
    name, descriptor_set = BLOCKS[stage]
    members = " ".join(loose.findall(source))
    blocks = iter([f"layout(set = {descriptor_set}, binding = 0, std140) uniform {name} {{ {members} }};"])
    return loose.sub(lambda _: next(blocks, ""), source)


class Table:
    """The C++ definitions made so far."""

    def __init__(self, options, scratch):
        self.options = options
        self.scratch = scratch
        self.lines = []
        self.stages = {}

    def array(self, kind, name, rows):
        """Defines a constant array and returns the expression for a span of it."""
        if not rows:
            return "{}"
        self.lines.append(f"const {kind} {name}[] = {{\n" + "".join(f"    {row},\n" for row in rows) + "};")
        return name

    def preset_stage(self, path, stage):
        text = re.sub(r"^#pragma parameter.*$", "", path.read_text(), flags=re.M)
        source = self.scratch / f"post_{path.stem}.{stage}"
        source.write_text("#version 450\n#extension GL_GOOGLE_include_directive : require\n" + text)
        section = "-DVERTEX" if stage == "vert" else "-DFRAGMENT"
        expanded = run(self.options.glslang, "-E", section, "-DPARAMETER_UNIFORM", f"-I{path.parent}", source)
        source.write_text(bind_loose_declarations(expanded, stage))
        return self.stage(source)

    def stage(self, source, defines=()):
        """Defines the ShaderStage of a source, once, and returns its name."""
        key = (source, *defines)
        if key not in self.stages:
            self.stages[key] = f"kStage{len(self.stages)}"
            spirv = self.scratch / "stage.spv"
            run(self.options.glslang, "-V", *defines, "-o", spirv, source)
            self.define_stage(self.stages[key], spirv)
        return self.stages[key]

    def define_stage(self, name, spirv):
        cross = self.options.spirv_cross
        msl = run(cross, spirv, "--msl", "--msl-decoration-binding")
        glsl = run(cross, spirv, "--version", "330", "--no-es", "--no-420pack-extension", "--flip-vert-y",
                   "--fixup-clipspace")
        reflection = json.loads(run(cross, spirv, "--reflect"))

        def by_name(kind):
            return sorted(reflection.get(kind, []), key=lambda item: item["name"])

        words = [hex(word) for (word,) in struct.iter_unpack("<I", spirv.read_bytes())]
        block = next(iter(reflection.get("ubos", [])), None)
        members = reflection["types"][block["type"]]["members"] if block else []
        fields = [
            self.array("std::uint32_t", f"{name}Words", [",".join(words[i:i + 12]) for i in range(0, len(words), 12)]),
            raw_string(msl),
            raw_string(glsl),
            str(block["block_size"] if block else 0),
            f'"{block["name"]}"' if block else "nullptr",
            self.array("UniformMember", f"{name}Members", [
                f'{{"{m["name"]}", {m["offset"]}, {4 * COMPONENTS[m["type"]]}, {m.get("array", [1])[0]}, '
                f'{m.get("array_stride", 0)}}}' for m in members]),
            self.array("SamplerSlot", f"{name}Samplers", [
                f'{{"{s["name"]}", {s["binding"]}}}' for s in by_name("textures")]),
            self.array("StageInput", f"{name}Inputs", [
                f'{{"{i["name"]}", {i["location"]}, {COMPONENTS[i["type"]]}}}' for i in by_name("inputs")]),
        ]
        self.lines.append(f"constexpr ShaderStage {name}{{\n" + ",\n".join(fields) + "};")


def whole_text(path):
    """A preset as one text, with the files that it includes written out in place, as a preset file stands alone."""
    included = re.compile(r'^#include "([^"]+)"[^\n]*\n?', re.M)
    return included.sub(lambda found: whole_text(path.parent / found[1]), path.read_text())


def raw_string(text):
    return f'R"shader({text})shader"'


def generate(options, scratch):
    table = Table(options, scratch)
    programs = [(name, table.stage(options.shaders / vertex), table.stage(options.shaders / fragment, defines))
                for name, vertex, fragment, defines in PROGRAMS]
    presets = []
    for name in PRESETS:
        path = options.shaders / "presets" / f"{name}.glsl"
        programs.append((f"post:{name}", table.preset_stage(path, "vert"), table.preset_stage(path, "frag")))
        presets.append(f'{{"{name}", {raw_string(whole_text(path))}}}')
    table.array("ProgramEntry", "kPrograms", [f'{{"{name}", &{vert}, &{frag}}}' for name, vert, frag in programs])
    table.array("Preset", "kPresets", presets)
    return "\n".join([
        "// Generated by tools/embed_shaders.py. Do not edit.",
        '#include "gfx/programs.h"',
        "namespace gfx {",
        "namespace {",
        *table.lines,
        "}  // namespace",
        "constinit const std::span<const ProgramEntry> programs{kPrograms};",
        "constinit const std::span<const Preset> preset_table{kPresets};",
        "}  // namespace gfx",
        "",
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--glslang", default="glslangValidator")
    parser.add_argument("--spirv-cross", default="spirv-cross")
    parser.add_argument("shaders", type=Path)
    parser.add_argument("output", type=Path)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as scratch:
        options.output.write_text(generate(options, Path(scratch)))


if __name__ == "__main__":
    main()
