// The title screen: the game's own, with pictures, a backdrop and a label for the highlighted item of the menu.
#pragma once

#include <optional>

#include "render/build.h"

namespace render {

struct TitleState {
    static constexpr int kIdle = -1;

    int title_shown = 0;  ///< the item whose pictures are shown
    int title_previous = 0;
    int title_time = kIdle;             ///< frames since that changed
    int title_direction = 1;            ///< 1 when it changed to the next item, else -1
    bool title_no_label = true;         ///< no item is highlighted
    bool title_no_label_before = true;  ///< none was before the change
    std::optional<u32> title_frame;     ///< when `title_time` last advanced

    int caption_time = kIdle;  ///< frames since the game finished its own pictures
    std::optional<u32> caption_frame;

    bool changing() const { return title_time != kIdle; }
};

inline bool shows_title(const Build& build) { return build.scene.title && build.out.display_on; }

/// Follows the menu's cursor. It runs during scene analysis, before the backdrop is settled.
void update_title(const Build& build, TitleState& title);

void draw_title(Build& build, TitleState& title);

/// Whether this picture has others over the game's own title pictures.
bool draws_title_pictures(const Build& build, const TitleState& title);

// The parts of `draw_title`.
void draw_title_pictures(Build& build, const TitleState& title);
void draw_title_caption(Build& build, const TitleState& title);
void draw_title_menu(Build& build, const TitleState& title);

/// The old label has been wiped away and the new one revealed after this many frames.
inline constexpr int kLabelChangeFrames = 16;
/// The backdrops have crossed over after this many.
inline constexpr int kBackdropChangeFrames = 18;

/// The first items have light backgrounds, and the others dark ones.
constexpr bool is_dark_item(int item) { return item >= 3; }

/// The palette entry that the game cycles for its name, and that the menu's arrows share.
inline constexpr int kTitleAccentEntry = 2;

}  // namespace render
