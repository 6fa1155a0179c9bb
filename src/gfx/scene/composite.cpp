// The sky-distance and composite passes. shaders/composite/uniforms.glsl says what each uniform means.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/scene/passes.h"
#include "gfx/switches.h"

namespace gfx {
namespace {

constexpr Vec2 kCanvasSize{render::kCanvasWidth, render::kCanvasHeight};
// Stands for a line far outside the picture: `wall_end` returns it with either sign, and the water
// line takes it when there is no art.
constexpr float kFarAway = 1e6f;
constexpr double kWaveRadiansPerFrame = 0.12;

/// From here on a float no longer counts fractions of a frame or of a pixel well enough.
constexpr u32 kExactFloatRange = 1 << 20;
constexpr double kPanPeriod = 4096;
// A step of exactly 600 frames, forwards or backwards, is still ordinary; 601 counts as a jump.
constexpr int kLongestOrdinaryStep = 600;

/// The scenery's camera. A title left running pans without end, so whole periods are split off and applied to each
/// layer in double precision.
struct SceneryCamera {
    Vec2 position;
    double folded_pan;
    Vec2 velocity;
};

// From 2^20 on, fmod splits the pan: 1,050,000 leaves 1,424 for the camera and 1,048,576 as
// `folded_pan`. `layer_drift` has to apply that second part, or the layers would lose it. Below
// the limit `bd_cam_x` is used whole and `folded_pan` is 0.
SceneryCamera scenery_camera(const Moment& moment) {
    const Picture& picture = moment.picture;
    const bool folds = picture.title_pan >= kExactFloatRange && !kTitlePanOld.nonzero();
    const double rest = folds ? std::fmod(picture.title_pan, kPanPeriod) : picture.bd_cam_x;
    const float velocity_x = picture.cam_dx - moment.camera_sub.velocity;
    return {{static_cast<float>(rest) - moment.camera_sub.offset - velocity_x * moment.lag,
             picture.bd_cam_y + picture.cam_dy * moment.lag},
            folds ? picture.title_pan - rest : 0,
            {velocity_x, picture.cam_dy}};
}

// The first two values are offsets, the last two flag movement along each axis. A folded pan of
// 1,048,576 at a parallax of 0.5 is 524,288, which a layer 320 wide reduces to an offset of -128,
// since fmod keeps the sign. The reduction has to come before the narrowing to float, which would
// lose the fractions.
Vec4 layer_drift(const Renderer& r, int layer, const SceneryCamera& camera, double time) {
    const LayerPlace& place = r.bd_layer[layer];
    const LayerMovement& movement = r.bd_move[layer];
    const auto [rate_x, rate_y] = r.bd_drift_rate[layer];
    const auto wrapped = [](double value, float size) { return float(size > 0 ? std::fmod(value, size) : value); };
    // A layer that also clamps or sways does not count as wrapping. Its height is then passed as
    // 0, which leaves the vertical offset unreduced.
    const bool wraps_rows =
        (static_cast<int>(movement.flags) & (render::layer_flag::kClampsRows | render::layer_flag::kWrapsRows |
                                             render::layer_flag::kSways)) == render::layer_flag::kWrapsRows;
    return {wrapped(rate_x * time - movement.parallax_x * camera.folded_pan, place.width),
            wrapped(rate_y * time, wraps_rows ? place.height : 0),
            shader_flag(rate_x != 0 || (movement.parallax_x != 0 && camera.velocity[0] != 0)),
            shader_flag(rate_y != 0 || (movement.parallax_y != 0 && camera.velocity[1] != 0))};
}

/// The game line above which the walls beside an open page hide some layers.
float wall_end(const Moment& moment) {
    const Picture& picture = moment.picture;
    if (!picture.bd_vertical) return -kFarAway;
    if (picture.bd_vertical_row >= render::kNoLine / 2) return kFarAway;
    return float(picture.bd_vertical_row * 8 - picture.cam_y) + moment.lag * picture.cam_dy;
}

/// Only dark scenery that is not itself blue fades towards the picture's sky.
bool fades_to_sky(const Renderer& r) {
    // Components 0.2, 0.2, 0.3 pass: blue is within 0.16 of the larger of the others, and the
    // weighted brightness is 0.211. With 0.1, 0.1, 0.4 blue exceeds its limit of 0.26, so there is
    // no fade.
    const auto [red, green, blue] = shader_colour(r.last.clear_colour);
    return r.last.sixteen_bit() && !r.last.special_backdrop && r.bd_count > 0 && blue <= std::max(red, green) + 0.16f &&
           0.3f * red + 0.59f * green + 0.11f * blue <= 0.36f;
}

void bind_canvas(const Renderer& r) {
    r.device->bind_texture("uCanvas", r.canvas_tex);
    // The double-size canvas matches the last picture only while `art_scale` is 2. Otherwise the
    // plain one takes its place, with a scale of 1.
    r.device->bind_texture("uCanvasHi", r.art_scale == 2 ? r.canvas_hi_tex : r.canvas_tex);
    r.device->set("uHiScale", float(r.art_scale));
    r.device->set("uCanvasSize", kCanvasSize);
}

// Opens a pass of its own, so it has to finish before the composite's pass begins. Clearing
// `sky_dirty` lets later refreshes of the same picture reuse the result.
void draw_sky_distance(Renderer& r) {
    Pass pass(*r.device, r.sky_tex, kBlack);
    r.device->bind_pipeline(r.skydist_pipe);
    bind_canvas(r);
    pass.draw_quad(r.quad_buf);
    r.sky_dirty = false;
}

void set_motion(Device& device, const Moment& moment) {
    auto line_dx = moment.picture.line_dx;
    // The array is a copy, so the picture keeps its own values for the next refresh.
    for (float& dx : line_dx) dx += moment.camera_sub.velocity;
    device.set("uView", moment.view_rectangle());
    device.set("uOrigin", Vec2{render::kGameLeft - moment.camera_sub.offset, render::kGameTop});
    device.set("uLag", moment.lag);
    device.set("uLineDx", line_dx);
    device.set("uDy", moment.picture.scroll_dy);
}

void set_scenery(const Renderer& r, const Moment& moment, const SceneryCamera& camera, double time) {
    Device& device = *r.device;
    const Picture& picture = moment.picture;
    std::array<Vec4, kMaxSceneryLayers> drifts{};
    for (int layer = 0; layer < r.bd_count; ++layer) drifts[layer] = layer_drift(r, layer, camera, time);

    // Without scenery the canvas is bound instead, so that the sampler is not left without a
    // texture.
    device.bind_texture("uBackdrop", r.scenery_tex ? r.scenery_tex : r.canvas_tex);
    device.set("uBdN", r.bd_count);
    device.set("uBdLayer", r.bd_layer);
    device.set("uBdMove", r.bd_move);
    device.set("uBdDrift", drifts);
    device.set("uBdCam", camera.position);
    device.set("uBdVertical", wall_end(moment));
    device.set("uFill", shader_colour(picture.clear_colour));
    device.set("uWaterY", picture.has_art ? float(picture.water_y) : kFarAway);
    const auto [column, row, length] = picture.bolt;
    device.set("uBolt", Vec4{column, row, length, picture.has_art ? float(picture.bolt_x) : -1});
}

void set_weather(Device& device, const Weather& weather) {
    device.set("uWx", weather.kind);
    device.set("uWxDensity", weather.density);
    device.set("uWxA", shader_colour(weather.colour_a));
    device.set("uWxB", shader_colour(weather.colour_b));
}

/// The wave's angle, the width of a scene pixel, and whether edges of the canvas and of the scenery are blended.
Vec4 phase_values(const SceneLayout& layout, double time) {
    const bool canvas_cover = !old_switch_on(kCanvasCoverOld);
    const bool backdrop_cover = !old_switch_on(kBackdropCoverOld);
    // The angle is reduced before narrowing: at time 100 it is 12 radians, sent as about 5.717.
    // The pixel width is in game pixels, such as 0.5 for an eye 512 wide that shows 256, and is 0
    // when neither kind of edge is blended.
    return {float(std::fmod(kWaveRadiansPerFrame * time, 2 * std::numbers::pi)),
            canvas_cover || backdrop_cover ? float(layout.picture_width) / float(layout.eye_width) : 0,
            shader_flag(canvas_cover), shader_flag(backdrop_cover)};
}

void set_colour_work(Device& device, const Picture& picture) {
    const auto [mul_red, mul_green, mul_blue] = picture.grade_mul;
    const bool graded = picture.grade_mul != Vec3{1, 1, 1} || picture.grade_add != Vec3{};
    device.set("uVornDrive", shader_flag(picture.sixteen_bit()));
    device.set("uField", picture.field);
    device.set("uTint", picture.tint);
    device.set("uTintB", picture.tint_b);
    device.set("uTintMix", picture.tint_mix);
    device.set("uGradeMul", Vec4{mul_red, mul_green, mul_blue, shader_flag(graded)});
    device.set("uGradeAdd", picture.grade_add);
    device.set("uVignette", picture.vignette);

    const auto each_light = [&](auto values) {
        return std::array{values(picture.lights[0]), values(picture.lights[1])};
    };
    using render::Light;
    device.set("uLight", each_light([](const Light& l) { return Vec4{l.x, l.y, l.width, l.height}; }));
    device.set("uLightStep", each_light([](const Light& l) { return l.step; }));
    device.set("uLightTile", each_light([](const Light& l) { return Vec4{l.tile}; }));
}

void set_sprites(const Renderer& r, const Moment& moment, const SceneView& view) {
    r.device->bind_texture("uSprites", r.target_b);
    r.device->set("uSprCells", sprite_cells(moment, view.strength));
    r.device->set("uFx", view.fx);
    r.device->set("uStrength", view.strength);
    r.device->set("uShadowOld", shader_flag(kShadowPerfOld.nonzero()));
}

}  // namespace

u32 BackdropClock::advance(u32 frame, bool weather_shows) {
    // `last_frame` is signed and 64 bits wide, so a step backwards gives a negative difference
    // instead of wrapping round.
    const bool jumped = std::abs(frame - last_frame) > kLongestOrdinaryStep;
    last_frame = frame;
    // A frame before the base would wrap the unsigned subtraction below. The next line may still
    // move the base up again if the frame itself is large.
    if (frame < time_base) time_base = 0;
    // With base 0, frame 1,048,576 and no weather, the base moves there and the result is 0. Under
    // weather that advances frame by frame, the count goes on past the limit.
    if (frame - time_base >= kExactFloatRange && (jumped || !weather_shows)) time_base = frame;
    return frame - time_base;
}

void draw_composite(Renderer& r, const Moment& moment, const SceneView& view) {
    const bool sky_on = fades_to_sky(r);
    // While no fade is wanted the distances are left stale, and `sky_dirty` stays set until a
    // scene needs them.
    if (sky_on && r.sky_dirty) draw_sky_distance(r);

    Device& device = *r.device;
    const Picture& picture = moment.picture;
    const SceneLayout& layout = r.layout;
    const SceneryCamera camera = scenery_camera(moment);
    const double time = double(picture.number) + view.phase;

    Pass pass(device, r.target_a, kBlack);
    device.bind_pipeline(r.composite_old_pipe ? r.composite_old_pipe : r.composite_pipe);
    bind_canvas(r);
    device.bind_texture("uSky", sky_on ? r.sky_tex : r.canvas_tex);
    device.set("uSkyOn", shader_flag(sky_on));
    // `advance` changes the clock, so it is called once per composite. The phase is added
    // afterwards: just below 2^20 a float still counts in steps of 1/16.
    device.set("uTime", float(r.clock.advance(picture.number, picture.weather.kind != 0)) + view.phase);
    device.set("uPhase", phase_values(layout, time));
    set_motion(device, moment);
    set_scenery(r, moment, camera, time);
    set_weather(device, picture.weather);
    set_colour_work(device, picture);
    set_sprites(r, moment, view);
    if (kMotionLog.present())
        trace_motion(moment, view.phase, std::span{r.bd_move}.first(r.bd_count), camera.position[0]);

    for (int eye = 0; eye < layout.eyes; ++eye) {
        // Both eyes share the target and the uniforms set above: with an eye width of 512, the
        // second is drawn from x 512.
        device.set_viewport(eye * layout.eye_width, 0, layout.eye_width, layout.height);
        device.set("uEye", layout.eyes == 1 ? 0.0f : eye == 0 ? -1.0f : 1.0f);
        pass.draw_quad(r.quad_buf);
    }
}

}  // namespace gfx
