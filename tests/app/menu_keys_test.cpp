// What the keys do on a list page, held down as well as pressed.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "support/files.h"

namespace {

// Plays key events into on_key and watches the pages, to tell a held key from a fresh press. A
// hold is a call of key() followed by more with repeat set, and it lasts until release(). The
// tests follow one rule through pages, messages and the wait for a binding: repeats act on the
// page that the press itself acted on, and do nothing on a page that this press brought up or
// uncovered.
void key(app::App& shell, SDL_Scancode code, bool repeat = false) {
    SDL_KeyboardEvent event{};
    event.scancode = code;
    event.down = true;
    event.repeat = repeat;
    shell.on_key(event);
}

void release(app::App& shell, SDL_Scancode code) {
    // The event starts zeroed, so down is false, which makes it a release.
    SDL_KeyboardEvent event{};
    event.scancode = code;
    shell.on_key(event);
}

TEST(MenuKeys, AHeldKeyRepeatsOnItsPageButNotOnOneThatItsPressOpened) {
    const test::TempFolder folder;
    const auto shell = std::make_unique<app::App>();
    shell->folders.data = folder.path();
    app::Menus& menus = shell->menus;
    int chosen = 0, sub_chosen = 0;
    menus.sound.items.push_back({.label = "SUB", .choose = [&] { ++sub_chosen; }});
    // build_menu is not called, so this page has just the rows added here. With four tabs, the
    // steps below end on different tabs in each direction.
    menus.main = {.open = true, .tabs = {"A", "B", "C", "D"}};
    menus.main.items.push_back({.label = "ONE", .choose = [&] { ++chosen; }});
    menus.main.items.push_back({.label = "OPENS", .choose = [&] { menus.push(menus.sound); }});
    ASSERT_EQ(menus.active_menu(), &menus.main);

    key(*shell, SDL_SCANCODE_RETURN);
    key(*shell, SDL_SCANCODE_RETURN, true);
    key(*shell, SDL_SCANCODE_RETURN, true);
    release(*shell, SDL_SCANCODE_RETURN);
    // One press and two repeats, each of which chooses the row.
    EXPECT_EQ(chosen, 3) << "choose";
    key(*shell, SDL_SCANCODE_E);
    key(*shell, SDL_SCANCODE_E, true);
    release(*shell, SDL_SCANCODE_E);
    // From tab 0, the press and its repeat make two steps.
    EXPECT_EQ(menus.main.tab, 2) << "next tab";
    key(*shell, SDL_SCANCODE_PAGEUP);
    key(*shell, SDL_SCANCODE_PAGEUP, true);
    key(*shell, SDL_SCANCODE_PAGEUP, true);
    release(*shell, SDL_SCANCODE_PAGEUP);
    // Three steps back from tab 2 go by way of 1 and 0 and round to 3, the last tab.
    EXPECT_EQ(menus.main.tab, 3) << "previous tab";

    key(*shell, SDL_SCANCODE_DOWN);
    key(*shell, SDL_SCANCODE_RETURN);
    key(*shell, SDL_SCANCODE_RETURN, true);
    EXPECT_EQ(menus.active_menu(), &menus.sound);
    EXPECT_EQ(sub_chosen, 0) << "the page that the press opened";
    // Ends the hold that the new page ignored. The next press belongs to this page, so it and its
    // repeat both count.
    release(*shell, SDL_SCANCODE_RETURN);
    key(*shell, SDL_SCANCODE_RETURN);
    key(*shell, SDL_SCANCODE_RETURN, true);
    EXPECT_EQ(sub_chosen, 2);

    key(*shell, SDL_SCANCODE_ESCAPE);
    key(*shell, SDL_SCANCODE_ESCAPE, true);
    EXPECT_EQ(menus.active_menu(), &menus.main) << "back, and not back again on the page it uncovered";
    release(*shell, SDL_SCANCODE_ESCAPE);
    // Closed by hand, so that Esc now finds no page and opens the menu instead of leaving one.
    menus.main.open = false;
    key(*shell, SDL_SCANCODE_ESCAPE);  // opens the menu, as in play
    key(*shell, SDL_SCANCODE_ESCAPE, true);
    EXPECT_EQ(menus.active_menu(), &menus.main) << "the menu key held";
}

TEST(MenuKeys, AHeldKeyDismissesOneMessageAndLeavesTheNextForItsOwnPress) {
    const test::TempFolder folder;
    const auto shell = std::make_unique<app::App>();
    shell->folders.data = folder.path();
    app::Menus& menus = shell->menus;
    menus.messages = {"FIRST", "SECOND"};
    // With neither a page nor a message up there is no active menu, and the pointer is null.
    const auto shown = [&] { return menus.active_menu() ? menus.active_menu()->body : "none"; };
    ASSERT_EQ(shown(), "FIRST");
    // If repeats counted, the hold of Return would take SECOND away as well, and that of Esc would
    // go on to open the menu once the last message had gone.
    for (const auto& [held, next] : {std::pair{SDL_SCANCODE_RETURN, "SECOND"}, {SDL_SCANCODE_ESCAPE, "none"}}) {
        key(*shell, held);
        key(*shell, held, true);
        key(*shell, held, true);
        EXPECT_EQ(shown(), next);
        release(*shell, held);
    }
}

TEST(MenuKeys, AnArrowPressedWhileTheKeyThatDismissedAMessageIsHeldRepeatsOnThePageBelow) {
    const test::TempFolder folder;
    const auto shell = std::make_unique<app::App>();
    shell->folders.data = folder.path();
    app::Menus& menus = shell->menus;
    menus.main = {.open = true};
    // Five rows, so that three steps down end on row 3 without reaching the end of the list.
    for (const char* label : {"A", "B", "C", "D", "E"}) menus.main.items.push_back({.label = label});
    menus.messages = {"ONLY"};
    ASSERT_EQ(menus.active_menu(), &menus.message_box);

    key(*shell, SDL_SCANCODE_RETURN);  // dismissed, and still held
    ASSERT_EQ(menus.active_menu(), &menus.main);
    // Return is never released here. Its hold must not silence the repeats of another key, so the
    // press and two repeats move the cursor from 0 to 3.
    key(*shell, SDL_SCANCODE_DOWN);
    key(*shell, SDL_SCANCODE_DOWN, true);
    key(*shell, SDL_SCANCODE_DOWN, true);
    EXPECT_EQ(menus.main.selected, 3);
}

TEST(MenuKeys, AKeyHeldAfterItsBindingIsTakenDoesNothingOnThePage) {
    const test::TempFolder folder;
    const auto shell = std::make_unique<app::App>();
    shell->folders.data = folder.path();
    shell->build_menu();
    app::Menus& menus = shell->menus;
    menus.main.open = true;
    menus.active_menu();
    menus.push(menus.controls);
    for (int row = 0; row < 3; ++row) shell->menu_input(ui::MenuInput::Down);  // the first binding row
    // Z would choose the row again and wait for another binding, X and Esc would leave the page.
    for (const SDL_Scancode taken : {SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_ESCAPE}) {
        SCOPED_TRACE(SDL_GetScancodeName(taken));
        key(*shell, SDL_SCANCODE_RETURN);
        // Released before the wait is answered, so that only the key under test is held
        // afterwards.
        release(*shell, SDL_SCANCODE_RETURN);
        ASSERT_TRUE(menus.capture.waiting());
        // The press is taken as the binding and ends the wait, so the repeats that follow meet a
        // page that listens to keys again.
        key(*shell, taken);
        EXPECT_FALSE(menus.capture.waiting());
        key(*shell, taken, true);
        key(*shell, taken, true);
        release(*shell, taken);
        EXPECT_FALSE(menus.capture.waiting());
        EXPECT_EQ(menus.active_menu(), &menus.controls);
        // The cursor has not moved, so the next key in the loop starts from the same row.
        EXPECT_EQ(menus.controls.selected, 3);
    }
}

}  // namespace
