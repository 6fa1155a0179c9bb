/*
 * Passes input to the page in front and draws the pages that are open. An input may change
 * settings, so the preset is saved after it. A rebuild that a row asks for waits until the next
 * drawing, when no row is running. The lobby and the run setup are drawn first and so lie beneath
 * the active page.
 */
#include "app/menus/menus.h"

#include <utility>

#include "app/app.h"
#include "base/log.h"

namespace app {

void App::menu_input(ui::MenuInput code) {
    Menu* const page = menus.active_menu();
    if (!page) return;
    // Asked before the page handles the press, which may move the selection or close the page.
    if (const std::optional<ui::MenuSound> sound = page->sound_for(code)) play_menu_sound(*sound);

    const bool back = code == ui::MenuInput::Back;
    if (page == &menus.pack_menu && back) {
        page->open = false;  // closes the question without answering it: nothing is stored
        base::log("16-bit art: not now");
        return;
    }
    if (page == &menus.message_box && (back || code == ui::MenuInput::Choose)) menus.enter_latch = true;
    page->input(code);
    if (page == &menus.controls) make_bind_rows();  // a tab change shows another player
    save_preset();
}

void draw_pages(App& app, const ui::Surface& surface) {
    Menus& menus = app.menus;
    if (menus.lobby.open) menus.lobby.draw(surface);
    if (menus.run_setup.open) menus.run_setup.draw(surface);
    if (std::exchange(menus.rebuild, false)) {
        app.build_menu();
        app.save_preset();
    }
    Menu* const page = menus.active_menu();
    if (page) page->draw(surface);
}

void App::play_menu_sound(ui::MenuSound sound) { play_menu_samples(*this, ui::menu_sound(menus.sounds, sound)); }

}  // namespace app
