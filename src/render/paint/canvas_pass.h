// Paints the background of the whole canvas: decides where each run of pixels comes from and hands it to the painter.
#pragma once

#include "render/paint/painter.h"
#include "render/scene/cell_store.h"

namespace render {

void paint_canvas(Build& build, const CellStore& cells, PaintCaches& caches, PutCache& cache);

}  // namespace render
