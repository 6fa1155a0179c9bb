// The picture renderer: built frames in, window target out. Main thread only.
//
// One refresh is `draw_scene` (or `begin_refresh`, to show no picture), then calls to `overlay`, then `draw_window`.
#pragma once

#include "gfx/device.h"
#include "gfx/overlay.h"
#include "gfx/picture.h"
#include "gfx/presets.h"
#include "gfx/scene/layout.h"
#include "gfx/scene/sprites.h"
#include "gfx/scenery.h"
#include "gfx/upload.h"

namespace gfx {

/// Everything that a drawn scene depends on, so that a refresh which repeats the last can show the same target again.
struct SceneKey {
    u64 picture_serial;
    bool widescreen;
    int picture_width, eye_width, height;
    float phase;
    int fx;
    float strength;
    bool subpixel;

    bool operator==(const SceneKey&) const = default;
};

/// Shader time is a float, so it is counted from a recent frame to keep its fractions exact.
struct BackdropClock {
    u32 time_base = 0;
    s64 last_frame = 0;

    /// Frames since the base. Moving the base makes weather jump, so that waits until none shows or the game jumps.
    u32 advance(u32 frame, bool weather_shows);
};

struct Renderer {
    /// Makes the fixed resources and loads the first preset. Call `release` after a failure too.
    bool init(Device& on, std::string& error);
    /// Frees every GPU object and forgets the picture; `init` may follow.
    void release();

    /// Keeps what the scene needs of a built picture, and uploads what changed. `screen` is the console's own 256 x 192
    /// picture as 0xRRGGBB, or null. Neither is used after the call.
    void take_frame(const render::Frame& frame, const u32* screen);

    /// Starts a refresh that shows only the overlay, on black. `window_target` may be null.
    void begin_refresh(Texture* window_target, int refresh_count);
    /// Starts a refresh that shows the last picture, places that in `layout` and adds its labels to the overlay.
    void draw_scene(Texture* window_target, const SceneView& view, int refresh_count);
    /// Draws the scene through the preset, and the overlay over it.
    void draw_window();

    /// Chooses an entry of `preset_table` and resets its parameters; any other number means the first. A failure
    /// changes nothing.
    bool load_preset(int number, std::string& error);

    OverlayBatch overlay;
    SceneLayout
        layout;  ///< of the last scene drawn; `layout.view_x` and the like are the picture's place in the window
    int preset_index = 0;
    std::vector<PresetParam> preset_params;  ///< their values may be changed in place
    bool have_picture = false;
    Picture last;
    Texture* scene_out = nullptr;  ///< this refresh's scene, before the preset; null when there is none

    // The rest belongs to the passes.

    Device* device = nullptr;
    Texture* target = nullptr;  ///< of the refresh under way
    int frame_count = 0;

    MirroredTexture canvas, canvas_hi, atlas, atlas_hi;
    Texture* screen_tex = nullptr;
    std::vector<u32> pending_screen;  ///< uploaded only when a pass samples it; empty once it is
    Texture* font_tex = nullptr;
    int font_generation = 0;
    SceneryCache scenery_cache;

    Texture* target_a = nullptr;         ///< the scene, both eyes side by side in stereo
    Texture* target_b = nullptr;         ///< its sprites
    Texture* raw_sprites_tex = nullptr;  ///< the sprites at 1:1, for their repaint
    Texture* sky_tex = nullptr;          ///< each canvas pixel's distance to the sky
    Texture* held_tex = nullptr;         ///< what a dissolve starts from
    Texture* black_tex = nullptr;

    Buffer* quad_buf = nullptr;
    Buffer* preset_quad_buf = nullptr;
    Buffer* sprite_buf = nullptr;
    Buffer* fx_sprite_buf = nullptr;
    Buffer* overlay_buf = nullptr;
    std::vector<SpriteVertex> sprite_vertices;  ///< kept for its memory

    Pipeline* composite_pipe = nullptr;
    Pipeline* composite_old_pipe = nullptr;  ///< only under its switch
    Pipeline* copy_pipe = nullptr;
    Pipeline* skydist_pipe = nullptr;
    Pipeline* sprite_pipe = nullptr;
    Pipeline* text_pipe = nullptr;
    std::vector<Pipeline*> presets;  ///< made when first loaded

    u64 picture_serial = 0;
    bool sky_dirty = true;              ///< `sky_tex` is of an earlier picture
    bool sprite_fx_dirty = true;        ///< and so is `raw_sprites_tex`
    std::optional<SceneKey> scene_key;  ///< of the scene that `target_a` holds untouched
    BackdropClock clock;

    /// Makes `texture` a colour target of that size, unless it is one. False leaves it null.
    bool fit_target(Texture*& texture, int width, int height, bool linear = false);
    bool make_targets(int a_width, int a_height, int b_width, int b_height);
    /// `screen_tex`, with any pending picture in it. Not inside a pass.
    Texture* upload_screen();
    void upload_font();
};

}  // namespace gfx
