// One built picture: everything that the renderer needs to show a game frame on a wide screen.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/types.h"
#include "render/art_pack.h"
#include "render/overlay.h"
#include "render/sprite.h"

namespace render {

struct LevelMap;

/// Game coordinates cover the console's own picture. Game pixel (x, y) is canvas pixel (x + kGameLeft, y + kGameTop).
inline constexpr int kGameWidth = 256;
inline constexpr int kGameHeight = 192;
inline constexpr int kCanvasWidth = 688;
inline constexpr int kCanvasHeight = 224;
inline constexpr int kGameLeft = (kCanvasWidth - kGameWidth) / 2;
inline constexpr int kGameTop = (kCanvasHeight - kGameHeight) / 2;

/// The edges of the canvas in game x; the right one is exclusive.
inline constexpr int kWideLeft = -kGameLeft;
inline constexpr int kWideRight = kCanvasWidth - kGameLeft;

/// The atlas is a square of 16 × 16 cells of 8 × 8 pixels, one for each sprite pattern, row by row.
inline constexpr int kAtlasSize = 128;
inline constexpr int kAtlasCells = 256;

/// Where a row of a cell begins in the atlas.
constexpr int atlas_index(int cell, int row) { return (cell / 16 * 8 + row) * kAtlasSize + cell % 16 * 8; }

/// The canvas row of a sprite's top, or the nearest one.
constexpr int canvas_row(const Sprite& sprite) { return std::clamp(sprite.y + kGameTop, 0, kCanvasHeight - 1); }

/// Stands for an absent line or level y. Any real one is smaller.
inline constexpr int kNoLine = 0x100000;
inline constexpr int kNoSpriteClip = -10000;

/// A glow. All zeros is off.
struct Light {
    float x = 0, y = 0;           ///< its centre, in game coordinates
    float width = 0, height = 0;  ///< its radii
    std::array<float, 4> step{};  ///< level steps for red, green and blue, then the strength from 0 to 4
    float tile = 0;               ///< the share of the light that falls on tiles rather than on the backdrop
};

/// A text over the picture. The builder makes none.
struct TextItem {
    // Bits of `style`.
    static constexpr u16 kCentred = 1;  ///< `x` is its centre, not its left edge
    static constexpr u16 kBoxed = 2;
    static constexpr u32 kNoGroup = 0xFFFFFFFF;

    float x = 0;  ///< a fraction of the view's width
    float y = 0;  ///< a game line
    float scale = 1;
    u32 colour = 0xFFFFFFFF;  ///< 0xRRGGBBAA, like `box_colour`
    std::string text;
    u16 style = 0;
    std::string upper_text;
    u32 box_colour = 0;
    u32 group = kNoGroup;    ///< those of one group stand in a centred row, whatever their `x`
    std::string lower_text;  ///< not drawn: it only widens the box
    float small_scale = 1;   ///< of the upper and lower texts
};

/// Large: make it once, on the heap. Two of them alternate, so a build must write every field on every path.
struct Frame {
    /// Row by row: 0xRRGGBB under the flags of canvas.h.
    std::array<u32, kCanvasWidth * kCanvasHeight> canvas{};
    /// 0 is clear; else 0xRRGGBB under an alpha of 0xFF, or of 0xFE for a pixel drawn in `flash_colour`.
    std::array<u32, kAtlasSize * kAtlasSize> atlas{};
    int scale = 1;               ///< of the art: 1 or 2
    int view_x = 0, view_y = 0;  ///< the arena's camera, or the screen shake
    std::vector<TextItem> texts;
    Overlay overlay;

    // These point into the art pack or into the builder. A backdrop's content never changes under one address while
    // `backdrop_serial` stays; a pack loaded anew in place may reuse the addresses of the old one's backdrops.
    const ArtPack::Backdrop* backdrop = nullptr;
    const ArtPack::Backdrop* backdrop_b = nullptr;  ///< first of a pair: the sky, or the lower colour's
    const ArtPack::Backdrop* backdrop_c = nullptr;  ///< second of a pair: the water, or the other colour's
    bool backdrop_lit = false;                      ///< the pair is two colours, not sky over water
    u64 backdrop_serial = 0;                        ///< the `serial` of the art pack in use; 0 for none
    float backdrop_fade = 0;                        ///< the share of backdrop pixels that show the second colour

    std::array<float, 4> tint{};    ///< where a crossfade starts; the settled tint when none runs
    std::array<float, 4> tint_b{};  ///< where it goes
    float tint_mix = 0;
    std::array<float, 3> grade_mul{1, 1, 1};
    std::array<float, 3> grade_add{};
    std::array<Light, 2> lights{};
    float vignette = 0;

    float bd_cam_x = 0, bd_cam_y = 0;  ///< the backdrop's camera
    double title_pan = 0;
    bool bd_vertical = false;       ///< a page one screen wide is open, from `page_left` to `page_right`
    int bd_vertical_row = kNoLine;  ///< the map row where the walls beside that page end
    bool has_art = false;
    u32 flash_colour = 0;         ///< 0xFFRRGGBB, or 0 for none
    int bolt_x = -1;              ///< the backdrop layer that holds the lightning bolt, or -1
    std::array<float, 3> bolt{};  ///< its column in that layer less 1, its row below the cloud, its length
    int water_y = kNoLine;        ///< a game line

    std::vector<u32> canvas_hi;  ///< the canvas at twice the size; empty at scale 1
    std::vector<u32> atlas_hi;   ///< the atlas likewise
    std::vector<Sprite> sprites;

    std::array<float, kCanvasHeight> line_dx{};  ///< how far each canvas row moved since the previous picture
    float scroll_dy = 0;
    u32 clear_colour = 0xFF000000;
    bool special_backdrop = false;  ///< the level has a backdrop of its own, which turns the sky effect off
    int level_left = 0;             ///< the edges of the followed map in game x, held to the canvas
    int level_right = kGameWidth;
    int sprite_clip_x = kNoSpriteClip;
    bool display_on = true;
    float eye = 0;  ///< how far the picture has faded to black
    std::array<u8, kGameHeight> line_scroll{};
    u8 vscroll = 0;

    std::shared_ptr<const LevelMap> map;  ///< null when no level is followed
    int cam_x = 0, cam_y = 0;             ///< in level pixels
    float cam_dx = 0, cam_dy = 0;

    // Shifts of less than a pixel, for what moves with the level and for what moves with the hero.
    float cam_sub_x = 0, cam_sub_dx = 0;
    float player_sub_x = 0, player_sub_dx = 0;
    float cam_sub_base = 0, player_sub_base = 0;     ///< what the game's fractions are measured from
    std::array<u16, 2> sub_words{};                  ///< the camera's and the hero's x, as 8.8 pixels
    int sprite_tile_limit = 0;                       ///< atlas cells below this one are the hero's
    bool slot_kind3 = false;                         ///< the motorbike is among the game's objects
    bool cam_sub_on = false, player_sub_on = false;  ///< the base carries over to the next picture

    int page_left = 0, page_right = 0;  ///< in level pixels
    std::array<u8, 0x4000> vram{};      ///< what the picture was made from
    std::array<u8, 32> cram{};
    u32 backdrop_rgb = 0;  ///< the dominant background colour
    u32 number = 0;        ///< the machine's frame number
    bool valid = false;    ///< it holds a whole picture, and may serve as the previous one of the next build
};

}  // namespace render
