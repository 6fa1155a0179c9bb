// The main menu and the Sound page.
#include <algorithm>

#include "app/app.h"
#include "app/menus/rows.h"
#include "ui/widgets.h"

namespace app {
namespace {

using lang::Id;

int language_setting(const Settings& settings) {
    // Starts at automatic, for a stored text that names no language.
    int value = lang::kAutomatic;
    lang::parse_setting(settings.language, value);
    return value;
}

ui::MenuItem language_row(App& app) {
    const auto value = [&app] {
        const int setting = language_setting(app.settings);
        if (setting != lang::kAutomatic) return lang::setting_name(setting);
        // Automatic has a number of its own among the settings, so a language's setting number is
        // one above its own number: language 0 is setting 1.
        return lang::format(Id::LANG_AUTO_IS, {{"lang", lang::setting_name(lang::current() + 1)}});
    };
    const auto change = [&app](int step) {
        // The language stays as it is while a pack is being made.
        if (app.packs.pack_making) return;
        app.settings.language = lang::setting_code(lang::step_setting(language_setting(app.settings), step));
        apply_language(app);
        // Rebuilding here would replace the row whose function is still running. draw_pages takes
        // the flag before it draws the active page, so the next drawing has the new texts.
        app.menus.rebuild = true;
    };
    return {lang::tr(Id::M_LANGUAGE), value, change};
}

}  // namespace

// The menu closes whatever comes of the save, as no result is looked at.
void App::menu_quicksave() {
    quicksave(*this);
    menus.main.open = false;
}

void App::menu_quickload() {
    quickload(*this);
    menus.main.open = false;
}

namespace {

ui::MenuItem with_icon(int icon, ui::MenuItem row) {
    row.icon = icon;
    return row;
}

void build_main_page(App& app) {
    Menus& menus = app.menus;
    // The captured references are bound to objects inside the App and not to local names, so the
    // rows stay usable after this function has returned, for as long as the App lives.
    const auto opens = [&menus](Menu& page) { return [&menus, &page] { menus.push(page); }; };
    const auto open_picture = [&app] {
        // Opens the page on the mode in use. The setting serves directly as the tab number, 0 for
        // the original picture and 1 for the remastered one.
        app.menus.picture.tab = app.settings.enhanced;
        app.menus.push(app.menus.picture);
    };

    Menu& page = menus.main;
    page.title = ui::upper(menus.game_name);
    page.footer = lang::tr(Id::KEYS_MENU);
    page.show_icons = true;
    page.items = {
        with_icon(ui::kIconLives, action_row(Id::M_RESUME, [&page] { page.open = false; })),
        with_icon(ui::kIconPicture, submenu_row(Id::M_PICTURE, open_picture)),
        with_icon(ui::kIconScreen, submenu_row(Id::M_SCREEN, opens(menus.screen))),
        with_icon(ui::kIconSound, submenu_row(Id::M_SOUND, opens(menus.sound))),
        with_icon(ui::kIconControls, submenu_row(Id::M_CONTROLS, opens(menus.controls))),
        with_icon(ui::kIconOptions, language_row(app)),
        with_icon(ui::kIconSave, action_row(Id::M_SAVE_STATE, [&app] { app.menu_quicksave(); })),
        with_icon(ui::kIconFood, action_row(Id::M_LOAD_STATE, [&app] { app.menu_quickload(); })),
        with_icon(ui::kIconTime, toggle_row(Id::M_REWIND, app.settings.rewind)),
        with_icon(ui::kIconCrown, action_row(Id::M_BACK_TO_TITLE, [&app] { back_to_title(app); })),
        with_icon(ui::kIconQuit, action_row(Id::M_QUIT, [&app] { quit(app); })),
    };
}

void build_sound_page(App& app) {
    int& volume = app.settings.volume;
    const auto change_volume = [&app, &volume](int step) {
        // A step is worth 10 points and the result is held within 0 and 100: one step up from 95
        // would be 105 and becomes 100. The audio is told at once, so the change can be heard
        // while the page is open.
        volume = std::clamp(volume + 10 * step, 0, 100);
        set_volume(app.audio, volume);
    };

    Menu& page = app.menus.sound;
    page.title = lang::tr(Id::M_SOUND);
    page.footer = lang::tr(Id::KEYS_MENU);
    page.items = {
        {lang::tr(Id::VOLUME), [&volume] { return std::to_string(volume) + "%"; }, change_volume},
        toggle_row(Id::MUSIC, app.settings.fm_music, Id::V_MUSIC_PSG, Id::V_MUSIC_FM),
        back_row(page),
    };
}

}  // namespace

// Runs at the start and again after a change of language. The name is set first because the main
// page makes its title from it. Each builder assigns its rows anew, so a second run leaves no
// duplicates.
void App::build_menu() {
    menus.game_name = kTitle;
    build_main_page(*this);
    build_picture_page(*this);
    build_screen_page(*this);
    build_sound_page(*this);
    build_controls_page(*this);
}

}  // namespace app
