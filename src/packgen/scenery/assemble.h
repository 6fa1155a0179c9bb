// The last step of every backdrop: clouds behind the open skies, haze, and no stray single pixels.
#pragma once

#include <map>
#include <vector>

#include "packgen/scenery/clouds.h"

namespace packgen {

/// The values of a backdrop besides its layers.
struct BackdropValues {
    int id = 0;       ///< the console colour that it stands in for
    int variant = 0;  ///< the level, or 0 for any
    Colour haze;      ///< fractions of 1
    double haze_amount = 0, fifth = 0;
    int b_int = 0;
    double b_double = 0;
    Colour colour1, colour2;  ///< 0 to 255; snapped when stored
    int flag = 0;
    double group_c = 0;
};

/// What every backdrop is finished with.
struct SceneryHandover {
    const SceneryContext& context;
    const std::map<int, CloudColours>& cloud_colours;  ///< by variant; 0 for any other
    const std::map<int, Colour>& far_colours;          ///< by variant
    Colour default_far;
    std::vector<Backdrop>& out;
};

/// Appends the backdrop of `layers` (the sky first) to `handover.out`. The open skies of colour 0x30 up to level 31
/// that are not flagged get clouds between the sky and the rest. Every layer is hazed, unless its flags keep it
/// clear, and loses its lone pixels unless it is mostly made of them. A layer without a pixel is left out.
void add_backdrop(const SceneryHandover& handover, const BackdropValues& values, std::vector<Layer> layers);

}  // namespace packgen
