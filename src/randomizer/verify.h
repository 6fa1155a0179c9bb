// Reads a built stage back out of the ROM image and checks that it can be played to its end. It never gates a build:
// it is for sweeps over many seeds.
#pragma once

#include <string>

#include "randomizer/stage_info.h"

namespace stagegen {

struct StageCheck {
    bool ok = true;
    bool tight = false;     ///< A craft one cell tall gets to the end, but one two cells tall does not.
    bool warned = false;    ///< The end was got to, but there is a trap or an impassable step on the way.
    std::string kind_name;  ///< "land", "leftward", "water", "boat", "flown", "shaft", "castle" or "finale".
    std::string problems;

    // These do not fail the stage. The lists name the first four.
    int inside_count = 0;  ///< Objects inside the scenery.
    std::string inside_list;
    int walker_count = 0;
    int stuck_count = 0;
    int sunk_count = 0;
    std::string walker_list;
    int end_count = 0;  ///< End objects beyond the one that ends the stage.
    std::string end_list;
};

/// Of `info` it reads only the slot, the castle and water levels and the boat's screens.
StageCheck verify_stage(ByteSpan rom, const StageInfo& info);

}  // namespace stagegen
