// What kind of screen the game shows, and which colour is its background.
#pragma once

#include "render/build.h"

namespace render {

/// Counts of game frames. A new builder starts as if play had long been running.
struct SceneCounters {
    int title_lit = 0;          ///< the title's display has been on
    int since_title = 99;       ///< since the title was left
    int level_frames = 1000;    ///< since a text box or an interlude
    int interlude_frames = 10;  ///< the interlude has run
    bool shop_mode = false;     ///< a text box now would be the shop's
    int kept_colour = -1;       ///< the background colour of play, which a text box must not displace
    int kept_colour_level = -1;
};

inline constexpr int kInterludeSettled = 10;

/// The game's state, the art's scale and the planes that go with it, and the tiles that are known by sight.
void begin_scene(Build& build);

/// Whether the display is on, and whether the picture is hidden all the same.
void check_display(Build& build, SceneCounters& counters);

/// Samples the background and chooses `dominant`.
void count_colours(Build& build);

/// Advances the counters and recognises the shop and the rooms, each of which may choose another `dominant`.
void follow_play_mode(Build& build, SceneCounters& counters);

/// Writes the frame's colours, scroll values and copies of the video memory.
void describe_picture(Build& build);

/// How many of every seventh pixel of the console's own picture have the colour of the first; 0 when that is black.
int count_flat_samples(const Build& build);
inline constexpr int kFlatSamples = (kGameWidth * kGameHeight + 6) / 7;

}  // namespace render
