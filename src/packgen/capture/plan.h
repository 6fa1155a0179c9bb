// The runs of the game that show it each of its levels, a shop, the item screen and the close-up of the tablet.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"

namespace packgen {

/// Pad bits held over the frames start ≤ f < start + length.
struct PadSpan {
    int start = 0, length = 0;
    u8 pads = 0;
    u8 pause = 0;  ///< the console's pause button
};

/// A RAM byte written over the frames start ≤ f < start + length.
struct Poke {
    int start = 0, length = 0;
    u16 address = 0;
    u8 value = 0;
};

struct LevelRun {
    std::string name;  ///< "l1" to "l17", "shop", "tablet", "items"
    int level = 0;     ///< chosen when the level starts; 0 for none
    int frames = 0;
    std::vector<int> captures;  ///< frames after which the background is captured
    std::vector<PadSpan> inputs;
    std::vector<Poke> pokes;
    bool map = false;  ///< the decoded level map is captured at the end

    bool covers(int frame, int start, int length) const { return frame >= start && frame < start + length; }
};

/// The same twenty runs for every image, in the order they are made.
std::vector<LevelRun> plan_runs();

/// Frames over all runs.
int planned_frames(const std::vector<LevelRun>& plan);

}  // namespace packgen
