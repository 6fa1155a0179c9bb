// Touches that single screens get from an art pack, and the last steps on the canvas.
#pragma once

#include <vector>

#include "render/build.h"

namespace render {

/// The status bar of the item screen, which otherwise keeps the game's own look.
void redraw_status_bar(Build& build);

/// Dark lines along the bright faces of the money bags. `scratch` is reused from picture to picture.
void outline_bags(Build& build, std::vector<int>& scratch);

/// Each of the lake's two rooms shows the other through its door.
void open_lake_doors(Build& build);

/// Makes the scale-2 block of every pixel that has none yet.
void complete_hi_canvas(Build& build);

/// How far each row scrolled since the previous picture.
void measure_line_shifts(Build& build);

}  // namespace render
