// Trying every place of an area in turn.
#pragma once

#include <cstdlib>

#include "render/track/screen.h"

namespace render {

/// Map places from `first` to `last`, both included.
struct Area {
    MapPlace first, last;

    template <class Visit>
    void for_each(Visit visit) const {
        for (int row = first.row; row <= last.row; ++row) {
            for (int column = first.column; column <= last.column; ++column) visit(MapPlace{column, row});
        }
    }
};

constexpr Area area_around(MapPlace centre, int columns, int rows) {
    return {{centre.column - columns, centre.row - rows}, {centre.column + columns, centre.row + rows}};
}

/// Every place at which the screen's grid lies wholly inside the map.
inline Area whole_map(const LevelMap& map) {
    return {{-1, -1}, {map.width - 1 - Screen::kColumns, map.height - 1 - Screen::kRows}};
}

inline int distance(MapPlace a, MapPlace b) { return std::abs(a.column - b.column) + std::abs(a.row - b.row); }

/// The place with the best score. Of two whose scores are within `tie`, the later wins if `prefer(later, earlier)`.
template <class Prefer>
Match best_in(const Screen& screen, const LevelMap& map, Area area, Prefer prefer, float tie = kScoreTie) {
    Match best;
    area.for_each([&](MapPlace place) {
        const float score = screen.score_at(map, place, Screen::Sampling::Every, best.score - tie);
        if (score <= 0 || score < best.score - tie) return;
        if (best.score == 0 || score > best.score + tie || prefer(place, best.place)) best = {place, score};
    });
    return best;
}

inline auto nearer_to(MapPlace target) {
    return [target](MapPlace a, MapPlace b) { return distance(a, target) < distance(b, target); };
}

}  // namespace render
