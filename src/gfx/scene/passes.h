// The phases of Renderer::draw_scene. All of them draw into the renderer's own targets.
#pragma once

#include "gfx/pass.h"
#include "gfx/renderer.h"

namespace gfx {

/// Draws the sprites into `target_b`.
void draw_sprites(Renderer& r, const Moment& moment);

/// Puts the canvas, the scenery and `target_b` together in `target_a`.
void draw_composite(Renderer& r, const Moment& moment, const SceneView& view);

/// Writes the line of "VO_MOTION_LOG": where the tiles, each layer and each sprite are drawn.
void trace_motion(const Moment& moment, float phase, std::span<const LayerMovement> layers, float scenery_camera_x);

// These draw over `target_a`.
void draw_console_picture(Renderer& r);
void draw_wipe(Renderer& r, float position);
void draw_fade(Renderer& r, float amount);
void draw_dissolve(Renderer& r, float progress);
void draw_iris(Renderer& r, const SceneView& view);

// These fill `held_tex`, or leave it null when it cannot be made.
void hold_black(Renderer& r);
void hold_scene(Renderer& r);

}  // namespace gfx
