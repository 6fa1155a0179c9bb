#pragma once

#include "gfx/overlay.h"
#include "gfx/scene/layout.h"
#include "render/frame.h"

namespace gfx {

/// Adds a picture's texts, with their boxes, to the overlay. They are scaled with the view and kept inside it.
void add_labels(OverlayBatch& overlay, std::span<const render::TextItem> labels, const SceneLayout& layout);

}  // namespace gfx
