/*
 * Draws a picture's sprites in up to two passes. The first makes a 1:1 picture of them at their
 * unshifted places, and runs only when that picture is out of date; the second draws them where
 * the moment puts them, into `target_b`, and can repaint from the first. Both fill the same
 * `sprite_vertices`, so each list must be drawn before the next is built.
 */
#include "base/bytes.h"
#include "base/file.h"
#include "gfx/scene/passes.h"
#include "gfx/switches.h"

namespace gfx {
namespace {

/// What the "sprite" program is told. As they stand, these draw the sprites unchanged over the whole canvas.
struct SpriteStyle {
    Texture* atlas;
    Vec4 view{render::kWideLeft, -render::kGameTop, render::kCanvasWidth, render::kCanvasHeight};
    float clip_x = -1e6f;
    int atlas_scale = 1;
    Texture* repaint_from = nullptr;  ///< the 1:1 picture, or null for no repaint
    u32 flash_colour = 0;
};

/// Clears `target` and draws the renderer's sprite vertices into it.
void draw_vertices(Renderer& r, Texture* target, Buffer* buffer, const SpriteStyle& style) {
    Device& device = *r.device;
    upload_vertices(device, buffer, r.sprite_vertices);
    // Opening the pass is what clears the target, so it comes before the test for an empty list: a
    // picture without sprites must still remove the previous one's.
    Pass pass(device, target, kTransparent);
    if (r.sprite_vertices.empty()) return;

    const auto [red, green, blue] = shader_colour(style.flash_colour);
    device.bind_pipeline(r.sprite_pipe);
    device.set("uView", style.view);
    device.set("uClipX", style.clip_x);
    device.set("uAtlasScale", float(style.atlas_scale));
    device.set("uSpriteFx", shader_flag(style.repaint_from != nullptr));
    // Colour 0 means no flash. The fourth value tells the shader so, since the three colour values
    // alone could not.
    device.set("uSteady", Vec4{red, green, blue, shader_flag(style.flash_colour != 0)});
    device.bind_texture("uAtlas", style.atlas);
    // With no repaint the atlas only fills the slot, and `uSpriteFx` is 0.
    device.bind_texture("uRaw", style.repaint_from ? style.repaint_from : r.atlas_tex);
    pass.draw(buffer, r.sprite_vertices.size());
}

/// The width and the height, then the pixels, all as 32-bit words.
void dump_texture(Device& device, Texture& texture, const std::string& path) {
    std::vector<u32> pixels;
    if (!device.read_texture(&texture, pixels)) return;
    Bytes file;
    base::Writer out(file);
    out.write<s32>(texture.width);
    out.write<s32>(texture.height);
    for (const u32 pixel : pixels) out.write<u32>(pixel);
    base::write_file(path, file);
}

}  // namespace

void draw_sprites(Renderer& r, const Moment& moment) {
    const Picture& picture = moment.picture;
    const bool repaints = picture.has_art && !kNoSpriteFx.present();
    // While repainting is off the dirty mark stays set, so the 1:1 picture is brought up to date
    // when repainting comes back.
    if (repaints && r.sprite_fx_dirty) {
        plain_sprite_vertices(picture, r.sprite_vertices);
        draw_vertices(r, r.raw_sprites_tex, r.fx_sprite_buf, {r.atlas_tex});
        r.sprite_fx_dirty = false;
    }
    moving_sprite_vertices(moment, r.sprite_vertices);
    draw_vertices(r, r.target_b, r.sprite_buf,
                  {.atlas = r.art_scale == 2 ? r.atlas_hi_tex : r.atlas_tex,
                   .view = moment.view_rectangle(),
                   .clip_x = float(picture.sprite_clip_x),
                   .atlas_scale = r.art_scale,
                   .repaint_from = repaints ? r.raw_sprites_tex : nullptr,
                   .flash_colour = picture.flash_colour});
    if (!kDumpSprites.text().empty()) dump_texture(*r.device, *r.target_b, kDumpSprites.text());
}

}  // namespace gfx
