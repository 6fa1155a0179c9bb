// The last pass of a refresh: the scene through its preset, and the overlay over it.
#include <utility>

#include "base/log.h"
#include "gfx/pass.h"
#include "gfx/renderer.h"
#include "gfx/switches.h"

namespace gfx {
namespace {

/// From the unit square, (0, 0) at the top left, to clip space. Column by column.
constexpr std::array<Vec4, 4> kUnitToClip{{{2, 0, 0, 0}, {0, -2, 0, 0}, {0, 0, 1, 0}, {-1, 1, 0, 1}}};

/// Every preset is given the same uniforms, and takes those that it declares.
void draw_through_preset(const Renderer& r, Pass& pass, Pipeline* preset) {
    Device& device = *r.device;
    const SceneLayout& layout = r.layout;
    const Vec2 picture_size{r.texture_width, render::kGameHeight};
    device.set_viewport(layout.view_x, layout.view_y, layout.view_w, layout.view_h);
    device.bind_pipeline(preset);
    device.set("MVPMatrix", kUnitToClip);
    device.set("TextureSize", picture_size);
    device.set("InputSize", picture_size);
    device.set("OutputSize", Vec2{float(layout.view_w), float(layout.view_h)});
    device.set("FrameCount", r.frame_count);
    device.set("FrameDirection", 1);
    device.set("VornDrive", shader_flag(r.last.has_art));
    device.set("AreaOld", shader_flag(old_switch_on(kSharpOld)));
    for (const PresetParam& param : r.preset_params) device.set(param.name, param.value);
    device.bind_texture("Texture", r.scene_out);
    pass.draw_quad(r.preset_quad_buf);
}

/// One pass into `into`, with the pipelines made for its format.
void draw_pass(const Renderer& r, Texture* into, Pipeline* preset, Pipeline* text) {
    Device& device = *r.device;
    Pass pass(device, into, kBlack);
    if (r.scene_out) draw_through_preset(r, pass, preset);
    if (r.overlay.empty()) return;
    device.set_viewport(0, 0, into->width, into->height);
    device.bind_pipeline(text);
    device.set("uWin", Vec2{float(into->width), float(into->height)});
    device.bind_texture("uFont", r.font_tex);
    pass.draw(r.overlay_buf, r.overlay.size());
}

}  // namespace

void Renderer::draw_window() {
    Texture* const window = std::exchange(target, nullptr);
    if (!window) return;
    upload_vertices(*device, overlay_buf, overlay);
    draw_pass(*this, window, presets[preset_index], text_pipe);

    if (!record_target || record_refused) return;
    if (std::string error; !make_record_pipelines(error)) {
        base::trace("gfx: the recording's pipelines couldn't be made: %s\n", error.c_str());
        record_refused = true;
        return;
    }
    draw_pass(*this, record_target, record_presets[preset_index], record_text_pipe);
}

}  // namespace gfx
