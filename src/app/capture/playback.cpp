/*
 * Feeds a script of timed commands into SDL, so that the rest of the program meets them as
 * ordinary events. start_playback turns the file into steps sorted by turn, and play_back carries
 * out those that have come due, with an index that only moves forward. Keys, quitting and dropped
 * files are pushed as events, while pads are SDL virtual joysticks, which stop_playback detaches.
 * A command that fails is logged and the rest go on.
 */
#include "app/capture/playback.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>

#include "app/input/bindings.h"
#include "base/bytes.h"
#include "base/file.h"
#include "base/log.h"
#include "base/switch.h"

namespace app {
namespace {

const base::Switch kInput{"VO_INPUT", base::Switch::each_time};

constexpr std::size_t kLargestFile = 64 << 20;

/// Cuts the first word off `text`.
std::string_view take_word(std::string_view& text) {
    const std::string_view word = text.substr(0, text.find(' '));
    text = base::trim(text.substr(word.size()));
    return word;
}

// A tap becomes two steps: "120 tap Return" gives a down at turn 120 and an up at turn 121. A line
// whose first word is no number adds nothing.
void add_line(Playback& playback, std::string_view line) {
    const auto turn = base::parse_number<u64>(take_word(line));
    const std::string command(take_word(line));
    const std::string argument(line);
    if (!turn) return;
    if (command == "tap" || command == "pad-tap") {
        const std::string device = command == "tap" ? "" : "pad-";
        playback.steps.push_back({*turn, device + "down", argument});
        playback.steps.push_back({*turn + 1, device + "up", argument});
    } else {
        playback.steps.push_back({*turn, command, argument});
    }
}

bool send_key(std::string_view name, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    event.key.down = down;
    // The modifier is set on this event alone; no Alt key goes down for it.
    if (name.starts_with("Alt+")) {
        event.key.mod = SDL_KMOD_LALT;
        name.remove_prefix(4);
    }
    event.key.scancode = SDL_GetScancodeFromName(std::string(name).c_str());
    return event.key.scancode != SDL_SCANCODE_UNKNOWN && SDL_PushEvent(&event);
}

bool plug_in(Playback& playback) {
    SDL_VirtualJoystickDesc description;
    SDL_INIT_INTERFACE(&description);
    description.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    description.name = "Virtual pad";
    description.naxes = SDL_GAMEPAD_AXIS_COUNT;
    description.nbuttons = SDL_GAMEPAD_BUTTON_DPAD_RIGHT + 1;
    description.Rumble = [](void*, Uint16 low, Uint16 high) {
        if (low != 0 || high != 0) base::log("playback: a pad rumbles");
        return true;
    };
    // The handle is kept even when it is null, so a pad that failed still takes up a number.
    playback.pads.push_back(SDL_OpenJoystick(SDL_AttachVirtualJoystick(&description)));
    return playback.pads.back() != nullptr;
}

// The id has to be read before the close, which ends the handle's life. The slot is set to null
// and not erased, so the other pads keep their numbers and a second unplugging does nothing.
void unplug(SDL_Joystick*& pad) {
    if (!pad) return;
    const SDL_JoystickID id = SDL_GetJoystickID(pad);
    SDL_CloseJoystick(pad);
    SDL_DetachVirtualJoystick(id);
    pad = nullptr;
}

/// `argument` begins with the pad's number, counted from 1 in the order of plugging in.
bool use_pad(Playback& playback, std::string_view command, std::string_view argument) {
    // A number that is missing or 0 becomes 0 - 1, which wraps round to the largest size_t and
    // fails the range check below.
    const std::size_t index = base::parse_number<std::size_t>(take_word(argument)).value_or(0) - 1;
    if (index >= playback.pads.size()) return false;
    if (command == "pad-unplug") {
        unplug(playback.pads[index]);
        return true;
    }
    const int button = static_cast<int>(parse_button(argument).value_or(PadButton::None));
    return (command == "pad-down" || command == "pad-up") &&
           SDL_SetJoystickVirtualButton(playback.pads[index], button, command == "pad-down");
}

/// `step` must outlive the event that it sends.
bool carry_out(Playback& playback, const PlaybackStep& step, SDL_Window* window) {
    const std::string& command = step.command;
    if (command == "down" || command == "up") return send_key(step.argument, command == "down");
    if (command == "draw-every") {
        playback.draw_interval = std::max(base::parse_number<int>(step.argument).value_or(1), 1);
        return true;
    }
    if (command == "pad-plug") return plug_in(playback);
    if (command.starts_with("pad-")) return use_pad(playback, command, step.argument);
    if (int width = 0, height = 0;
        command == "size" && std::sscanf(step.argument.c_str(), "%d %d", &width, &height) == 2) {
        return SDL_SetWindowSize(window, width, height) && SDL_SyncWindow(window);
    }
    SDL_Event event{};
    if (command == "quit") event.type = SDL_EVENT_QUIT;
    if (command == "drop") event.drop = {.type = SDL_EVENT_DROP_FILE, .data = step.argument.c_str()};
    // The type is still 0 after an unknown command or a size that did not parse, so both count as
    // failures.
    return event.type != 0 && SDL_PushEvent(&event);
}

}  // namespace

void start_playback(Playback& playback) {
    if (!kInput.present()) return;
    Bytes file;
    playback.on = base::load_file(kInput.text(), kLargestFile, file) == base::LoadResult::Ok;
    if (!playback.on) return base::log("playback: %s can't be read", kInput.text().c_str());

    for (const std::string_view line : base::split(base::as_text(file), '\n')) add_line(playback, base::trim(line));
    // The up of a tap lies a turn after its line and may belong behind the next line's step, hence
    // the sort. It is stable, so steps of the same turn keep the file's order.
    std::ranges::stable_sort(playback.steps, {}, &PlaybackStep::turn);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
}

void play_back(Playback& playback, u64 turn, SDL_Window* window) {
    for (; playback.next < playback.steps.size() && playback.steps[playback.next].turn <= turn; ++playback.next) {
        // A reference and not a copy, because a drop event goes on pointing at this step's text
        // until it is handled.
        const PlaybackStep& step = playback.steps[playback.next];
        if (!carry_out(playback, step, window))
            base::log("playback: \"%s %s\" can't be done", step.command.c_str(), step.argument.c_str());
    }
}

void stop_playback(Playback& playback) { std::ranges::for_each(playback.pads, unplug); }

}  // namespace app
