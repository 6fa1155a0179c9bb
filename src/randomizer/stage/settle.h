// What the settling of objects and the checks after it agree on.
#pragma once

#include "randomizer/stage/draft.h"

namespace stagegen {

/// The column under an object's other foot. The `old_rule` took whichever neighbour its x leans to.
constexpr int second_foot(int screen, const ObjectEntry& entry, bool old_rule) {
    return old_rule ? left_column(screen, entry) + (entry.x & 8 ? 1 : -1) : right_column(screen, entry);
}

/// Whether something under one of its feet holds the object up. Those that cling to hanging pieces need no solid block.
bool has_footing(const Draft& draft, int screen, const ObjectEntry& entry, int other_foot);

/// The cells of an object's body in one or two columns.
constexpr Area body_area(int y, int left, int right) {
    return spanning(y / kBlockPixels, (y + kBlockPixels - 1) / kBlockPixels, left, right);
}

/// Whether the column is open at the bottom and shows no water or lava there.
bool is_hole(const Draft& draft, int x);

/// Counts a finding, and keeps the text of the first.
void note_first(Finding& finding, const std::string& text);

std::string name_cell(const Draft& draft, Cell cell);

}  // namespace stagegen
