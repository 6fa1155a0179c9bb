/*
 * Takes SDL's events and keeps track of the controllers and of which player has which. Controller
 * events pass through set_button(), which merges stick and D-pad and reports only real changes to
 * App::on_pad_button(); keys go to App::on_key(). Plugging in and unplugging change the list and
 * then call assign_controllers(), and a controller without a player is tracked but not heard. The
 * labels and the rumble use the same list through pad_of().
 */
#include "app/input/input.h"

#include <SDL3/SDL.h>

#include <algorithm>

#include "app/app.h"
#include "app/input/routing.h"
#include "base/log.h"

namespace app {
namespace {

// Button events are cast straight to PadButton, which works only while both enums number the
// buttons alike up to this one.
static_assert(static_cast<int>(PadButton::Right) == SDL_GAMEPAD_BUTTON_DPAD_RIGHT);

// An axis presses its button beyond the first value and lets go below the second, so that it does not flutter.
constexpr int kAxisPress = 16000;
// A stick that presses at 17000 still holds at 12000 and lets go at 10000; one that rises to 12000
// from rest has not pressed yet.
constexpr int kAxisRelease = 11000;

// One direction of an axis that acts as a button. The sign turns the axis so that a push towards
// the button is positive.
struct AxisButton {
    SDL_GamepadAxis axis;
    int sign;
    PadButton button;
};

constexpr AxisButton kAxisButtons[]{
    {SDL_GAMEPAD_AXIS_LEFTX, -1, PadButton::Left},
    {SDL_GAMEPAD_AXIS_LEFTX, 1, PadButton::Right},
    {SDL_GAMEPAD_AXIS_LEFTY, -1, PadButton::Up},
    {SDL_GAMEPAD_AXIS_LEFTY, 1, PadButton::Down},
    {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 1, PadButton::LeftTrigger},
    {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1, PadButton::RightTrigger},
};

/// Where A is the east button, south and east change places, and so do west and north: A then chooses on every pad.
PadButton swap_face(SDL_Gamepad* pad, PadButton button) {
    // The xor exchanges 0 with 1 and 2 with 3, so applying it twice gives the first button back;
    // button_label() uses it the other way round. The button must not be None, whose -1 would pass
    // the comparison too.
    const bool swapped = pad && SDL_GetGamepadButtonLabel(pad, SDL_GAMEPAD_BUTTON_EAST) == SDL_GAMEPAD_BUTTON_LABEL_A;
    return swapped && button <= PadButton::North ? static_cast<PadButton>(static_cast<int>(button) ^ 1) : button;
}

// The pointer leads into the vector, so it holds only until a controller is added or removed.
Controller* find_controller(Input& input, SDL_JoystickID id) {
    const auto found = std::ranges::find(input.controllers, id, &Controller::id);
    return found == input.controllers.end() ? nullptr : &*found;
}

/// A direction is down while the stick or the D-pad holds it. `source` is one of the controller's two sets.
void set_button(App& app, Controller& controller, u32& source, PadButton button, bool down) {
    const u32 bit = 1u << static_cast<int>(button);
    // Both sets are compared before and after the change. With the stick and the D-pad both held
    // right, letting go of one reports nothing, and letting go of the second reports the release.
    const bool was_down = (controller.axis_buttons | controller.real_buttons) & bit;
    source = down ? source | bit : source & ~bit;
    const bool is_down = (controller.axis_buttons | controller.real_buttons) & bit;
    if (is_down != was_down && controller.player >= 0) app.on_pad_button(controller.player, button, is_down);
}

void on_button_event(App& app, const SDL_GamepadButtonEvent& event) {
    Controller* controller = find_controller(app.input, event.which);
    // SDL has more buttons after the D-pad. Their numbers start at 15, where PadButton has its
    // triggers, so they must not get through to the cast.
    if (!controller || event.button > SDL_GAMEPAD_BUTTON_DPAD_RIGHT) return;
    const PadButton button = swap_face(controller->pad, static_cast<PadButton>(event.button));
    set_button(app, *controller, controller->real_buttons, button, event.down);
}

void on_axis_event(App& app, const SDL_GamepadAxisEvent& event) {
    Controller* controller = find_controller(app.input, event.which);
    for (const AxisButton& row : kAxisButtons) {
        const int push = event.value * row.sign;
        // Between the two thresholds the button stays as it was. A stick at -20000 gives a push of
        // 20000 for left and -20000 for right, so one event can press a direction and release its
        // opposite.
        if (!controller || row.axis != event.axis || (push >= kAxisRelease && push <= kAxisPress)) continue;
        set_button(app, *controller, controller->axis_buttons, row.button, push > kAxisPress);
    }
}

void plug_in(App& app, SDL_JoystickID id) {
    // A controller that is already listed is not opened twice, and one that fails to open is
    // passed over.
    SDL_Gamepad* pad = find_controller(app.input, id) ? nullptr : SDL_OpenGamepad(id);
    if (!pad) return;
    app.input.controllers.push_back({pad, id});
    assign_controllers(app);
    // Read after the dealing, so that the log has the player's number. It shows 0 when the
    // controller got no player.
    const char* name = SDL_GetGamepadName(pad);
    base::log("input: %s plugged in, for player %d", name ? name : "a controller",
              app.input.controllers.back().player + 1);
}

void unplug(App& app, SDL_JoystickID id) {
    const Controller* controller = find_controller(app.input, id);
    if (!controller) return;
    if (const int player = controller->player; player >= 0) {
        base::log("input: player %d's controller unplugged", player + 1);
        // No release events will come from a controller that is gone, so its actions would
        // otherwise stay held.
        app.input.held[1 + player] = {};
        if (app.menus.lobby.open) app.menus.lobby.leave(1 + player);
        // Losing a controller in the middle of play opens the main menu, which stops the game.
        if (!game_is_stopped(app) && !title_menu_open(app)) app.menus.main.open = true;
    }
    SDL_CloseGamepad(controller->pad);
    // The controller pointer is dead from here on; the handle had to be closed before its entry
    // went.
    std::erase_if(app.input.controllers, [&](const Controller& each) { return each.id == id; });
    assign_controllers(app);
}

// SDL reports window coordinates, while the interface is tested in pixels. At a density of 2, the
// point (100, 50) becomes (200, 100).
void move_pointer(App& app, float x, float y) {
    const float density = SDL_GetWindowPixelDensity(app.window.display.window);
    app.input.mouse_x = x * density;
    app.input.mouse_y = y * density;
}

void rumble(App& app, int device) {
    constexpr u16 kLowMotor = 0xA000, kHighMotor = 0x6000;
    constexpr u32 kPulseMs = 150;
    // The keyboard gives -1 and an empty seat -2, and both end without a pad.
    const int player = device - 1;
    SDL_Gamepad* pad = player >= 0 ? pad_of(app.input, player) : nullptr;
    if (pad && app.settings.players[player].rumble) SDL_RumbleGamepad(pad, kLowMotor, kHighMotor, kPulseMs);
}

}  // namespace

void handle_event(App& app, const SDL_Event& event) {
    switch (event.type) {
        case SDL_EVENT_QUIT: app.transitions.window_closed = true; break;
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_KEY_UP: app.on_key(event.key); break;
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        case SDL_EVENT_GAMEPAD_BUTTON_UP: on_button_event(app, event.gbutton); break;
        case SDL_EVENT_GAMEPAD_AXIS_MOTION: on_axis_event(app, event.gaxis); break;
        case SDL_EVENT_GAMEPAD_ADDED: plug_in(app, event.gdevice.which); break;
        case SDL_EVENT_GAMEPAD_REMOVED: unplug(app, event.gdevice.which); break;
        case SDL_EVENT_MOUSE_MOTION: move_pointer(app, event.motion.x, event.motion.y); break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
            // The click is tested at its own position, even if no motion event came before it.
            move_pointer(app, event.button.x, event.button.y);
            if (event.button.button == SDL_BUTTON_LEFT) on_click(app);
            break;
        case SDL_EVENT_DROP_FILE: app.open_rom_path(event.drop.data); break;
        case SDL_EVENT_WINDOW_DISPLAY_CHANGED:
        case SDL_EVENT_DISPLAY_CURRENT_MODE_CHANGED: read_refresh_rate(app.window); break;
        default: break;
    }
}

// Bindings are compared as text with SDL's own names, so a name that SDL recognises is rewritten
// in SDL's spelling: "return" becomes "Return". An empty entry stays unbound.
void repair_key_bindings(KeyBindings& keys) {
    for (int action = 0; action < kActionCount; ++action) {
        if (keys[action].empty()) continue;
        const SDL_Scancode code = SDL_GetScancodeFromName(keys[action].c_str());
        keys[action] = code == SDL_SCANCODE_UNKNOWN ? default_keys()[action] : SDL_GetScancodeName(code);
    }
}

SDL_Gamepad* pad_of(const Input& input, int player) {
    const auto found = std::ranges::find(input.controllers, player, &Controller::player);
    return found == input.controllers.end() ? nullptr : found->pad;
}

void assign_controllers(App& app) {
    // A player keeps the controller that he has, so that unplugging one does not move the others.
    std::vector<Controller>& controllers = app.input.controllers;
    // Gives only when both sides are free, which makes it harmless to call for every pair.
    const auto give = [&](int player, Controller& controller) {
        if (controller.player < 0 && !pad_of(app.input, player)) controller.player = player;
    };
    // Players who ask for a certain controller go first, or one who takes any could get it before
    // them. With two new controllers, if player 1 asks for the second and player 2 takes any,
    // player 2 gets the first.
    for (int player = 0; player < kPlayers; ++player) {
        const int place = app.settings.players[player].place;
        // A place beyond the end of the list leaves the player without a controller until enough
        // are plugged in.
        if (place > 0 && place <= std::ssize(controllers)) give(player, controllers[place - 1]);
    }
    for (int player = 0; player < kPlayers; ++player) {
        if (app.settings.players[player].place > 0) continue;
        for (Controller& controller : controllers) give(player, controller);
    }
}

void close_controllers(Input& input) {
    for (const Controller& controller : input.controllers) SDL_CloseGamepad(controller.pad);
    input.controllers.clear();
}

// Bindings name a key by its US position, but the player needs what his layout prints there: the
// key stored as "Q" is labelled "A" on a French keyboard. Keys that print nothing in plain ASCII,
// such as the arrows, keep their stored name.
std::string key_label(const std::string& key) {
    if (key == "Return") return "Enter";
    if (key == "Escape") return "Esc";
    // The font has every Latin letter, but not the letters of every keyboard.
    const SDL_Keycode printed = SDL_GetKeyFromScancode(SDL_GetScancodeFromName(key.c_str()), SDL_KMOD_NONE, false);
    return printed > ' ' && printed <= '~' ? SDL_GetKeyName(printed) : key;
}

std::string button_label(SDL_Gamepad* pad, PadButton button) {
    // In the order of SDL's label enum, where 0 stands for an unknown label.
    constexpr std::array kFaceLabels{"", "A", "B", "X", "Y", "Cross", "Circle", "Square", "Triangle"};
    if (button == PadButton::None || button > PadButton::North) return std::string(button_name(button));
    const auto position = static_cast<SDL_GamepadButton>(swap_face(pad, button));
    // Without a controller the labels of a standard one are used. A label outside the table falls
    // back to the button's position name.
    const std::size_t label = pad ? SDL_GetGamepadButtonLabel(pad, position)
                                  : SDL_GetGamepadButtonLabelForType(SDL_GAMEPAD_TYPE_STANDARD, position);
    return label > 0 && label < kFaceLabels.size() ? kFaceLabels[label] : std::string(button_name(button));
}

void update_rumble(App& app) {
    constexpr u8 kHeroDying = 15;
    // Leaves the remembered state alone, so a change that is still unseen when the game stops can
    // pulse after it goes on.
    if (game_is_stopped(app)) return;
    const tss::Machine& machine = app.game.machine;
    const bool dying = machine.ram_at(ram::kGameState) == ram::running(ram::Mode::Play) &&
                       machine.ram_at(ram::kHero + ram::entity::kState) == kHeroDying;
    // Both tests look for the start of a state, so a long death or a long shake gives one pulse. A
    // shake that starts while the hero is dying adds none.
    const bool died = dying && !app.input.was_dying;
    const bool shook = app.pictures.shaking && !app.input.was_shaking && !dying;
    app.input.was_dying = dying;
    app.input.was_shaking = app.pictures.shaking;
    if (!died && !shook) return;
    if (!app.game.in_arena()) return rumble(app, 1);
    // In the arena every seated controller pulses, since the device numbers come from the seats.
    for (const int device : app.input.arena_seats) rumble(app, device);
}

}  // namespace app
