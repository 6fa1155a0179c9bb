// What the application asks of a refresh, and where and how large that makes the scene.
#pragma once

namespace gfx {

/// Values of `SceneView::fx`. Every one but the first has drop shadows.
enum SceneFx : int { kFxPlain, kFxShadows, kFxRedCyan, kFxSideBySide };

struct SceneView {
    bool widescreen = true;   ///< otherwise the console's own picture is shown
    float aspect = 4.0f / 3;  ///< up to 32:9
    float phase = 1;          ///< how far motion has come from the previous game frame to this one
    int fx = kFxPlain;
    float strength = 1;            ///< of shadows and stereo
    bool integer_scale = false;    ///< the picture's height is a multiple of its 192 lines
    int scale = 0;                 ///< of the scene; below 1 it follows the window
    float wipe = 1;                ///< below 1, the console's picture covers that share of the scene, from the left
    bool hold = false;             ///< keep this refresh's scene to dissolve from
    float dissolve = 1;            ///< below 1, how far the dissolve from the held picture has come
    bool clear_held = false;       ///< make the held picture black
    float iris = -1;               ///< 0 is closed and 1 wide open; below 0 there is none
    float iris_x = 0, iris_y = 0;  ///< in game coordinates
    bool subpixel = true;          ///< use the picture's shifts of less than a pixel
};

struct SceneLayout {
    int view_x = 0, view_y = 0, view_w = 0, view_h = 0;  ///< the picture's place in the window
    int picture_width = 0;                               ///< in game pixels; it is always 192 high
    int eyes = 1;                                        ///< 2 side by side, each at half the horizontal scale
    int scene_scale = 1;
    int eye_width = 0;  ///< in scene pixels, as is `height`
    int height = 0;

    int width() const { return eyes * eye_width; }
    /// The game x of the picture's left edge. It ends in a half when the width is odd.
    float left() const;
};

/// 256 to 688 game pixels.
int picture_width(bool widescreen, float aspect);

/// The scene is drawn at a whole multiple of the picture's size, as close to the view's as a pixel budget allows.
SceneLayout lay_out_scene(int window_width, int window_height, const SceneView& view, int art_scale);

}  // namespace gfx
