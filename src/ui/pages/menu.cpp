/*
 * Applies input to a list page, names the sound that goes with it and finds the row under a point.
 * Input acts through the selected row's functions, while tabs and selection wrap around. A caller
 * asks for the sound first, because applying the input may move the selection or change the row.
 */
#include "ui/pages/menu.h"

#include <algorithm>

#include "base/numbers.h"

namespace {

// Wraps both ways: of 5 entries, -1 from 0 gives 4. An empty list is left alone, as there is no
// remainder by 0.
template <class List>
void step_around(int& index, int step, const List& list) {
    if (!list.empty()) index = base::floor_mod(index + step, static_cast<int>(list.size()));
}

using ui::MenuInput;
using ui::MenuSound;

}  // namespace

void Menu::input(MenuInput code) {
    if (items.empty()) return;
    idle_frames = 0;
    const ui::MenuItem& row = items[selected];
    switch (code) {
        case MenuInput::Up: step_around(selected, -1, items); break;
        case MenuInput::Down: step_around(selected, +1, items); break;
        case MenuInput::Left:
        case MenuInput::Right:
            if (row.change) row.change(code == MenuInput::Left ? -1 : +1);
            break;
        case MenuInput::Choose:
            // A row with only a value steps forward when chosen.
            if (row.choose) {
                row.choose();
            } else if (row.change) {
                row.change(+1);
            }
            break;
        case MenuInput::Back: open = false; break;
        case MenuInput::PreviousTab: step_around(tab, -1, tabs); break;
        case MenuInput::NextTab: step_around(tab, +1, tabs); break;
    }
}

std::optional<MenuSound> Menu::sound_for(MenuInput code) const {
    if (code == MenuInput::Back) return MenuSound::Back;
    if (items.empty()) return std::nullopt;
    const ui::MenuItem& row = items[selected];
    if (code == MenuInput::Choose) return row.choose ? MenuSound::Select : MenuSound::Change;
    if ((code == MenuInput::Left || code == MenuInput::Right) && row.change) return MenuSound::Change;
    if ((code == MenuInput::PreviousTab || code == MenuInput::NextTab) && !tabs.empty()) return MenuSound::Change;
    // Moving the selection gives no sound here.
    return std::nullopt;
}

int Menu::hit_test(float x, float y) const {
    // The rectangles date from the last draw and the items may have changed since, so only indices
    // valid in both count.
    for (std::size_t row = 0; row < std::min(rects.size(), items.size()); ++row)
        if (rects[row].contains(x, y)) return static_cast<int>(row);
    return -1;
}
