#pragma once

#include "gfx/renderer.h"

namespace gfx {

/// Adds a picture's texts, with their boxes, to the overlay. They are scaled with the view of the renderer's `layout`
/// and kept inside it. Its `target` must be set.
void add_labels(Renderer& r, std::span<const render::TextItem> labels);

}  // namespace gfx
