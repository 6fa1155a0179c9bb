// While the game changes screens it blanks or half draws its picture for a few frames. The side areas would flash, so
// an earlier picture is shown instead.
#pragma once

#include "render/build.h"
#include "render/scene/screen.h"

namespace render {

struct HoldState {
    int solid_count = 0;   ///< of the last picture that was counted
    int hold_frames = 0;   ///< how long the hold has lasted
    bool holding = false;  ///< the previous picture may be held

    int shop_frames = 0;     ///< pictures of play with the display on
    int shop_start = 0;      ///< frames hidden at the start of this level
    bool shop_seen = false;  ///< a map has been followed since it started

    bool fill_seen = false;  ///< the previous picture was one flat colour
    bool fill_copied = false;
};

/// Decides on a hold and carries it out. Sets `build.holds`.
void hold_picture(Build& build, HoldState& state, SceneCounters& counters);

/// Shows the previous picture's background and scenery again, standing still. There is one, at the same scale.
void copy_previous(Build& build);

/// Takes the scenery from behind a shop or a level's last screen that is nearly empty.
void clear_lonely_backdrop(Build& build);

inline bool can_copy_previous(const Build& build) { return build.previous && build.previous->scale == build.out.scale; }

/// Makes a picture stand still.
void stop_motion(Frame& frame);

}  // namespace render
