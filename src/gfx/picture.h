// What the scene pass needs of a built picture besides its pixels. It is a copy, because the builder takes its frame
// back while the renderer still shows it.
#pragma once

#include "gfx/device.h"
#include "render/frame.h"

namespace gfx {

/// A shift of less than a pixel, and how much it changed since the previous picture.
struct SubPixel {
    float offset = 0;
    float velocity = 0;
};

struct Weather {
    int kind = 0;  ///< 0 for none
    float density = 0;
    u32 colour_a = 0, colour_b = 0;
};

/// Members with a name of render::Frame mean what they mean there.
struct Picture {
    u32 number = 0;
    bool valid = false;
    int scale = 1;
    bool has_art = false;
    int view_x = 0, view_y = 0;
    std::vector<render::TextItem> texts;

    std::vector<render::Sprite> sprites;
    int sprite_clip_x = render::kNoSpriteClip;
    u32 flash_colour = 0;

    std::array<float, render::kCanvasHeight> line_dx{};
    float scroll_dy = 0;
    int cam_x = 0, cam_y = 0;
    float cam_dx = 0, cam_dy = 0;
    SubPixel camera_sub, player_sub;

    u32 clear_colour = 0;
    bool special_backdrop = false;
    float bd_cam_x = 0, bd_cam_y = 0;
    double title_pan = 0;
    bool bd_vertical = false;
    int bd_vertical_row = render::kNoLine;
    int bolt_x = -1;
    Vec3 bolt{};
    int water_y = render::kNoLine;
    Weather weather;

    float field = 1;  ///< brightness of the playfield against the scenery
    Vec4 tint{}, tint_b{};
    float tint_mix = 0;
    Vec3 grade_mul{1, 1, 1}, grade_add{};
    std::array<render::Light, 2> lights{};
    float vignette = 0;
    float fade = 0;  ///< towards black

    /// Allocates nothing once the lists have grown.
    void copy_from(const render::Frame& frame);

    /// Its colours are kept on the eight levels.
    bool sixteen_bit() const { return has_art && scale >= 1; }
};

/// 0xRRGGBB, whatever its top byte, as a shader takes it.
inline Vec3 shader_colour(u32 rgb) {
    const auto channel = [rgb](int shift) { return static_cast<float>(rgb >> shift & 0xFF) / 255; };
    return {channel(16), channel(8), channel(0)};
}

}  // namespace gfx
