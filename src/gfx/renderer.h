// The picture renderer: built frames in, window target out. Main thread only.
//
// One refresh is `draw_scene` (or `begin_refresh`, to show no picture), then calls to `fill_rect` and `draw_text`,
// then `draw_window`.
#pragma once

#include <array>
#include <span>

#include "gfx/device.h"
#include "gfx/overlay.h"
#include "gfx/picture.h"
#include "gfx/presets.h"
#include "gfx/scene/layout.h"
#include "gfx/scene/sprites.h"
#include "gfx/scenery.h"

namespace gfx {

/// Everything that a drawn scene depends on, so that a refresh which repeats the last can show the same target again.
struct SceneKey {
    u64 picture_serial = 0;
    bool widescreen = false;
    int eyes = 0;
    int picture_width = 0, eye_width = 0, height = 0;
    float phase = 0;
    int fx = 0;
    float strength = 0;
    bool subpixel = false;
    const Texture* target = nullptr;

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
    /// Draws the scene through the preset, and the overlay over it, into the window target and `record_target`.
    void draw_window();

    /// Chooses an entry of `preset_table` and resets its parameters; any other number means the first. A failure
    /// changes nothing.
    bool load_preset(int number, std::string& error);

    // The overlay: what is drawn over the scene in this refresh, in window pixels. Colours are 0xRRGGBBAA. The
    // target's size is handed to each call, but the batch does not depend on it.

    /// Appends the six corners in that colour.
    void push_quad(const std::array<QuadCorner, 6>& corners, u32 colour);
    void fill_rect(float target_width, float target_height, float x, float y, float w, float h, u32 colour);
    /// Uploads the glyph table anew first when it has changed.
    void draw_text(float target_width, float target_height, const TextRun& run);
    /// Makes the game's own letters the interface font: 8 bytes each for the characters 32 to 47, and 48 to 90.
    /// Nothing without a font texture. The build worker must be idle.
    void set_rom_font(std::span<const u8, 16 * 8> punctuation, std::span<const u8, 43 * 8> letters);

    std::vector<OverlayVertex> overlay;  ///< drawn in a single call
    /// While set, the drawing calls add nothing and only widen the measured extent, which the caller starts.
    bool measuring = false;
    float measured_top = 0;
    float measured_bottom = 0;

    SceneLayout
        layout;  ///< of the last scene drawn; `layout.view_x` and the like are the picture's place in the window
    int preset_index = 0;
    std::vector<PresetParam> preset_params;  ///< their values may be changed in place
    bool have_picture = false;
    Picture last;
    Texture* scene_out = nullptr;  ///< this refresh's scene, before the preset; null when there is none
    /// The caller's RGBA8 target of the window target's size, which the window pass draws into as well; null for none.
    Texture* record_target = nullptr;

    // The rest belongs to the passes.

    Device* device = nullptr;
    Texture* target = nullptr;  ///< of the refresh under way
    int frame_count = 0;

    Texture* canvas_tex = nullptr;
    Texture* atlas_tex = nullptr;
    Texture* screen_tex = nullptr;
    Texture* font_tex = nullptr;
    int font_generation = 0;  ///< of the glyph table in `font_tex`
    Texture* canvas_hi_tex = nullptr;
    Texture* atlas_hi_tex = nullptr;
    int art_scale = 1;  ///< 2 when the double-size textures hold the last picture

    // The scenery of the last picture, copied from its entry of `scenery_cache`.
    SceneryKey scenery_key;
    Texture* scenery_tex = nullptr;  ///< null for none
    int bd_count = 0;                ///< of layers
    LayerPlaces bd_layer{};
    LayerMovements bd_move{};
    LayerDriftRates bd_drift_rate{};
    std::vector<SceneryEntry> scenery_cache;  ///< at most `kCachedSceneries`
    u64 scenery_clock = 0;                    ///< counts the choices, to stamp the entries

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
    // Those of the window pass for `record_target`, made when first needed: the window's format may be another.
    Pipeline* record_text_pipe = nullptr;
    std::vector<Pipeline*> record_presets;
    bool record_refused = false;  ///< they could not be made; the window pass draws into the window alone

    u64 picture_serial = 0;
    bool sky_dirty = true;         ///< `sky_tex` is of an earlier picture
    bool sprite_fx_dirty = true;   ///< and so is `raw_sprites_tex`
    SceneKey scene_key;            ///< of the last scene drawn
    bool scene_key_valid = false;  ///< `target_a` still holds that scene untouched
    BackdropClock clock;

    /// Exactly what was last uploaded into each texture; of another size when that is not known.
    std::vector<u32> canvas_rows, canvas_hi_rows, atlas_rows, atlas_hi_rows;
    std::vector<u32> pending_screen;  ///< the console's picture, uploaded only when a pass samples it
    bool screen_pending = false;      ///< `pending_screen` is not in `screen_tex` yet
    float texture_width = 0;          ///< of the scene, in game pixels: both eyes in stereo

    /// Makes `texture` a colour target of that size, unless it is one. False leaves it null.
    bool fit_target(Texture*& texture, int width, int height, bool linear = false);
    bool make_targets(int a_width, int a_height, int b_width, int b_height);
    /// Those for `record_target`, of the current preset. False leaves `error` with the device's reason.
    bool make_record_pipelines(std::string& error);
    /// `screen_tex`, with any pending picture in it. Not inside a pass.
    Texture* upload_screen();
    /// Uploads one rectangle for each run of rows that differ from `rows`, as narrow as the changes allow, and keeps
    /// `rows` equal to the texture. `pixels` has the texture's size.
    void upload_rows(Texture* texture, std::span<const u32> pixels, int width, int height, std::vector<u32>& rows);
    void upload_whole(Texture* texture, std::span<const u32> pixels, int width, int height, std::vector<u32>& rows);
    /// Finds or builds the texture of the frame's backdrops. Costs one comparison while they stay the same.
    void select_scenery(const render::Frame& frame);
    void release_sceneries();
    /// Paints and uploads the letters' block, then rebuilds the glyph table around the letters and uploads it.
    /// Nothing without `font_tex`.
    void set_letters(const text::Letters& letters);
    /// The glyph table's part of the atlas; nothing without `font_tex` or glyphs.
    void upload_glyphs();
};

}  // namespace gfx
