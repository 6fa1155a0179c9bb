/*
 * Builds one line of text from the moment's picture and hands it to the trace when it is complete.
 * Sprite positions come from the same `position_of` that places the vertices, so the log agrees
 * with what is drawn.
 */
#include "base/log.h"
#include "gfx/scene/passes.h"
#include "gfx/switches.h"

namespace gfx {

void trace_motion(const Moment& moment, float phase, std::span<const LayerMovement> layers, float scenery_camera_x) {
    const Picture& picture = moment.picture;
    const float middle_row_dx = picture.line_dx[render::kCanvasHeight / 2] + moment.camera_sub.velocity;
    // One row, at half the canvas height, stands for all of `line_dx`. If this sum is 4 and the
    // lag 0.25, the tiles are logged 1 pixel short of their final place.
    const float tiles = moment.camera_sub.offset - float(picture.cam_x) - middle_row_dx * moment.lag;

    std::string line = base::format("motion f%u t %.3f tiles %.4f bd", picture.number, phase, tiles);
    for (const LayerMovement& layer : layers)
        line += base::format(" %.4f:%.4f", layer.parallax_x, -scenery_camera_x * layer.parallax_x);
    line += " spr";
    for (const render::Sprite& sprite : picture.sprites) {
        const auto [x, y] = moment.position_of(sprite);
        // The position goes out as y, then x.
        line += base::format(" %d:%d:%d:%.4f:%.4f", sprite.order, sprite.cell, sprite.second_shift, y, x);
        if (kMotionDetail.present())
            line += base::format(":%d:%.2f:%.2f:%.2f:%u", sprite.x, sprite.from_x, sprite.alpha, sprite.alpha_x,
                                 sprite.object_id);
    }
    base::trace("%s\n", line.c_str());
}

}  // namespace gfx
