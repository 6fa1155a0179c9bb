// The fade through black that covers a pause, the crown's close-up and a change of screens.
#pragma once

#include <memory>

#include "render/build.h"

namespace render {

struct FadeState {
    float eye_fade = 0;                 ///< 0 clear, 1 black
    bool eye_on = false;                ///< a change of screens is being covered
    bool eye_slow = false;              ///< it rose over a pause, and falls at half speed
    bool pause_shown = false;           ///< the fade into the present pause is over
    std::shared_ptr<const Frame> kept;  ///< the picture from before the pause
};

void fade_picture(Build& build, FadeState& state);

}  // namespace render
