// A row of pieces side by side with random gaps, which repeats around the screen.
#pragma once

#include <vector>

#include "packgen/records.h"

namespace packgen {

/// width × height, clear but for the pieces (at least one, none taller than the strip), which stand on the bottom row;
/// what runs over the right edge goes on at the left. Gaps are drawn from gap_min to gap_max, both included; below 0
/// the pieces overlap. With `sink`, each piece loses up to that share of its lowest rows. Where the strip meets itself
/// again the gap is at least gap_min. At most `width` pieces are placed, so that pieces of a pixel or two with
/// overlapping gaps still end.
Image make_strip(const std::vector<Image>& pieces, int width, int height, u64 seed, int gap_min, int gap_max,
                 double sink);

}  // namespace packgen
