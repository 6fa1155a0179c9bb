// The outline of the scene pass.
#include "gfx/scene/labels.h"
#include "gfx/scene/passes.h"
#include "gfx/switches.h"

namespace gfx {
namespace {

SceneKey key_of(const Renderer& r, const SceneView& view) {
    return {.picture_serial = r.picture_serial,
            .widescreen = view.widescreen,
            .eyes = r.layout.eyes,
            .picture_width = r.layout.picture_width,
            .eye_width = r.layout.eye_width,
            .height = r.layout.height,
            .phase = view.phase,
            .fx = view.fx,
            .strength = view.strength,
            .subpixel = view.subpixel,
            .target = r.target_a};
}

void draw_picture(Renderer& r, const SceneView& view) {
    if (!view.widescreen) return draw_console_picture(r);
    const Moment moment(r.last, view, r.layout);
    draw_sprites(r, moment);
    draw_composite(r, moment, view);
}

/// A wipe draws over a fresh composite, so it redraws the scene even when nothing else changed.
bool wipe_runs(const Renderer& r, const SceneView& view) {
    return view.widescreen && r.layout.eyes == 1 && view.wipe < 1;
}

/// True when they left marks that the next refresh must not show. The fade leaves none: it belongs to the picture,
/// and drawing it again changes nothing.
bool draw_transitions(Renderer& r, const SceneView& view) {
    const bool wipes = wipe_runs(r, view);
    if (wipes) draw_wipe(r, view.wipe);
    if (view.widescreen && r.last.fade > 0) draw_fade(r, r.last.fade);

    if (view.clear_held) hold_black(r);
    const bool dissolves = view.dissolve < 1 && r.held_tex;
    if (dissolves) draw_dissolve(r, view.dissolve);
    if (view.iris >= 0) draw_iris(r, view);
    if (view.hold) hold_scene(r);
    return wipes || dissolves || view.iris >= 0;
}

}  // namespace

void Renderer::begin_refresh(Texture* window_target, int refresh_count) {
    target = window_target;
    frame_count = refresh_count;
    scene_out = nullptr;
    overlay.clear();
}

void Renderer::draw_scene(Texture* window_target, const SceneView& view, int refresh_count) {
    begin_refresh(window_target, refresh_count);
    if (!target || !have_picture || target->width < 1 || target->height < 1) return;

    layout = lay_out_scene(target->width, target->height, view, art_scale);
    if (!make_targets(layout.width(), layout.height, layout.eye_width, layout.height)) {
        scene_key_valid = false;
        return;
    }
    texture_width = float(layout.picture_width * layout.eyes);
    add_labels(*this, last.texts);

    const SceneKey key = key_of(*this, view);
    if (!scene_key_valid || key != scene_key || wipe_runs(*this, view) || kMotionLog.present())
        draw_picture(*this, view);
    scene_key = key;
    scene_key_valid = !draw_transitions(*this, view);
    scene_out = target_a;
}

}  // namespace gfx
