#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/menu_sounds.h"
#include "ui/surface.h"

namespace ui {

enum class MenuInput { Up, Down, Left, Right, Choose, Back, PreviousTab, NextTab };

/// Ends the label of a row that opens another page; it is drawn as an arrow.
inline constexpr std::string_view kSubmenuMark = "  >";

/// One row of a page. Any of its functions may be empty.
struct MenuItem {
    std::string label;
    std::function<std::string()> value;  ///< asked several times a refresh, so it must change nothing
    std::function<void(int step)> change;
    std::function<void()> choose;
    std::function<const render::Icon*()> value_icon;
    int icon = kIconByLabel;
};

inline constexpr int kRowPitch = 14;

}  // namespace ui

/// A list page of the interface: the main menu, its option pages, the shader chooser, the art-pack question and the
/// message box.
struct Menu {
    bool open = false;
    bool show_icons = false;
    int selected = 0;
    std::vector<ui::MenuItem> items;
    std::string title;
    std::string footer;
    std::string body;      ///< lines above the rows, separated by '\n'
    float max_width = 0;   ///< of the body, in units; 0 leaves it to the window
    bool centred = false;  ///< the labels are centred
    std::vector<std::string> tabs;
    int tab = 0;
    bool compact = false;  ///< the rows may move closer together when that gains a scale

    int idle_frames = 0;            ///< draws since the last input
    int row_pitch = ui::kRowPitch;  ///< in units, as of the last draw
    std::vector<ui::Rect> rects;    ///< the rows on screen, as of the last draw

    /// A page without rows ignores every input, even `Back`.
    void input(ui::MenuInput code);

    /// The sound that `code` makes. Ask before applying it.
    std::optional<ui::MenuSound> sound_for(ui::MenuInput code) const;

    /// The row at a point of the window, or -1.
    int hit_test(float x, float y) const;

    /// Dims the window and draws the page at the largest scale whose height fits, which it returns.
    float draw(const ui::Surface& surface);

    void draw_page(const ui::Surface& surface, float scale);
};
