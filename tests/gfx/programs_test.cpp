/*
 * Checks the tables of built-in shader programs and presets, and the code that matches names to
 * them, with no GPU device. Programs are looked up by name, with presets under the prefix "post:",
 * and their reflected blocks, members and samplers are compared with fixed lists. Bindings are
 * then built from such programs to test attribute matching and uniform copying. Preset texts are
 * parsed for parameters, which must also exist as members of the compiled program. The last tests
 * cover the number of frames in flight and the loading of OpenGL functions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "base/switch.h"
#include "gfx/bindings.h"
#include "gfx/presets.h"

namespace gfx {
namespace {

TEST(Programs, HaveTheirBlocksAndSamplers) {
    // Block sizes are in bytes, and 0 means that the stage has no uniforms. Each sampler is listed
    // as its name followed by its binding, so a change in name, number or order shows up.
    const struct {
        const char* name;
        std::size_t vertex_block, fragment_block;
        const char* samplers;
    } expected[] = {
        {"composite", 0, 2468, "uBackdrop3 uCanvas0 uCanvasHi2 uSky4 uSprites1 "},
        {"composite_old", 0, 2468, "uBackdrop3 uCanvas0 uCanvasHi2 uSky4 uSprites1 "},
        {"copy", 0, 32, "uTex0 "},
        {"skydist", 0, 16, "uCanvas0 uCanvasHi1 "},
        {"sprite", 16, 32, "uAtlas0 uRaw1 "},
        {"text", 8, 0, "uFont0 "},
        {"post:sharp", 64, 20, "Texture0 "},
        {"post:crt-scanlines", 64, 36, "Texture0 "},
        {"post:crt-curved", 64, 40, "Texture0 "},
        {"post:lcd", 64, 32, "Texture0 "},
        {"post:composite", 64, 28, "Texture0 "},
    };
    // Comparing the counts makes a new program fail here until it gets a row.
    ASSERT_EQ(programs.size(), std::size(expected));
    for (const auto& [name, vertex_block, fragment_block, samplers] : expected) {
        SCOPED_TRACE(name);
        const ProgramEntry* program = find_program(name);
        ASSERT_TRUE(program);
        EXPECT_EQ(program->vertex->block_size, vertex_block);
        EXPECT_EQ(program->fragment->block_size, fragment_block);
        std::string listed;
        for (const SamplerSlot& slot : program->fragment->samplers)
            listed += slot.name + std::to_string(slot.binding) + " ";
        EXPECT_EQ(listed, samplers);
        // Metal does not let an entry function be called main, so the translated source has to
        // carry another name.
        EXPECT_TRUE(std::strstr(program->fragment->msl, "main0"));
    }
}

TEST(Bindings, NameWhatIsMissing) {
    std::string error;
    // Three near misses: a preset without its prefix, the prefix without a preset, and a wrong
    // capital. The lookup takes exact names only.
    for (const char* name : {"sharp", "post:", "Copy"}) {
        EXPECT_FALSE(make_bindings({.program = name}, error));
        EXPECT_EQ(error, std::string("no program ") + name);
    }
    EXPECT_FALSE(make_bindings({.program = "text", .attributes = {{"aPos", 2, 0}, {"aColor", 4, 16}}}, error));
    EXPECT_EQ(error, "text: no vertex attribute for aUV");

    // When an attribute is given twice the later one wins, hence offset 8 and not 0.
    const auto twice = make_bindings({.program = "copy", .attributes = {{"aPos", 2, 0}, {"aPos", 2, 8}}}, error);
    EXPECT_EQ(twice.value().inputs.at(0).attribute.offset, 8u);
}

TEST(Bindings, PlaceWholeElementsAndNeverOverrun) {
    // The numbers are offset, size, count and stride. The elements of "list" therefore lie at
    // bytes 16, 32 and 48, which are words 4, 8 and 12.
    const UniformMember members[] = {{"pair", 0, 8, 1, 0}, {"list", 16, 4, 3, 16}};
    const ShaderStage stage{.block_size = 64, .members = members};
    const ProgramEntry program{"test", &stage, &stage};
    // The source is tightly packed while the block is not. Sixteen bytes for "pair" are cut to its
    // 8, and 64 for "list" to three elements of 4. Ten bytes hold two whole elements and the
    // remaining 2 bytes are dropped; 3 bytes hold none.
    const struct {
        const char* name;
        std::size_t bytes;
        std::vector<std::size_t> written_words;
    } cases[] = {{"pair", 16, {0, 1}}, {"list", 64, {4, 8, 12}}, {"list", 10, {4, 8}}, {"list", 3, {}}};

    for (const auto& [name, bytes, written_words] : cases) {
        const UniformBlock clean{&stage, Bytes(64), false};
        Bindings bindings{&program, {}, {clean, clean}};
        // A name that no stage has must change nothing, not even the dirty mark.
        bindings.set_uniform("other", Bytes(64, 9).data(), 64);
        EXPECT_FALSE(bindings.blocks[0].dirty);

        bindings.set_uniform(name, Bytes(64, 1).data(), bytes);
        Bytes expected(64);
        for (const std::size_t word : written_words) std::fill_n(&expected[4 * word], 4, 1);
        for (const UniformBlock& block : bindings.blocks) {
            EXPECT_EQ(block.bytes, expected) << name << " " << bytes;
            // A known name marks the block dirty even when too few bytes came to write one
            // element.
            EXPECT_TRUE(block.dirty);
        }
    }
}

TEST(Presets, ReadOnlyCompleteParameterLines) {
    // SHORT lacks a maximum and is left out, and the plain uniform is no parameter line. B counts
    // despite its indent, its missing line end and its missing step, which becomes 0.1.
    const auto params = parse_preset_params(
        "#pragma parameter A \"Two words\" 0.5 -1 2 0.25\n"
        "#pragma parameter SHORT \"No maximum\" 1 0\n"
        "uniform float A;\n"
        "  #pragma parameter B \"No step\" 3 1 4");
    ASSERT_EQ(params.size(), 2u);
    const PresetParam& a = params[0];
    EXPECT_EQ(std::tie(a.name, a.label, a.value, a.min, a.max, a.step),
              std::tuple("A", "Two words", 0.5f, -1, 2, 0.25f));
    EXPECT_EQ(params[1].step, 0.1f);
}

TEST(Presets, EveryParameterReachesItsProgram) {
    std::string listed;
    for (const Preset& preset : preset_table) {
        listed += std::string(preset.name) + ":";
        const auto members = find_program(std::string("post:") + preset.name)->fragment->members;
        for (const PresetParam& param : parse_preset_params(preset.text)) {
            listed += param.name + " ";
            // A parameter that the compiled program lacks could be adjusted without any effect on
            // the picture.
            EXPECT_NE(std::ranges::find(members, param.name, &UniformMember::name), members.end()) << param.name;
        }
    }
    // "sharp" has no parameters, so the next preset's name follows its colon directly.
    EXPECT_EQ(listed,
              "sharp:crt-scanlines:SCANLINE MASK GLOW crt-curved:CURVE SCANLINE MASK VIGNETTE lcd:GAP GAPW "
              "composite:BLUR BLEED LINES ");
}

TEST(Presets, OfferTheirParametersWithTheirRanges) {
    // The rows follow the order of the preset table and, within a preset, of its parameter lines,
    // because they are matched by position.
    const struct {
        const char* preset;
        const char* name;
        const char* label;
        float initial, min, max, step;
    } expected[] = {
        {"crt-scanlines", "SCANLINE", "Scanline strength", 0.55f, 0, 1, 0.05f},
        {"crt-scanlines", "MASK", "Mask strength", 0.25f, 0, 1, 0.05f},
        {"crt-scanlines", "GLOW", "Glow", 0.15f, 0, 0.6f, 0.05f},
        {"crt-curved", "CURVE", "Curvature", 0.08f, 0, 0.25f, 0.01f},
        {"crt-curved", "SCANLINE", "Scanline strength", 0.5f, 0, 1, 0.05f},
        {"crt-curved", "MASK", "Mask strength", 0.3f, 0, 1, 0.05f},
        {"crt-curved", "VIGNETTE", "Vignette", 0.35f, 0, 1, 0.05f},
        {"lcd", "GAP", "Gap darkness", 0.45f, 0, 1, 0.05f},
        {"lcd", "GAPW", "Gap width", 0.12f, 0.02f, 0.4f, 0.02f},
        {"composite", "BLUR", "Softness", 0.6f, 0, 1.5f, 0.05f},
        {"composite", "BLEED", "Colour bleed", 0.5f, 0, 1, 0.05f},
        {"composite", "LINES", "Scanlines", 0.2f, 0, 1, 0.05f},
    };
    std::vector<std::string> names;
    for (const Preset& preset : preset_table) names.push_back(preset.name);
    EXPECT_EQ(names, (std::vector<std::string>{"sharp", "crt-scanlines", "crt-curved", "lcd", "composite"}));

    std::size_t checked = 0;
    for (const Preset& preset : preset_table) {
        for (const PresetParam& param : parse_preset_params(preset.text)) {
            SCOPED_TRACE(std::string(preset.name) + "/" + param.name);
            // Stops before an extra parameter would index past the table. The count after the
            // loops catches the opposite case, a parameter that has gone.
            ASSERT_LT(checked, std::size(expected));
            const auto& want = expected[checked++];
            EXPECT_EQ(std::tuple(std::string(preset.name), param.name, param.label),
                      std::tuple(std::string(want.preset), want.name, want.label));
            // A freshly parsed parameter has its current value equal to its initial one, so both
            // are compared with the same column.
            EXPECT_EQ(std::tuple(param.value, param.initial, param.min, param.max, param.step),
                      std::tuple(want.initial, want.initial, want.min, want.max, want.step));
        }
    }
    EXPECT_EQ(checked, std::size(expected));
}

TEST(Presets, StandAloneWithTheirParametersFirstAndBothSections) {
    constexpr auto kNone = std::string_view::npos;
    for (const Preset& preset : preset_table) {
        SCOPED_TRACE(preset.name);
        const std::string_view text = preset.text;
        EXPECT_EQ(text.find("#include"), kNone);
        const std::size_t vertex = text.find("#if defined(VERTEX)");
        const std::size_t fragment = text.find("#elif defined(FRAGMENT)");
        ASSERT_NE(fragment, kNone);
        // This also catches a missing vertex section: npos is the largest value, so it cannot be
        // less than the fragment's position. That position has to be checked for npos first.
        ASSERT_LT(vertex, fragment);
        const std::size_t last_parameter = text.rfind("#pragma parameter");
        // A preset may have no parameters, and npos would then fail the comparison.
        if (last_parameter != kNone) {
            EXPECT_LT(last_parameter, vertex);
        }

        const std::string_view vertex_section = text.substr(vertex, fragment - vertex);
        const std::string_view fragment_section = text.substr(fragment);
        // Both the newer in/out keywords and the older attribute/varying ones must be provided
        // for.
        for (const char* macro : {"#define COMPAT_VARYING out", "#define COMPAT_VARYING varying",
                                  "#define COMPAT_ATTRIBUTE in", "#define COMPAT_ATTRIBUTE attribute"})
            EXPECT_NE(vertex_section.find(macro), kNone) << macro;
        // The line end after "texture" matters, since "texture2D" begins with the same letters and
        // would otherwise satisfy the search.
        for (const char* macro :
             {"#define COMPAT_VARYING in", "#define COMPAT_VARYING varying", "#define COMPAT_TEXTURE texture\n",
              "#define COMPAT_TEXTURE texture2D", "out vec4 FragColor;", "#define FragColor gl_FragColor"})
            EXPECT_NE(fragment_section.find(macro), kNone) << macro;
    }
}

TEST(FramesInFlight, FollowTheDisplayAndTheSwitches) {
    EXPECT_EQ(initial_frames_in_flight(144), 2);
    // With this switch on, 100 Hz gets a third frame while 60 Hz stays at 2.
    const base::SwitchOverride deeper{"VO_WIN_FIF2_OLD"};
    EXPECT_EQ(initial_frames_in_flight(60), 2);
    EXPECT_EQ(initial_frames_in_flight(100), 3);
    // The other switch is still on here, but an explicit number decides, limited to 1 to 3.
    for (const auto& [text, count] : {std::pair{"0", 1}, {"7", 3}}) {
        const base::SwitchOverride asked{"VO_FRAMES_IN_FLIGHT", text};
        EXPECT_EQ(initial_frames_in_flight(144), count);
    }
}

TEST(OpenGl, LoadingNamesTheFirstMissingFunction) {
    const GlLookup without_framebuffers = [](const char* name) -> void (*)() {
        // The plus turns the lambda into a function pointer, which the conditional needs to find a
        // common type with nullptr.
        return std::strstr(name, "Framebuffer") ? nullptr : +[] {};
    };
    std::string missing;
    EXPECT_FALSE(load_gl(without_framebuffers, missing));
    // Several framebuffer functions are missing, but the message names just the first that loading
    // asks for.
    EXPECT_EQ(missing, "glGenFramebuffers");
}

}  // namespace
}  // namespace gfx
