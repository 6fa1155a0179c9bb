#pragma once

#include "render/build.h"

namespace render {

/// Carries the wave crests that the game draws on its water out into the side areas.
void extend_wave_tops(Build& build);

}  // namespace render
