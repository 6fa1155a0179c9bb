// What the builder needs for a picture besides the machine.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/types.h"
#include "render/art_keys.h"
#include "render/frame.h"
#include "render/title/pictures.h"
#include "text/endtext.h"
#include "text/msgtext.h"

namespace render {

inline constexpr int kOverrideTileBytes = 64;
inline constexpr int kFoodTileBytes = 96;

/// Whatever it points to must outlive the builds that read it, except `tile_overrides` and `food_tiles`, which the
/// worker copies, and the two text layers, which the worker reads only through copies made when the job is handed over.
struct BuildInputs {
    // The player's settings.
    bool widescreen = true;
    bool narrow_follow = true;     ///< the level map is used even when `widescreen` is off
    const ArtPack* art = nullptr;  ///< null: the game's own art
    bool fx3d = false;
    bool shake = true;
    bool seed_hud = false;
    bool hud = true;
    int time_override = 0;  ///< a colour grade from 0 to 3

    /// The part of the canvas to paint, in game x. See `set_view_width`.
    int view_left = kWideLeft;
    int view_right = kWideRight;

    const ArtKeys* keys = &default_art_keys();  ///< those of the installed ROM

    // The title menu.
    int title_cursor = -1;                     ///< the highlighted item, 0 to 4; -1 while the menu is closed
    std::array<std::string, 8> title_labels;   ///< an empty one stands for the English label
    std::array<const u32*, 8> title_icons{};   ///< 16 × 16 words of 0xRRGGBBAA, or null
    const TitlePictures* icon_pack = nullptr;  ///< null: the game's own title pictures stay

    // The live layers of translated text over the game's message window and its ending; null for none. A build reads
    // them through `msgtext::render_state` and `endtext::placements`, which give the thread's snapshots instead when
    // it has them.
    const msgtext::State* messages = nullptr;
    const endtext::State* ending = nullptr;

    // The food.
    int food_top_x = 4;              ///< of its top tile; the other two are at 2 and 10
    const u8* food_tiles = nullptr;  ///< three planar tiles; null: the ROM's own

    // A randomizer run.
    int run_stage = -1;  ///< from 0; -1 outside a run
    bool run_final = false;
    u32 run_seed = 0;
    int run_length = 12;
    int dive_across = 3;  ///< the last screen column of the stage's dive or boat stretch
    std::string map_run_label;
    std::string final_label;

    // The camera's and the hero's x as 8.8 pixels, taken before the machine ran the frame: the words that the frame's
    // picture shows. With them the video chip's frame number then, which is that of the picture before.
    std::array<u16, 2> sub_words{};
    u32 sub_number = 0;
    bool sub_valid = false;

    // An arena round.
    bool arena = false;
    int arena_view_x = 0, arena_view_y = 0;
    std::vector<std::string> arena_lines;
    std::vector<Sprite> arena_sprites;                    ///< shown in place of the game's
    std::array<const u8*, kAtlasCells> tile_overrides{};  ///< per sprite pattern, 8 × 8 shade codes, or null
    std::array<int, 2> arena_pair{3, 6};                  ///< the sprite palette entries that those codes start from
    std::array<u64, kAtlasCells> arena_flash_masks{};     ///< per pattern, bit column + 8 × row for a flashing pixel
    std::array<u8, kAtlasCells> arena_flash_values{};     ///< per pattern, the colour index that flashes; 0 for none
};

/// Painted beyond each edge of what the player sees.
inline constexpr int kViewMargin = 24;

/// Narrows the view to a picture `width` pixels wide and its margins. A width of 0 changes nothing.
inline void set_view_width(BuildInputs& inputs, int width) {
    if (width <= 0) return;
    inputs.view_left = (kGameWidth - width) / 2 - kViewMargin;
    inputs.view_right = inputs.view_left + width + 2 * kViewMargin;
}

}  // namespace render
