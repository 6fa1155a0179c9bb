#pragma once

#include <array>
#include <span>
#include <vector>

#include "base/types.h"

namespace tss {
struct Machine;
}

namespace ui {

enum class MenuSound { Slide, Select, Back, Change };

/// Four of the game's own effects as 48 kHz stereo pairs, by `MenuSound`.
struct MenuSounds {
    std::array<std::vector<s16>, 4> samples;
};

/// Records them by running the game's sound routine on a copy of `live`, which stays as it is and is the current
/// machine afterwards. A sound stays empty when the image is too short or the routine does not return.
MenuSounds capture_menu_sounds(tss::Machine& live);

/// Empty for a number that is no sound.
std::span<const s16> menu_sound(const MenuSounds& sounds, MenuSound sound);

/// Cuts a recording 10 ms after its last audible step and fades its last 5 ms out.
void trim_recording(std::vector<s16>& samples);

}  // namespace ui
