#pragma once

#include <vector>

namespace render {

/// Collects into `region` the 4-connected pixels around `seed`, as indexes into a picture stored row by row.
/// `join(index)` is asked for every neighbour of every pixel taken, and must refuse one that it has already accepted;
/// the caller has accepted the seed.
template <class Join>
void flood_fill(int seed, int width, int height, std::vector<int>& region, Join join) {
    region.assign(1, seed);
    for (std::size_t next = 0; next < region.size(); ++next) {
        const int at = region[next];
        const int x = at % width;
        if (x > 0 && join(at - 1)) region.push_back(at - 1);
        if (x < width - 1 && join(at + 1)) region.push_back(at + 1);
        if (at >= width && join(at - width)) region.push_back(at - width);
        if (at < width * (height - 1) && join(at + width)) region.push_back(at + width);
    }
}

}  // namespace render
