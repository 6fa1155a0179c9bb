// The Picture page. Its two tabs are the two picture modes.
#include "app/app.h"
#include "app/menus/rows.h"
#include "base/numbers.h"
#include "ui/widgets.h"

namespace app {
namespace {

using lang::Id;

// The tabs and the setting share their numbers: 0 is the original picture, 1 the remastered one.
bool shows_mode_in_use(const App& app) { return app.menus.picture.tab == app.settings.enhanced; }

/// The live settings on the tab of the mode in use, the stored preset on the other.
PictureSettings& edited(App& app) {
    return shows_mode_in_use(app) ? app.settings.picture : app.settings.presets[app.menus.picture.tab];
}

// Gives back a way to find the setting and not the setting itself, so that one row serves both
// tabs.
SettingRef edited_member(App& app, int PictureSettings::*member) {
    return [&app, member]() -> int& { return edited(app).*member; };
}

/// Names the art that would really be shown.
std::string art_text(App& app) {
    // Without a pack for kPackArt the row says so, whichever art the setting asks for. Otherwise
    // no pack for the chosen art means the 8-bit art, and the address tells the 2x pack from the
    // other.
    if (!pack_for(app.packs, kPackArt)) return lang::tr(Id::V_ORIGINAL_NO_PACK);
    const render::ArtPack* pack = pack_for(app.packs, edited(app).art);
    return lang::tr(!pack ? Id::V_8BIT : pack == &app.packs.art_pack_2x ? Id::V_AMBRELLE_2X : Id::V_AMBRELLE);
}

constexpr std::array kFixedShapes{"16:10", "16:9", "21:9", "32:9"};
constexpr int kFirstFixedShape = 2;

// 0 is off, 1 is automatic, and from 2 on the number picks a fixed shape: 2 is 16:10 and 5 is
// 32:9.
std::string widescreen_text(App& app) {
    const int shape = edited(app).widescreen;
    if (shape >= kFirstFixedShape) return kFixedShapes[shape - kFirstFixedShape];
    return lang::tr(shape == 0 ? Id::V_ASPECT_OFF : Id::V_ASPECT_AUTO);
}

// Automatic also tells what it comes to at the moment, so the text can change while the setting
// does not.
std::string smooth_text(App& app) {
    const int smooth = edited(app).smooth;
    if (smooth != kSmoothAutomatic) return on_off(smooth);
    return lang::tr(automatic_smooth_is_on(app) ? Id::V_AUTO_ON : Id::V_AUTO_OFF);
}

ui::MenuItem cycling_row(App& app, Id label, int PictureSettings::*member, int count, std::string (*text)(App&)) {
    const auto change = [setting = edited_member(app, member), count](int step) {
        // Wraps at both ends. Widescreen has 6 values, so a step back from 0 gives -1, which
        // floor_mod turns into 5; the plain remainder would stay at -1 and be no valid setting.
        setting() = base::floor_mod(setting() + step, count);
    };
    return {lang::tr(label), [&app, text] { return text(app); }, change};
}

ui::MenuItem use_mode_row(App& app) {
    const auto change = [&app](int) {
        // Either direction asks for the switch, and on the tab of the mode in use a step does
        // nothing.
        if (!shows_mode_in_use(app)) request_picture_mode_switch(app);
    };
    return {lang::tr(Id::PIC_USE), [&app] { return shows_mode_in_use(app) ? lang::tr(Id::PIC_IN_USE) : ""; }, change};
}

ui::MenuItem food_row(App& app) {
    int& food = app.settings.food;
    ui::IconTable& icons = app.game.icons;
    ui::MenuItem row = toggle_row(Id::FOOD, food, Id::V_RICE_BALL, Id::V_HAMBURGER);
    // Replaces the plain toggle, so that the icon table changes together with the setting. A food
    // of 0 asks for the hamburger and any other value for the rice ball; the setting then takes
    // what set_food_icon returns and not what was asked for.
    row.change = [&](int) { food = ui::set_food_icon(icons, food == 0); };
    row.value_icon = [&] { return ui::icon(icons, food != 0 ? ui::kIconHamburger : ui::kIconRiceBall); };
    return row;
}

}  // namespace

void App::menu_open_shader() { open_shader_menu(); }

// The rows that go through edited or edited_member change the mode whose tab is shown. The food
// and shader rows work on settings shared by both tabs.
void build_picture_page(App& app) {
    Menu& page = app.menus.picture;
    page.title = lang::tr(Id::M_PICTURE);
    page.footer = tabbed_footer();
    page.tabs = {lang::tr(Id::V_ORIGINAL), lang::tr(Id::V_REMASTERED)};
    page.items = {
        {lang::tr(Id::ART), [&app] { return art_text(app); },
         [&app](int step) { app.change_art(edited(app).art, step); }},
        cycling_row(app, Id::WIDESCREEN, &PictureSettings::widescreen, kFirstFixedShape + kFixedShapes.size(),
                    widescreen_text),
        cycling_row(app, Id::SMOOTH, &PictureSettings::smooth, kSmoothOn + 1, smooth_text),
        toggle_row(Id::SHADOWS_3D, edited_member(app, &PictureSettings::fx3d)),
        toggle_row(Id::HUD, edited_member(app, &PictureSettings::hud)),
        toggle_row(Id::M_SHAKE, edited_member(app, &PictureSettings::shake)),
        use_mode_row(app),
        food_row(app),
        {lang::tr(Id::SHADER), [&app] { return ui::upper(app.settings.shader); },
         [&app](int step) { app.step_shader(step); }},
        submenu_row(Id::SHADER_SETTINGS, [&app] { app.menu_open_shader(); }),
        back_row(page),
    };
}

}  // namespace app
