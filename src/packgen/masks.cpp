/*
 * Answers questions about the surroundings of a pixel and splits a mask into connected pieces.
 * Both neighbourhood tests share one search that stops at the first pixel of the wanted kind, and
 * the labelling floods outwards from each pixel that a scan finds unlabelled.
 */
#include "packgen/masks.h"

#include <utility>

namespace packgen {
namespace {

bool found_around(const Mask& mask, int x, int y, int radius, bool wanted) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if ((mask.get(x + dx, y + dy) != 0) == wanted) return true;
        }
    }
    return false;
}

}  // namespace

Mask shift_mask(const Mask& mask, int dy, int dx, u8 fill) {
    return make_grid<u8>(mask.width, mask.height, [&](int x, int y) { return mask.get(x + dx, y + dy, fill); });
}

bool any_around(const Mask& mask, int x, int y, int radius) { return found_around(mask, x, y, radius, true); }
// Looks for one pixel that isn't in the set; those beyond the edges count as such, so the answer
// is false within `radius` of an edge.
bool all_around(const Mask& mask, int x, int y, int radius) { return !found_around(mask, x, y, radius, false); }

Components label_components(const Mask& mask, Connectivity connectivity) {
    using Point = std::pair<int, int>;
    // Sides come first, so that the first four entries alone are the steps of `Four`.
    static constexpr Point kSidesThenCorners[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const std::span steps(kSidesThenCorners, connectivity == Connectivity::Four ? 4 : 8);

    Components found{Grid<int>(mask.width, mask.height, Components::kNone), {}};
    std::vector<Point> members;
    const auto take = [&](int x, int y) {
        if (!mask.get(x, y) || found.labels.at(x, y) != Components::kNone) return;
        found.labels.at(x, y) = static_cast<int>(found.sizes.size());
        members.emplace_back(x, y);
    };
    mask.each([&](int seed_x, int seed_y) {
        take(seed_x, seed_y);
        if (members.empty()) return;
        // `members` is the queue as well as the result: it grows during the loop, so the point is
        // copied out before `take` can reallocate it.
        for (std::size_t next = 0; next < members.size(); ++next) {
            const auto [x, y] = members[next];
            for (const auto& [dx, dy] : steps) take(x + dx, y + dy);
        }
        // Pushed only after the flood, because `take` uses the number of sizes as the current
        // label.
        found.sizes.push_back(static_cast<int>(members.size()));
        members.clear();
    });
    return found;
}

}  // namespace packgen
