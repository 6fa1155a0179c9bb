// The renderer's resources, and taking pictures in.
#include "gfx/renderer.h"

#include "base/strings.h"
#include "gfx/pass.h"
#include "gfx/switches.h"
#include "text/glyphs.h"

namespace gfx {
namespace {

// When nonzero, make_pipelines() also builds `composite_old_pipe`.
const base::Switch kCompositePerfOld{"VO_COMPOSITE_PERF_OLD", base::Switch::each_time};

using render::kAtlasSize;
using render::kCanvasHeight;
using render::kCanvasWidth;
using render::kGameHeight;
using render::kGameWidth;

// The corners of clip space in strip order, so the quad covers the whole target.
constexpr std::array<Vec2, 4> kQuad{{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};

/// VertexCoord, then TexCoord.
constexpr std::array<Vec4, 8> kPresetQuad{{
    {0, 0, 0, 1},
    {0, 0, 0, 0},  //
    {1, 0, 0, 1},
    {1, 0, 0, 0},  //
    {0, 1, 0, 1},
    {0, 1, 0, 0},  //
    {1, 1, 0, 1},
    {1, 1, 0, 0},  //
}};

/// A scale-2 pack's pictures, whole. One of another size would be read past its end, so it counts as none.
bool has_double_size_art(const render::Frame& frame) {
    // Twice the width and height is four times the pixels: a canvas of 5000 needs 20,000.
    return frame.scale == 2 && frame.canvas_hi.size() == 4 * frame.canvas.size() &&
           frame.atlas_hi.size() == 4 * frame.atlas.size();
}

// For `quad_buf`: a vertex is nothing but its position.
PipelineDesc full_screen(const char* program) {
    return {.program = program,
            .stride = sizeof(Vec2),
            .attributes = {{"aPos", 2, 0}},
            .topology = Topology::TriangleStrip};
}

// The offsets come from SpriteVertex itself, so reordering its members needs no change here.
PipelineDesc sprite_pipeline() {
    return {.program = "sprite",
            .stride = sizeof(SpriteVertex),
            .attributes = {{"aPos", 2, offsetof(SpriteVertex, x)},
                           {"aUV", 2, offsetof(SpriteVertex, u)},
                           {"aAlpha", 1, offsetof(SpriteVertex, alpha)},
                           {"aBase", 2, offsetof(SpriteVertex, base_x)}}};
}

/// `window`: for the window target, else for an RGBA8 one.
PipelineDesc text_pipeline(bool window) {
    return {.program = "text",
            .stride = sizeof(OverlayVertex),
            .attributes = {{"aPos", 2, offsetof(OverlayVertex, x)},
                           {"aUV", 2, offsetof(OverlayVertex, u)},
                           {"aColor", 4, offsetof(OverlayVertex, r)}},
            .blend = true,
            .window_format = window};
}

// For `preset_quad_buf`, whose vertices are two Vec4 each. The callers build the name and use the
// description within one expression, which keeps the temporary string alive until make_pipeline()
// returns.
PipelineDesc preset_pipeline(const std::string& program, bool window) {
    return {.program = program.c_str(),
            .stride = 2 * sizeof(Vec4),
            .attributes = {{"VertexCoord", 4, 0}, {"TexCoord", 4, sizeof(Vec4)}},
            .topology = Topology::TriangleStrip,
            .window_format = window};
}

// `number` has to be a valid index of the table; load_preset() sees to that before it stores one.
std::string preset_program(int number) { return std::string("post:") + preset_table[number].name; }

// Describes a texture whose size never changes. `texture` refers to the renderer's own pointer, so
// assigning through it fills the member.
struct FixedTexture {
    Texture*& texture;
    const char* name;
    int width;
    int height;
    bool is_target = false;
};

// make_textures() and release() both walk this list, so a texture added here is made and freed
// without further code. The entries refer into `r` and mustn't outlive it.
auto fixed_textures(Renderer& r) {
    return std::array{
        FixedTexture{r.canvas_tex, "canvas", kCanvasWidth, kCanvasHeight},
        FixedTexture{r.atlas_tex, "sprite atlas", kAtlasSize, kAtlasSize},
        FixedTexture{r.canvas_hi_tex, "double-size canvas", 2 * kCanvasWidth, 2 * kCanvasHeight},
        FixedTexture{r.atlas_hi_tex, "double-size sprite atlas", 2 * kAtlasSize, 2 * kAtlasSize},
        FixedTexture{r.screen_tex, "console picture", kGameWidth, kGameHeight},
        FixedTexture{r.font_tex, "font", kFontAtlasSize, kFontAtlasSize},
        FixedTexture{r.raw_sprites_tex, "plain sprites", kCanvasWidth, kCanvasHeight, true},
        FixedTexture{r.sky_tex, "sky distance", kCanvasWidth, kCanvasHeight, true},
    };
}

// Shared by init() and release() in the same way. These are the addresses of the members, so that
// init() can fill them in.
auto buffers(Renderer& r) {
    return std::array{&r.quad_buf, &r.preset_quad_buf, &r.sprite_buf, &r.fx_sprite_buf, &r.overlay_buf};
}

bool make_pipelines(Renderer& r, std::string& error) {
    const auto make = [&](Pipeline*& pipeline, const PipelineDesc& desc) {
        pipeline = r.device->make_pipeline(desc, error);
        return pipeline != nullptr;
    };
    const bool old_composite = kCompositePerfOld.nonzero();
    // Stops at the first pipeline that fails, with `error` from that attempt. Those already made
    // stay in the renderer until release().
    return make(r.composite_pipe, full_screen("composite")) &&
           (!old_composite || make(r.composite_old_pipe, full_screen("composite_old"))) &&
           make(r.copy_pipe, full_screen("copy")) && make(r.skydist_pipe, full_screen("skydist")) &&
           make(r.sprite_pipe, sprite_pipeline()) && make(r.text_pipe, text_pipeline(true));
}

bool make_textures(Renderer& r, std::string& error) {
    // The entries are const, but `texture` is a reference to a pointer in the renderer and can
    // still be assigned.
    for (const auto& [texture, name, width, height, is_target] : fixed_textures(r)) {
        // Targets are made by fit_target() in RGBA8, since passes draw into them. The others are
        // filled by uploads and are BGRA8, only sampled.
        if (is_target)
            r.fit_target(texture, width, height);
        else
            texture = r.device->make_texture(width, height, TexFormat::BGRA8, Sampled);
        if (!texture) {
            error = base::format("the %s texture (%d x %d) couldn't be made", name, width, height);
            return false;
        }
    }
    return true;
}

}  // namespace

// After a failure the members hold whatever was made up to then, and release() frees it. The
// textures come before set_letters(), which does nothing without `font_tex`.
bool Renderer::init(Device& on, std::string& error) {
    device = &on;
    if (!make_pipelines(*this, error) || !make_textures(*this, error)) return false;
    for (Buffer** buffer : buffers(*this)) *buffer = device->make_buffer();
    upload_vertices(*device, quad_buf, kQuad);
    upload_vertices(*device, preset_quad_buf, kPresetQuad);
    // Black until a console picture comes, since a wipe may sample it before that.
    pending_screen.assign(kGameWidth * kGameHeight, 0);
    screen_pending = true;
    // Nothing has been drawn into these targets yet, so both count as out of date.
    sky_dirty = sprite_fx_dirty = true;
    scene_key_valid = false;
    set_letters(text::built_in_letters());  // until a ROM brings its own
    // One empty slot for each preset. A pipeline is made when its preset is first loaded, so only
    // the first is made here.
    presets.assign(preset_table.size(), nullptr);
    return load_preset(0, error);
}

void Renderer::release() {
    // Without a device there is nothing to free. The assignment at the end puts all members back
    // to their defaults, so no freed pointer stays behind.
    if (!device) return;
    for (const FixedTexture& fixed : fixed_textures(*this)) device->free_texture(fixed.texture);
    for (Texture* texture : {target_a, target_b, held_tex, black_tex}) device->free_texture(texture);
    release_sceneries();
    for (Buffer** buffer : buffers(*this)) device->free_buffer(*buffer);
    for (Pipeline* pipeline : {composite_pipe, composite_old_pipe, copy_pipe, skydist_pipe, sprite_pipe, text_pipe})
        device->free_pipeline(pipeline);
    for (Pipeline* pipeline : presets) device->free_pipeline(pipeline);
    device->free_pipeline(record_text_pipe);
    for (Pipeline* pipeline : record_presets) device->free_pipeline(pipeline);
    *this = {};
}

// A number outside the table means preset 0. The parameters are parsed anew each time, so loading
// the current preset again puts its values back to the initial ones.
bool Renderer::load_preset(int number, std::string& error) {
    if (number < 0 || number >= std::ssize(preset_table)) number = 0;
    const Preset& preset = preset_table[number];
    if (!presets[number]) {
        presets[number] = device->make_pipeline(preset_pipeline(preset_program(number), true), error);
        // Returns before anything is stored, so the preset in use stays with its parameters.
        if (!presets[number]) return false;
    }
    preset_index = number;
    preset_params = parse_preset_params(preset.text);
    return true;
}

// Makes the counterparts of the window's pipelines for RGBA8 targets, for the current preset only.
// After load_preset() has chosen another, this has to run again; what exists already is kept.
bool Renderer::make_record_pipelines(std::string& error) {
    if (!record_text_pipe) record_text_pipe = device->make_pipeline(text_pipeline(false), error);
    // Must come before the reference below is taken, because resizing may move the elements. Slots
    // that are filled keep their pipelines.
    record_presets.resize(preset_table.size());
    Pipeline*& preset = record_presets[preset_index];
    if (record_text_pipe && !preset)
        preset = device->make_pipeline(preset_pipeline(preset_program(preset_index), false), error);
    return record_text_pipe && preset;
}

// Keeps a texture that already has the size, contents included; `linear` counts only when a new
// one is made. Otherwise the old texture is freed first, so copies of its pointer go stale, and
// after a failure `texture` is null.
bool Renderer::fit_target(Texture*& texture, int width, int height, bool linear) {
    if (texture && texture->width == width && texture->height == height) return true;
    device->free_texture(texture);
    texture = device->make_texture(width, height, TexFormat::RGBA8, Sampled | Target, linear);
    return texture != nullptr;
}

bool Renderer::make_targets(int a_width, int a_height, int b_width, int b_height) {
    // Both are tried before the results are combined, so a failure of the first doesn't leave the
    // second at its old size.
    const bool made_a = fit_target(target_a, a_width, a_height, true);
    const bool made_b = fit_target(target_b, b_width, b_height);
    return made_a && made_b;
}

// Everything needed later is copied or uploaded here, as the frame goes back to its builder.
// `screen` may be null; the console picture from before then stays.
void Renderer::take_frame(const render::Frame& frame, const u32* screen) {
    last.copy_from(frame);
    select_scenery(frame);

    const bool eager = kUploadPerfOld.nonzero();
    // The switch affects the atlases only; the canvases go through upload_rows() either way.
    const auto upload_atlas = eager ? &Renderer::upload_whole : &Renderer::upload_rows;
    upload_rows(canvas_tex, frame.canvas, kCanvasWidth, kCanvasHeight, canvas_rows);
    (this->*upload_atlas)(atlas_tex, frame.atlas, kAtlasSize, kAtlasSize, atlas_rows);
    // Set anew for each frame, so the double-size textures, which keep older pixels, count only
    // when this frame has filled them.
    art_scale = has_double_size_art(frame) ? 2 : 1;
    if (art_scale == 2) {
        upload_rows(canvas_hi_tex, frame.canvas_hi, 2 * kCanvasWidth, 2 * kCanvasHeight, canvas_hi_rows);
        (this->*upload_atlas)(atlas_hi_tex, frame.atlas_hi, 2 * kAtlasSize, 2 * kAtlasSize, atlas_hi_rows);
    }
    if (screen) {
        // Copied and left for upload_screen(), so a console picture that is replaced before it is
        // needed costs no upload.
        pending_screen.assign(screen, screen + kGameWidth * kGameHeight);
        screen_pending = true;
        if (eager) upload_screen();
    }

    ++picture_serial;
    // Marks what is derived from the picture as out of date.
    have_picture = sky_dirty = sprite_fx_dirty = true;
}

// Uploads a waiting console picture once and returns the texture in either case, so a caller can
// ask whenever it is about to sample it.
Texture* Renderer::upload_screen() {
    if (screen_pending && !pending_screen.empty()) {
        device->upload_texture(screen_tex, 0, 0, kGameWidth, kGameHeight, pending_screen.data(), kGameWidth);
        screen_pending = false;
    }
    return screen_tex;
}

}  // namespace gfx
