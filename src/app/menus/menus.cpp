#include "app/menus/menus.h"

#include <utility>

#include "app/app.h"

namespace app {

void menu_input(App& app, ui::MenuInput code) {
    Menus& menus = app.menus;
    Menu* const page = menus.active_menu();
    if (!page) return;
    if (const std::optional<ui::MenuSound> sound = page->sound_for(code)) play_menu_sound(app, *sound);

    const bool back = code == ui::MenuInput::Back;
    if (page == &menus.pack_menu && back) {
        page->open = false;  // closes the question without answering it: nothing is stored
        return;
    }
    if (page == &menus.message_box && (back || code == ui::MenuInput::Choose)) menus.enter_latch = true;
    page->input(code);
    if (page == &menus.controls) make_bind_rows(app);  // a tab change shows another player
    save_preset(app);
}

void draw_pages(App& app, const ui::Surface& surface) {
    Menus& menus = app.menus;
    if (menus.lobby.open) menus.lobby.draw(surface);
    if (menus.run_setup.open) menus.run_setup.draw(surface);
    if (std::exchange(menus.rebuild, false)) {
        build_menu(app);
        save_preset(app);
    }
    Menu* const page = menus.active_menu();
    if (page == &menus.controls) make_bind_rows(app);  // a capture may have ended since, by a press or by leaving
    if (page) page->draw(surface);
}

void play_menu_sound(App& app, ui::MenuSound sound) { play_menu_samples(app, ui::menu_sound(app.menus.sounds, sound)); }

}  // namespace app
