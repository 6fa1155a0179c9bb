/*
 * Decides which list page is in front and keeps the stack of open ones in order. Pages close by
 * clearing their `open`, and the stack catches up only when `active_menu` is next called. The
 * message box comes before the pack menu, and both before the stack, which is not settled while
 * either is open.
 */
#include "ui/pages/menu_stack.h"

#include "text/lang.h"
#include "ui/widgets.h"

namespace ui {

Menu* MenuStack::active_menu() {
    if (!message_box.open && !messages.empty()) show_next_message();
    Menu* const front = message_box.open ? &message_box : pack_menu.open ? &pack_menu : settle_stack();
    // A changed player tab cancels the capture too.
    if (front != &controls || controls.tab != capture.player) capture.action = -1;
    return front;
}

void MenuStack::push(Menu& page) {
    page.open = true;
    page.selected = 0;
    stack_.push_back(&page);
}

void MenuStack::show_next_message() {
    message_box = {.open = true,
                   .title = upper(game_name),
                   .body = std::move(messages.front()),
                   .max_width = 400,
                   .centred = true};
    message_box.items.push_back({.label = lang::tr(lang::Id::MSG_OK), .choose = [this] { message_box.open = false; }});
    messages.pop_front();
}

Menu* MenuStack::settle_stack() {
    if (main.open && !main_was_open_) main.selected = 0;
    main_was_open_ = main.open;
    // Closing the main menu takes the pages above it along.
    if (!main.open)
        for (Menu* page : stack_) page->open = false;
    while (!stack_.empty() && !stack_.back()->open) stack_.pop_back();
    if (main.open && stack_.empty()) stack_.push_back(&main);
    return stack_.empty() ? nullptr : stack_.back();
}

}  // namespace ui
