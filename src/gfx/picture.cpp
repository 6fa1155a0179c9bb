/*
 * Takes over a built frame by plain assignment, so that the picture can be used after the frame
 * has gone back to its builder. Backdrops aren't kept as pointers: their weather and the
 * playfield's brightness are read out as values. Renderer::take_frame() runs this before it
 * uploads the frame's pixels.
 */
#include "gfx/picture.h"

namespace gfx {
namespace {

/// Of a pair of backdrops, the second has the weather.
Weather weather_of(const render::Frame& frame) {
    // A lone backdrop supplies the weather itself; with none, the kind stays 0.
    const render::ArtPack::Backdrop* backdrop = frame.backdrop_c ? frame.backdrop_c : frame.backdrop;
    if (!backdrop) return {};
    return {backdrop->b_int, backdrop->b_double, backdrop->b_colour1, backdrop->b_colour2};
}

}  // namespace

void Picture::copy_from(const render::Frame& frame) {
    number = frame.number;
    valid = frame.valid;
    scale = frame.scale;
    has_art = frame.has_art;
    view_x = frame.view_x;
    view_y = frame.view_y;
    // Assigning to the existing list reuses its storage when that is large enough.
    texts = frame.texts;

    sprites = frame.sprites;
    sprite_clip_x = frame.sprite_clip_x;
    flash_colour = frame.flash_colour;

    line_dx = frame.line_dx;
    scroll_dy = frame.scroll_dy;
    cam_x = frame.cam_x;
    cam_y = frame.cam_y;
    cam_dx = frame.cam_dx;
    cam_dy = frame.cam_dy;
    camera_sub = {frame.cam_sub_x, frame.cam_sub_dx};
    player_sub = {frame.player_sub_x, frame.player_sub_dx};

    clear_colour = frame.clear_colour;
    special_backdrop = frame.special_backdrop;
    bd_cam_x = frame.bd_cam_x;
    bd_cam_y = frame.bd_cam_y;
    title_pan = frame.title_pan;
    bd_vertical = frame.bd_vertical;
    bd_vertical_row = frame.bd_vertical_row;
    bolt_x = frame.bolt_x;
    bolt = frame.bolt;
    water_y = frame.water_y;
    weather = weather_of(frame);

    // Read from the first backdrop, even when the weather comes from the second. Without one the
    // playfield keeps full brightness.
    field = frame.backdrop ? frame.backdrop->group_c : 1;
    tint = frame.tint;
    tint_b = frame.tint_b;
    tint_mix = frame.tint_mix;
    grade_mul = frame.grade_mul;
    grade_add = frame.grade_add;
    lights = frame.lights;
    vignette = frame.vignette;
    fade = frame.eye;
}

}  // namespace gfx
