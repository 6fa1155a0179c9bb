/*
 * Sends each press of a key or button to the place that is in front: a page, the run setup, the
 * lobby, the ROM choice, the title menu or the game. on_key() and on_pad_button() first look up
 * the player's action, deal with releases and binding captures, and then build a Press that
 * carries its meaning for every place. route() picks the place and uses the meaning that belongs
 * there. Only presses that reach the game are entered in Input::held, while releases clear it
 * wherever they happen.
 */
#include "app/input/routing.h"

#include <algorithm>

#include "app/app.h"
#include "text/lang.h"

namespace app {
namespace {

using ui::MenuInput;
using ui::RunSetupInput;

/// A key or a button going down, with what it means in each place.
struct Press {
    // 0 for the keyboard, otherwise 1 plus the player, as in Input::held.
    int device = kKeyboard;
    bool repeat = false;
    // From the player's own bindings, while the two below come from fixed tables. Any of the three
    // may be empty.
    std::optional<Action> action;
    std::optional<MenuInput> on_page;
    std::optional<RunSetupInput> in_run_setup;
};

// A row of the fixed tables, which keep pages usable whatever the player has bound. An empty field
// means that the press does nothing in that place.
template <class Source>
struct PageMeaning {
    Source source;
    std::optional<MenuInput> on_page;
    std::optional<RunSetupInput> in_run_setup;
};

// Keys are taken by position, not by letter. X differs between the places: it goes back on a page
// but chooses in the run setup.
constexpr PageMeaning<SDL_Scancode> kPageKeys[]{
    {SDL_SCANCODE_UP, MenuInput::Up, RunSetupInput::Up},
    {SDL_SCANCODE_DOWN, MenuInput::Down, RunSetupInput::Down},
    {SDL_SCANCODE_LEFT, MenuInput::Left, RunSetupInput::Left},
    {SDL_SCANCODE_RIGHT, MenuInput::Right, RunSetupInput::Right},
    {SDL_SCANCODE_W, {}, RunSetupInput::Up},
    {SDL_SCANCODE_S, {}, RunSetupInput::Down},
    {SDL_SCANCODE_A, {}, RunSetupInput::Left},
    {SDL_SCANCODE_D, {}, RunSetupInput::Right},
    {SDL_SCANCODE_RETURN, MenuInput::Choose, RunSetupInput::Start},
    {SDL_SCANCODE_KP_ENTER, MenuInput::Choose, RunSetupInput::Start},
    {SDL_SCANCODE_SPACE, MenuInput::Choose, RunSetupInput::Choose},
    {SDL_SCANCODE_Z, MenuInput::Choose, RunSetupInput::Choose},
    {SDL_SCANCODE_X, MenuInput::Back, RunSetupInput::Choose},
    {SDL_SCANCODE_J, {}, RunSetupInput::Choose},
    {SDL_SCANCODE_K, {}, RunSetupInput::Choose},
    {SDL_SCANCODE_ESCAPE, MenuInput::Back, RunSetupInput::Back},
    {SDL_SCANCODE_BACKSPACE, MenuInput::Back, RunSetupInput::Back},
    {SDL_SCANCODE_Q, MenuInput::PreviousTab},
    {SDL_SCANCODE_PAGEUP, MenuInput::PreviousTab},
    {SDL_SCANCODE_E, MenuInput::NextTab},
    {SDL_SCANCODE_PAGEDOWN, MenuInput::NextTab},
};

// Start has no meaning on a list page, and the shoulder buttons have none in the run setup.
constexpr PageMeaning<PadButton> kPageButtons[]{
    {PadButton::Up, MenuInput::Up, RunSetupInput::Up},
    {PadButton::Down, MenuInput::Down, RunSetupInput::Down},
    {PadButton::Left, MenuInput::Left, RunSetupInput::Left},
    {PadButton::Right, MenuInput::Right, RunSetupInput::Right},
    {PadButton::South, MenuInput::Choose, RunSetupInput::Choose},
    {PadButton::West, {}, RunSetupInput::Choose},
    {PadButton::East, MenuInput::Back, RunSetupInput::Back},
    {PadButton::Back, MenuInput::Back, RunSetupInput::Back},
    {PadButton::Guide, MenuInput::Back},
    {PadButton::Start, {}, RunSetupInput::Start},
    {PadButton::LeftShoulder, MenuInput::PreviousTab},
    {PadButton::RightShoulder, MenuInput::NextTab},
};

template <class Source, std::size_t kCount>
Press make_press(int device, std::optional<Action> action, const PageMeaning<Source> (&table)[kCount], Source source) {
    Press press{.device = device, .action = action};
    // A source without a row keeps its action but means nothing on a page or in the run setup: F5
    // can save in the game and is ignored on a page.
    if (const auto row = std::ranges::find(table, source, &PageMeaning<Source>::source); row != std::end(table)) {
        press.on_page = row->on_page;
        press.in_run_setup = row->in_run_setup;
    }
    return press;
}

/// -1, 0 or 1 along one axis, by the page keys or by the player's own bindings.
int horizontal_step(const Press& press) {
    if (press.on_page == MenuInput::Left || press.action == Action::Left) return -1;
    // The comparison becomes 1 or 0. Left is tested first, so it wins if the page key and the
    // binding disagree.
    return press.on_page == MenuInput::Right || press.action == Action::Right;
}

int vertical_step(const Press& press) {
    if (press.on_page == MenuInput::Up || press.action == Action::Up) return -1;
    return press.on_page == MenuInput::Down || press.action == Action::Down;
}

// ---- The places

void close_lobby(App& app) {
    app.play_menu_sound(ui::MenuSound::Back);
    app.menus.lobby.open = false;
}

/// A choose press acts on START and BACK only; the other rows change sideways.
void choose_lobby_row(App& app) {
    ui::Lobby& lobby = app.menus.lobby;
    if (lobby.row == ui::Lobby::kStart) {
        app.play_menu_sound(ui::MenuSound::Select);
        app.start_arena();
    } else if (lobby.row == ui::Lobby::kBack) {
        close_lobby(app);
    }
}

/// Pause starts from any row, jump seats a device that has none, and punch frees the device's seat, whichever it is.
/// The keys and buttons that choose on a list page choose here too, and the menu key leaves, as it leaves every page.
void press_in_lobby(App& app, const Press& press) {
    ui::Lobby& lobby = app.menus.lobby;
    // Movement is handled before the repeat test, so a held direction keeps moving through the
    // rows or changing a value, while the presses below act once.
    if (const int step = vertical_step(press)) return lobby.move(step);
    if (const int step = horizontal_step(press)) return app.lobby_change(step);
    if (press.repeat) return;

    if (press.action == Action::Menu) {
        close_lobby(app);
    } else if (press.action == Action::Pause) {
        app.play_menu_sound(ui::MenuSound::Select);
        app.start_arena();
    } else if (press.action == Action::Jump && lobby.seat_of(press.device) < 0) {
        if (lobby.join(press.device) >= 0) app.play_menu_sound(ui::MenuSound::Select);
    } else if (press.action == Action::Punch) {
        // The sound is tied to the result: a value of kSeats or more stays silent.
        if (lobby.leave(press.device) < ui::kSeats) app.play_menu_sound(ui::MenuSound::Back);
    } else if (press.on_page == MenuInput::Choose) {
        choose_lobby_row(app);
    }
}

/// False for a press that the title menu has no use for.
bool press_on_title(App& app, const Press& press) {
    // The actions before Rewind are the ones that play the game. Being unbound counts as none of
    // them.
    const bool game_input = press.action && press.action < Action::Rewind;
    if (const int step = horizontal_step(press)) {
        // A repeat does nothing but is still used up, so holding a direction neither runs through
        // the items nor reaches the game.
        if (!press.repeat) move_title_cursor(app, step);
    } else if (press.on_page == MenuInput::Choose || (game_input && press.action >= Action::Punch)) {
        if (!press.repeat) choose_title_item(app, press.device);
    } else {
        // Up and down are swallowed without effect, while keys such as quicksave or menu are
        // passed on to the game.
        return game_input;
    }
    return true;
}

void press_in_game(App& app, Action action, int device) {
    switch (action) {
        case Action::PictureMode: return request_picture_mode_switch(app);
        case Action::Save: return quicksave(app);
        case Action::Load: return quickload(app);
        case Action::Menu:
            app.play_menu_sound(ui::MenuSound::Select);
            app.menus.main.open = true;
            return;
        // The tap is kept apart from the hold because a release before the next frame clears only
        // the hold.
        default: app.input.held[device].down |= bit_of(action); app.input.held[device].tapped |= bit_of(action);
    }
}

void route(App& app, const Press& press) {
    Menus& menus = app.menus;
    const bool moves = horizontal_step(press) != 0 || vertical_step(press) != 0;
    // Presses are dropped during an iris or while a pack is made, but releases do not come through
    // here and still count.
    if (app.transitions.iris || app.packs.pack_making) return;
    const Menu* const page = menus.active_menu();
    // Remembers where the key went down, before the press can open or close a page. Repeats are
    // compared with it below.
    if (press.device == kKeyboard && !press.repeat) app.input.key_page = page;
    if (page) {
        // A held key repeats on its page, but not on one that its own press opened or uncovered, nor on the next
        // message after the one it dismissed.
        const bool repeats_here = page == app.input.key_page && !(page == &menus.message_box && menus.enter_latch);
        if (press.on_page && (!press.repeat || repeats_here)) app.menu_input(*press.on_page);
    } else if (menus.run_setup.open) {
        // Repeats are let through only up to Right in the enum, so holding a start or choose key
        // acts once.
        if (press.in_run_setup && (!press.repeat || press.in_run_setup <= RunSetupInput::Right)) {
            app.run_setup_input(*press.in_run_setup);
        }
    } else if (menus.lobby.open) {
        press_in_lobby(app, press);
    } else if (!app.game.has_rom() && press.on_page == MenuInput::Choose) {
        if (!press.repeat && !menus.enter_latch) show_rom_picker(app);
    } else if (title_menu_open(app) && press_on_title(app, press)) {
        return;
    } else if (press.action && (!press.repeat || moves)) {
        press_in_game(app, *press.action, press.device);
    }
}

// Runs in every place, so an action that was held when a page opened is let go even though the
// page is in front. Any release also lifts the latch that holds back a choose key.
void release(App& app, int device, std::optional<Action> action) {
    if (action) app.input.held[device].down &= ~bit_of(*action);
    app.menus.enter_latch = false;
}

// ---- Keys that only the keyboard has

bool is_enter(SDL_Scancode key) { return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER; }

/// Both rows of digits run from 1 to 9 and then 0.
std::optional<int> digit_of(SDL_Scancode key) {
    for (const int one : {SDL_SCANCODE_1, SDL_SCANCODE_KP_1}) {
        // For 7 this gives (6 + 1) % 10 = 7, and for 0, the tenth key of the row, (9 + 1) % 10 =
        // 0.
        if (key >= one && key < one + 10) return (key - one + 1) % 10;
    }
    return std::nullopt;
}

// True when the key was used up. A backspace that erase_digit() refuses is not, and goes on to its
// meaning in the run setup, which is back.
bool edit_seed(ui::RunSetup& setup, SDL_Scancode key) {
    const std::optional<int> digit = digit_of(key);
    if (digit) setup.type_digit(*digit);
    return digit || (key == SDL_SCANCODE_BACKSPACE && setup.erase_digit());
}

void end_capture(App& app, ui::MenuSound sound) {
    app.menus.capture = {};
    app.input.held = {};  // a release would look for the old binding
    app.play_menu_sound(sound);
    app.save_preset();
}

/// The keyboard is player 1's. Esc cancels, and F2 is not to be had.
void capture_key(App& app, SDL_Scancode key) {
    // A copy, since end_capture() resets the one in the menus.
    const ui::BindingCapture capture = app.menus.capture;
    const std::string name = SDL_GetScancodeName(key);
    if (key == SDL_SCANCODE_ESCAPE) return end_capture(app, ui::MenuSound::Back);
    // When another player's button is awaited, keys other than Esc are ignored and the capture
    // goes on waiting.
    if (capture.player != 0 || key == SDL_SCANCODE_F2 || name.empty()) return;
    bind(app.settings.keys, Action{capture.action}, name);
    end_capture(app, ui::MenuSound::Select);
}

// A capture counts only while a page is up, so one left over cannot take presses from the game.
bool capture_waits(App& app) { return app.menus.active_menu() && app.menus.capture.waiting(); }

}  // namespace

// The order of the tests settles who gets the key: Alt+Enter comes before a waiting capture, and
// the capture before F2, which changes the shader everywhere else.
void App::on_key(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.scancode;
    std::optional<Action> action = action_of(settings.keys, SDL_GetScancodeName(code));
    if (!action && code == SDL_SCANCODE_ESCAPE) action = Action::Menu;  // the menu can never be locked away
    // Handled before everything else, so a release gets through even while a capture waits.
    if (!key.down) return release(*this, kKeyboard, action);
    if (!key.repeat) input.key_page = nullptr;  // until a page takes it: a key that a binding took repeats nowhere

    if (is_enter(code) && key.mod & SDL_KMOD_ALT) {
        if (key.repeat) return;
        toggle_fullscreen(*this);
        save_preset();
    } else if (capture_waits(*this)) {
        if (!key.repeat) capture_key(*this, code);
    } else if (code == SDL_SCANCODE_F2) {
        if (key.repeat) return;
        step_shader(1);
        show_notice(lang::format(lang::Id::SAY_SHADER, {{"name", settings.shader}}));
        // edit_seed() changes the seed as a side effect, and it is reached only when the run setup
        // is open with no page over it. A digit that it takes ends here and is not routed.
        save_preset();
    } else if (!menus.run_setup.open || menus.active_menu() || !edit_seed(menus.run_setup, code)) {
        Press press = make_press(kKeyboard, action, kPageKeys, code);
        press.repeat = key.repeat;
        // Replaces the table's fixed Start for both Enter keys with what the run setup wants from
        // Enter at that moment.
        if (is_enter(code)) press.in_run_setup = menus.run_setup.enter_code();
        route(*this, press);
    }
}

void App::on_pad_button(int player, PadButton button, bool down) {
    std::optional<Action> action = action_of(settings.players[player].buttons, button);
    // An unbound Guide button still opens the menu, much as Escape does on the keyboard.
    if (!action && button == PadButton::Guide) action = Action::Menu;
    if (!down) return release(*this, 1 + player, action);
    if (!capture_waits(*this)) return route(*this, make_press(1 + player, action, kPageButtons, button));

    const ui::BindingCapture capture = menus.capture;
    // The button goes to the player whose binding is being set, who need not be the one holding
    // this controller.
    bind(settings.players[capture.player].buttons, Action{capture.action}, button);
    end_capture(*this, ui::MenuSound::Select);
}

// Uses the pointer position that handle_event() has just stored. Of the pages, only the message
// box reacts to a click, and the ROM button counts only while no page is up.
void on_click(App& app) {
    const float x = app.input.mouse_x, y = app.input.mouse_y;
    if (const Menu* page = app.menus.active_menu()) {
        if (page == &app.menus.message_box && page->hit_test(x, y) >= 0) app.menu_input(MenuInput::Choose);
        // A click has no key release to lift the latch, so it is lifted here.
        app.menus.enter_latch = false;
    } else if (!app.game.has_rom() && app.screen.rom_button.contains(x, y)) {
        show_rom_picker(app);
    }
}

// Builds the lobby's list of devices anew, the keyboard first and then each player who has a
// controller. The labels are copied from the present bindings, so the list has to be rebuilt when
// bindings or controllers change.
void App::lobby_inputs() {
    // Jump, punch and pause are the three actions that the lobby reads from a device's own
    // bindings to join, leave and start.
    const auto describe = [](int device, auto label) {
        return ui::LobbyInput{device, label(Action::Jump), label(Action::Punch), label(Action::Pause)};
    };
    std::vector<ui::LobbyInput>& inputs = menus.lobby.inputs;
    inputs = {describe(kKeyboard, [&](Action action) { return key_label(settings.keys[static_cast<int>(action)]); })};
    for (int player = 0; player < kPlayers; ++player) {
        SDL_Gamepad* pad = pad_of(input, player);
        const PadBindings& buttons = settings.players[player].buttons;
        if (pad)
            inputs.push_back(describe(
                1 + player, [&](Action action) { return button_label(pad, buttons[static_cast<int>(action)]); }));
    }
}

}  // namespace app
