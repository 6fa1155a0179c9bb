#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ui/pages/menu.h"

namespace ui {

/// A row of the Controls page that waits for a key or button.
struct BindingCapture {
    int action = -1;  ///< -1 when none waits
    int player = 0;

    bool waiting() const { return action >= 0; }
};

/// Every list page, and which of them is in front. Rows refer to their pages, so it never moves.
struct MenuStack {
    Menu main, shader, picture, screen, sound, controls, pack_menu, message_box;
    std::deque<std::string> messages;  ///< shown in the message box, one after the other
    std::string game_name;             ///< the title of the main menu and of the message box
    BindingCapture capture;

    MenuStack() = default;
    MenuStack(const MenuStack&) = delete;
    MenuStack& operator=(const MenuStack&) = delete;

    /// The page that takes input and is drawn, or null. Ask before every input and every draw: this is also what takes
    /// the next message, drops closed pages and cancels a capture whose page is no longer in front.
    Menu* active_menu();

    /// Opens a page over the one in front, on its first row. Closing it is clearing its `open`.
    void push(Menu& page);

private:
    void show_next_message();
    Menu* settle_stack();

    std::vector<Menu*> stack_;  ///< the main menu at the bottom
    bool main_was_open_ = false;
};

}  // namespace ui
