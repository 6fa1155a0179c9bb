#pragma once

#include "core/vdp.h"

namespace tss {

/// Raises the sprite flags of a visible line and, if asked, draws it into the picture.
void scan_line(Vdp& vdp, int line, bool draw);

}  // namespace tss
