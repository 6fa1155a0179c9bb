#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gfx/programs.h"

namespace gfx {

/// An adjustable value of a preset. `name` is also its uniform's.
struct PresetParam {
    std::string name;
    std::string label;
    float value = 0;
    float initial = 0;
    float min = 0;
    float max = 1;
    float step = 0.1f;
};

/// Reads the lines `#pragma parameter NAME "Label" initial min max [step]`, and skips any that has less.
std::vector<PresetParam> parse_preset_params(std::string_view text);

}  // namespace gfx
