// The fade that covers a pause, the crown's close-up and a change of screens.
#pragma once

#include <memory>

#include "render/build.h"

namespace render {

struct FadeState {
    float eye_fade = 0;                 ///< 0 to 1
    bool eye_slow = false;              ///< it rose over a pause, and falls at half speed
    std::shared_ptr<const Frame> kept;  ///< the picture from before the pause
};

void fade_picture(Build& build, FadeState& state);

}  // namespace render
