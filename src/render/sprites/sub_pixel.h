// The game keeps fractions of a pixel for its camera and its hero, and draws neither. These shifts put them back.
#pragma once

#include "render/build.h"

namespace render {

/// Sets the picture's `sub_words`, its shifts and each sprite's `second_shift`. It needs the sprites' motion, and
/// `sprite_tile_limit`.
void find_sub_pixel_shifts(Build& build);

}  // namespace render
