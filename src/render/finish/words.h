// Translated text over the game's blanked windows, and the banner of a run's stage.
#pragma once

#include <string_view>
#include <vector>

#include "render/build.h"

namespace render {

/// The letters of the message that the game has reached so far.
void draw_message(Build& build);

/// The letters of the ending's lines on screen; `letters` is scratch, kept for its capacity.
void draw_ending(Build& build, std::vector<endtext::Placement>& letters);

/// White letters with their top left at (x, y) in game coordinates.
void draw_banner_text(Build& build, std::string_view text, int x, int y);

/// `banner_on` carries the banner from the map into the first pictures of the level, which still show the map.
void draw_stage_banner(Build& build, bool& banner_on);

}  // namespace render
