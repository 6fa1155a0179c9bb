// A wall carved with the figures of the stone tablet's close-up.
#pragma once

#include "packgen/scenery/pictures.h"

namespace packgen {

/// 256 × 224: up to six figures of the tablet in a staggered grid, in dark blues with a light rim on their lower right.
/// False, and `out` untouched, when there is no tablet picture or no figure in it.
bool paint_tablet_wall(const SceneryContext& context, Image& out);

}  // namespace packgen
