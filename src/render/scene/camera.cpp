/*
 * Turns the scene's camera into what the renderer needs. `place_camera` writes the position, the
 * step since the last picture, the page and the level's extents on screen, with defaults of one
 * plain game screen when no map is followed. `move_backdrop` derives a second camera for the
 * scenery, and `BackdropCamera` remembers enough between pictures to absorb the jumps in
 * coordinates that a new map brings.
 */
#include "render/scene/camera.h"

#include <cmath>

#include "base/log.h"
#include "base/switch.h"

namespace render {
namespace {

const base::Switch kCamDebug{"VO_CAM_DEBUG"};
const base::Switch kPanFrom{"VO_PAN_FROM"};
const base::Switch kBackdropPan{"VO_BACKDROP_PAN"};

// Either the map's shape says so, one screen wide and taller than the screen, or the game's flags
// allow vertical scrolling and neither sideways direction.
bool is_vertical(const Build& build) {
    using namespace ram::scroll;
    const MapView& map = build.scene.map;
    return (map.width == kScreenColumns && map.height > kScreenRows) ||
           (build.ram(ram::kScrollFlags) & (kVertical | kLeft | kRight)) == kVertical;
}

/// A shaft or a castle room is a page one screen wide, with nothing beside it down to `bd_vertical_row`.
void open_page(Build& build) {
    const Scene& scene = build.scene;
    Frame& out = build.out;
    if (!build.tracker.castle && !(is_vertical(build) && scene.camera_x % kGameWidth == 0)) return;
    out.bd_vertical = true;
    // Rounds down to a whole page, which works only while `kGameWidth` is a power of two. With a
    // width of 256, a camera at 300 gives a page from 256 to 512.
    out.page_left = scene.camera_x & ~(kGameWidth - 1);
    out.page_right = out.page_left + kGameWidth;
    if (build.tracker.castle) return;
    for (int row = 0; row < scene.map.height; ++row) {
        // Tests the columns just outside the page on both sides. The first row with a known cell
        // in either ends the page; if there is none, `bd_vertical_row` stays `kNoLine`.
        if (scene.map.cell(out.page_left / 8 - 1, row) != kUnknownCell ||
            scene.map.cell(out.page_right / 8, row) != kUnknownCell) {
            out.bd_vertical_row = row;
            return;
        }
    }
}

void measure_step(Frame& out, const Frame& previous) {
    const int dx = out.cam_x - previous.cam_x;
    const int dy = out.cam_y - previous.cam_y;
    // Positions on two maps can't be compared, and a large leap is no scroll. In both cases the
    // step keeps the zero that `place_camera` wrote.
    if (previous.map != out.map || std::max(std::abs(dx), std::abs(dy)) > kLargestScrollStep) return;
    out.cam_dx = static_cast<float>(dx);
    out.cam_dy = static_cast<float>(dy);
}

int pan_sideways(const Build& build, BackdropCamera& camera) {
    const Scene& scene = build.scene;
    if (scene.level != camera.pan_level || !scene.following) {
        camera.pan_offset = 0;
        // Forgets the last scroll reading, so that the old `pan_last_x` is not taken for the start
        // of a jump.
        camera.pan_last_scroll = -1;
        camera.pan_level = scene.level;
    }
    if (!scene.following) return 0;
    const int scroll = scene.video.scroll_register(kGameHeight / 2);
    const int moved = scene.camera_x - camera.pan_last_x;
    const u64 map = build.tracker.map->serial;
    // A new map and a moved camera with an unchanged scroll register mean that only the
    // coordinates changed. If the camera goes from 100 to 612, the offset grows by 512 and the
    // result is still 100.
    if (scroll == camera.pan_last_scroll && std::abs(moved) > 7 && map != camera.pan_map) camera.pan_offset += moved;
    camera.pan_last_x = scene.camera_x;
    camera.pan_last_scroll = scroll;
    camera.pan_map = map;
    return scene.camera_x - camera.pan_offset;
}

int pan_upwards(const Build& build, BackdropCamera& camera) {
    const Scene& scene = build.scene;
    if (!scene.following) return 0;
    if (const u64 map = build.tracker.map->serial; map != camera.top_map) {
        const bool goes_on = camera.top_map != 0 && scene.level == camera.top_level && build.previous;
        // Chooses `top_y` so that the result equals the last picture's pan. With a pan of 24 and a
        // new `camera_y` of 200 it becomes 224, and 224 - 200 is 24 again. A new level starts from
        // zero.
        camera.top_y = scene.camera_y + (goes_on ? static_cast<int>(std::lround(build.previous->bd_cam_y)) : 0);
        camera.top_map = map;
        camera.top_level = scene.level;
    }
    return camera.top_y - scene.camera_y;
}

}  // namespace

void place_camera(Build& build) {
    const Scene& scene = build.scene;
    Frame& out = build.out;
    out.map = scene.following ? build.tracker.map : nullptr;
    out.cam_x = scene.camera_x;
    out.cam_y = scene.camera_y;
    if (kCamDebug.present()) base::trace("cam: %d %d locked %d\n", out.cam_x, out.cam_y, scene.following);

    out.cam_dx = out.cam_dy = 0;
    out.page_left = out.page_right = 0;
    out.bd_vertical = false;
    out.bd_vertical_row = kNoLine;
    out.level_left = 0;
    out.level_right = kGameWidth;
    if (!scene.following) return;
    open_page(build);
    if (build.previous) measure_step(out, *build.previous);
    // The level's edges in screen pixels, cut to the wide view. With the camera at 40 and a map of
    // 64 cells they lie at -40 and 472 before the cut.
    out.level_left = std::max(-scene.camera_x, kWideLeft);
    out.level_right = std::min(scene.map.width * 8 - scene.camera_x, kWideRight);
}

void move_backdrop(Build& build, BackdropCamera& camera) {
    const Scene& scene = build.scene;
    Frame& out = build.out;
    out.bd_cam_x = static_cast<float>(pan_sideways(build, camera));
    out.bd_cam_y = static_cast<float>(pan_upwards(build, camera));
    out.title_pan = 0;
    // The overrides come after both pans were computed, so the remembered state in `camera` stays
    // current. They replace only the sideways position.
    if (kBackdropPan.present()) {
        out.bd_cam_x = static_cast<float>(build.number * kBackdropPan.real());
    } else if (scene.art && scene.title && scene.dominant_colour() == kPaleYellow) {
        out.title_pan = kPanFrom.real() + build.number;
        out.bd_cam_x = static_cast<float>(out.title_pan);
    }
}

}  // namespace render
