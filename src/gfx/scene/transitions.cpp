// Everything that the "copy" program draws.
#include <algorithm>
#include <cmath>

#include "gfx/scene/passes.h"

namespace gfx {
namespace {

// Wipe and dissolve run from 0 to 1, so 2 lies beyond the end of both.
constexpr float kOff = 2;
constexpr int kBlackTextureSize = 4;

/// As they stand, these copy `source` over the whole target.
struct Copy {
    Texture* source;
    // The target's width measured in widths of the source: a wide picture twice `kGameWidth`
    // across gives 2 for the console's screen.
    float span = 1;
    float wipe = kOff;
    float dissolve = kOff;
    // Centre x and y, radius, and the target's aspect. A negative radius means no iris.
    Vec4 iris{0, 0, -1, 1};
    float cell = 0;  ///< target pixels per dissolve cell; 0 for one game line's worth of the scene
};

/// A dissolve's cells are one game pixel big, whatever the scene's scale.
int dissolve_cell(const Renderer& r) { return std::max(r.target_a->height / render::kGameHeight, 1); }

// Sets every uniform on each call, so that no wipe, dissolve or iris lingers from the copy before.
void draw_copy(const Renderer& r, Pass&& pass, const Copy& copy) {
    Device& device = *r.device;
    device.bind_pipeline(r.copy_pipe);
    device.bind_texture("uTex", copy.source);
    device.set("uSpan", copy.span);
    device.set("uWipe", copy.wipe);
    device.set("uDissolve", copy.dissolve);
    device.set("uPx", copy.cell > 0 ? copy.cell : float(dissolve_cell(r)));
    device.set("uIris", copy.iris);
    pass.draw_quad(r.quad_buf);
}

// No clear colour is given, so what the scene already holds stays wherever the copy draws nothing.
void draw_over_scene(const Renderer& r, const Copy& copy) { draw_copy(r, Pass(*r.device, r.target_a), copy); }

void clear_to_black(const Renderer& r, Texture* texture) { const Pass pass(*r.device, texture, kBlack); }

float aspect_of(const Texture& texture) { return float(texture.width) / float(texture.height); }

bool fit_held(Renderer& r) { return r.fit_target(r.held_tex, r.target_a->width, r.target_a->height); }

}  // namespace

void draw_console_picture(Renderer& r) {
    Texture* screen = r.upload_screen();
    draw_copy(r, Pass(*r.device, r.target_a, kBlack), {screen});
}

void draw_wipe(Renderer& r, float position) {
    draw_over_scene(r, {.source = r.upload_screen(),
                        .span = float(r.layout.picture_width) / render::kGameWidth,
                        .wipe = std::max(position, 0.0f)});
}

void draw_fade(Renderer& r, float amount) {
    // The black texture is made once and kept. If it cannot be made, this fade is skipped and the
    // next call tries again.
    if (!r.black_tex) {
        if (!r.fit_target(r.black_tex, kBlackTextureSize, kBlackTextureSize)) return;
        clear_to_black(r, r.black_tex);
    }
    // A fade is a dissolve seen backwards: amount 0.25 leaves the dissolve at 0.75, with a quarter
    // still black. The upper limit keeps a very faint fade from rounding to a finished dissolve.
    draw_over_scene(r, {.source = r.black_tex, .dissolve = std::clamp(1 - amount, 0.0f, 0.999f)});
}

// `held_tex` must not be null. It may date from a window of another shape, so the span compares
// the two aspects: a 2:1 target over a held 4:3 picture gives 1.5.
void draw_dissolve(Renderer& r, float progress) {
    draw_over_scene(r, {.source = r.held_tex,
                        .span = aspect_of(*r.target_a) / aspect_of(*r.held_tex),
                        .dissolve = std::max(progress, 0.0f)});
}

void draw_iris(Renderer& r, const SceneView& view) {
    const float x = (view.iris_x - r.layout.left()) / float(r.layout.picture_width);
    const float y = view.iris_y / render::kGameHeight;
    const float aspect = aspect_of(*r.target_a);
    // Distances are in picture heights, hence the factor on x. From the centre of a 4:3 picture
    // the farthest corner is hypot(0.667, 0.5) = 0.833 away, so an iris of 0.5 has a radius of
    // about 0.417.
    const float to_farthest_corner = std::hypot(std::max(1 - x, x) * aspect, std::max(1 - y, y));
    // The iris samples nothing, but its sampler must be bound.
    draw_over_scene(r, {.source = r.held_tex ? r.held_tex : r.upload_screen(),
                        .iris = {x, y, std::max(0.01f, to_farthest_corner) * view.iris, aspect},
                        .cell = 1});
}

void hold_black(Renderer& r) {
    if (fit_held(r)) clear_to_black(r, r.held_tex);
}

// Copies `target_a` as it stands, with whatever transitions have been drawn over it by then.
void hold_scene(Renderer& r) {
    if (fit_held(r)) draw_copy(r, Pass(*r.device, r.held_tex, kBlack), {r.target_a});
}

}  // namespace gfx
