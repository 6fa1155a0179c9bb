// The eye that closes over a pause, the crown's close-up and a change of screens.
#pragma once

#include <memory>

#include "render/build.h"

namespace render {

struct FadeState {
    float eye_fade = 0;                 ///< 0 open, 1 closed
    bool eye_slow = false;              ///< it closed over a pause, and opens at half speed
    std::shared_ptr<const Frame> kept;  ///< the picture from before the pause
};

void fade_picture(Build& build, FadeState& state);

}  // namespace render
