// What the keys and buttons do.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"

namespace app {

inline constexpr int kPlayers = 4;

enum class Action { Up, Down, Left, Right, Punch, Jump, Pause, Third, Rewind, Fast, PictureMode, Save, Load, Menu };
inline constexpr int kActionCount = 14;

/// Face buttons are named by where they lie. The order is SDL's, followed by the two triggers.
enum class PadButton {
    None = -1,
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    Up,
    Down,
    Left,
    Right,
    LeftTrigger,
    RightTrigger,
};

/// The name in the settings file. Empty for `None`.
std::string_view button_name(PadButton button);
std::optional<PadButton> parse_button(std::string_view name);

/// The action's part of a settings key: "jump" in "key_jump" and "pad1_jump".
std::string_view action_name(Action action);

/// Per action, a key's position under its name on a US keyboard; empty for none.
using KeyBindings = std::array<std::string, kActionCount>;
using PadBindings = std::array<PadButton, kActionCount>;

const KeyBindings& default_keys();
const PadBindings& default_buttons();

/// One player's choices.
struct PlayerControls {
    PadBindings buttons = default_buttons();
    int swap = 0;  ///< punch and jump change places
    int rumble = 1;
    int place = 0;  ///< the controller, counted from 1 in the order of plugging in; 0 takes the first free one

    bool operator==(const PlayerControls&) const = default;
};

/// Whether the actions from `Rewind` on are fixed at their defaults and left out of the Controls page.
bool use_old_binds();

std::optional<Action> action_of(const KeyBindings& keys, std::string_view key);
std::optional<Action> action_of(const PadBindings& buttons, PadButton button);

/// Binds an action. Another action that had that key or button gets this one's old one, so none is bound twice.
void bind(KeyBindings& keys, Action action, const std::string& key);
void bind(PadBindings& buttons, Action action, PadButton button);

/// A set of actions, one bit each.
using Actions = u16;
constexpr Actions bit_of(Action action) { return static_cast<Actions>(1 << static_cast<int>(action)); }

/// The console's pad bits. Opposite directions cancel, since a real pad cannot give both.
u8 pad_bits(Actions held, bool swap);

/// The same with the bit that only the arena knows: leave the ride.
u8 arena_pad_bits(Actions held, bool swap);

}  // namespace app
