// The Controls page. Its four tabs are the four players.
#include <SDL3/SDL_gamepad.h>

#include "app/app.h"
#include "app/menus/rows.h"
#include "text/unicode.h"
#include "ui/widgets.h"

namespace app {
namespace {

using lang::Id;

// The controller, punch and jump, and rumble rows come first. make_bind_rows writes labels from
// this index on, so it must change with the rows that build_controls_page puts before the
// bindings.
constexpr std::size_t kFirstBindingRow = 3;

/// By `Action`.
constexpr std::array<Id, kActionCount> kActionLabels{
    Id::BIND_UP,    Id::BIND_DOWN, Id::BIND_LEFT, Id::BIND_RIGHT, Id::BIND_PUNCH,   Id::BIND_JUMP,    Id::BIND_PAUSE,
    Id::BIND_THIRD, Id::M_REWIND,  Id::BIND_FAST, Id::V_ORIGINAL, Id::M_SAVE_STATE, Id::M_LOAD_STATE, Id::BIND_MENU,
};

// Tabs count from 0, so tab 0 is player 1.
int shown_player(const App& app) { return app.menus.controls.tab; }

PlayerControls& shown_controls(App& app) { return app.settings.players[shown_player(app)]; }

/// Player 1 has the keyboard as well as a controller.
std::string beside_keyboard(const App& app, const std::string& keyboard, const std::string& controller) {
    return shown_player(app) == 0 ? keyboard + " | " + controller : controller;
}

// Third is left out either way: the old binds stop just before it, and the full list skips it. In
// the order of kActionLabels it has number 7, so the old list has the 7 actions from 0 to 6. The
// page builder and make_bind_rows both walk this list and must get the same one, or labels land on
// the wrong rows.
std::vector<Action> listed_actions() {
    std::vector<Action> actions;
    const int end = use_old_binds() ? static_cast<int>(Action::Third) : kActionCount;
    for (int number = 0; number < end; ++number)
        if (Action{number} != Action::Third) actions.push_back(Action{number});
    return actions;
}

// A swap exchanges only the names of the two rows; the keys and buttons bound to them stay where
// they are.
std::string action_label(Action action, bool swapped) {
    if (action == Action::PictureMode) return lang::tr(Id::V_ORIGINAL) + " / " + lang::tr(Id::V_REMASTERED);
    if (swapped && action == Action::Punch) return lang::tr(Id::BIND_JUMP);
    if (swapped && action == Action::Jump) return lang::tr(Id::BIND_PUNCH);
    return lang::tr(kActionLabels[static_cast<int>(action)]);
}

}  // namespace

std::string App::pad_name_text() const {
    constexpr std::size_t kLongest = 20;
    SDL_Gamepad* const pad = pad_of(input, shown_player(*this));
    const char* const reported = pad ? SDL_GetGamepadName(pad) : lang::tr(Id::PAD_NONE).c_str();
    // A null name from SDL becomes an empty one.
    std::u32string name = text::decode(reported ? reported : "");
    // Counts code points and not bytes, so no character is cut in half. A name of 25 keeps its
    // first 17 and gets three dots, which makes 20.
    if (name.size() > kLongest) name = name.substr(0, kLongest - 3) + U"...";
    return beside_keyboard(*this, lang::tr(Id::KEYBOARD), text::encode(name));
}

std::string App::bind_text(Action action) {
    const int number = static_cast<int>(action);
    if (menus.capture.action == number) return lang::tr(Id::BIND_WAITING);
    const std::string button = button_label(pad_of(input, shown_player(*this)), shown_controls(*this).buttons[number]);
    // The keys are one set for the whole program, while the buttons belong to the player shown.
    return beside_keyboard(*this, key_label(settings.keys[number]), button);
}

namespace {

ui::MenuItem binding_row(App& app, Action action) {
    return {.value = [&app, action] { return app.bind_text(action); },
            .choose =
                [&app, action] {
                    // Choosing a row only notes the action and the player; from then on bind_text
                    // shows the waiting text for that action.
                    app.menus.capture = {static_cast<int>(action), shown_player(app)};
                }};
}

}  // namespace

// Swap and rumble go back to their defaults along with the buttons. The keys are reset only from
// the tab of player 1, the one player who has them.
void App::reset_binds() {
    shown_controls(*this) = {};
    if (shown_player(*this) == 0) settings.keys = default_keys();
    assign_controllers(*this);
}

void build_controls_page(App& app) {
    Menu& page = app.menus.controls;
    page.title = lang::tr(Id::M_CONTROLS);
    page.footer = tabbed_footer();
    page.compact = true;
    page.tabs.clear();
    for (int player = 0; player < kPlayers; ++player) page.tabs.push_back(ui::player_label(player));
    page.items = {
        {lang::tr(Id::CONTROLLER), [&app] { return app.pad_name_text(); }},
        toggle_row(
            Id::PUNCH_JUMP, [&app]() -> int& { return shown_controls(app).swap; }, Id::V_STANDARD, Id::V_SWAPPED),
        toggle_row(Id::M_RUMBLE, [&app]() -> int& { return shown_controls(app).rumble; }),
    };
    for (const Action action : listed_actions()) page.items.push_back(binding_row(app, action));
    page.items.push_back(action_row(Id::RESET_CONTROLS, [&app] { app.reset_binds(); }));
    page.items.push_back(back_row(page));
    // The binding rows were added without labels, so this has to come after them.
    app.make_bind_rows();
}

// menu_input calls this after each input on the page, since a new tab, a swap or a reset can
// rename the rows. It replaces labels only and leaves the rows themselves in place.
void App::make_bind_rows() {
    Menu& page = menus.controls;
    std::size_t row = kFirstBindingRow;
    for (const Action action : listed_actions())
        page.items[row++].label = action_label(action, shown_controls(*this).swap);
}

}  // namespace app
