/*
 * Translates keys and controller buttons into actions, and held actions into the console's pad
 * bits. One table holds every action's settings name, default key and default button, and the
 * default bindings are columns copied out of it. Lookups walk a binding array until an entry
 * equals the input. The tables are indexed by enum value, so their order must follow Action and
 * PadButton.
 */
#include "app/input/bindings.h"

#include <algorithm>

#include "base/switch.h"
#include "core/machine.h"

namespace app {
namespace {

const base::Switch kOldBinds{"VO_BINDS_OLD"};

constexpr u8 kLeaveRide = 0x40;

// Looked up by the button's number: LeftTrigger is 15 and finds "LT". These names are also what
// parse_button() accepts.
constexpr std::array<std::string_view, 17> kButtonNames{"South", "East", "West",  "North", "Back", "Guide",
                                                        "Start", "L3",   "R3",    "LB",    "RB",   "Up",
                                                        "Down",  "Left", "Right", "LT",    "RT"};

struct ActionRow {
    std::string_view name;
    const char* key;
    PadButton button;
};

// An empty key or PadButton::None means that the action starts out unbound.
constexpr std::array<ActionRow, kActionCount> kActions{{
    {"up", "Up", PadButton::Up},
    {"down", "Down", PadButton::Down},
    {"left", "Left", PadButton::Left},
    {"right", "Right", PadButton::Right},
    {"punch", "X", PadButton::West},
    {"jump", "Z", PadButton::South},
    {"pause", "Return", PadButton::Start},
    {"third", "", PadButton::None},
    {"rewind", "Backspace", PadButton::LeftShoulder},
    {"fast", "Tab", PadButton::RightShoulder},
    {"picture", "F1", PadButton::North},
    {"save", "F5", PadButton::None},
    {"load", "F9", PadButton::None},
    {"menu", "Escape", PadButton::Back},
}};

// Copies one member of every row into an array, so that index n holds the default of action n.
template <class Bindings, class Field>
Bindings column(Field ActionRow::*field) {
    Bindings bindings;
    std::ranges::transform(kActions, bindings.begin(), [&](const ActionRow& row) { return row.*field; });
    return bindings;
}

template <class Bindings, class Input>
std::optional<Action> find_action(const Bindings& chosen, const Bindings& defaults, const Input& input) {
    for (int index = 0; index < kActionCount; ++index) {
        // With the old binds on, the later actions are matched against their defaults, whatever
        // the player's array says. The earlier ones still follow his choices.
        const bool fixed = use_old_binds() && Action{index} >= Action::Rewind;
        if ((fixed ? defaults : chosen)[index] == input) return Action{index};
    }
    return std::nullopt;
}

template <class Bindings>
void bind_once(Bindings& bindings, Action action, const typename Bindings::value_type& input) {
    auto& slot = bindings[static_cast<int>(action)];
    // The swap must come before the slot is overwritten. Binding jump (Z) to X, which punch holds,
    // gives punch the Z. Binding an action to what it already has changes nothing.
    if (const auto holder = std::ranges::find(bindings, input); holder != bindings.end()) *holder = slot;
    slot = input;
}

}  // namespace

std::string_view button_name(PadButton button) {
    return button == PadButton::None ? "" : kButtonNames[static_cast<int>(button)];
}

std::optional<PadButton> parse_button(std::string_view name) {
    // Empty is a valid choice, "no button", while an unknown name gives nullopt, so that the
    // caller can tell the two apart.
    if (name.empty()) return PadButton::None;
    const auto found = std::ranges::find(kButtonNames, name);
    if (found == kButtonNames.end()) return std::nullopt;
    return static_cast<PadButton>(found - kButtonNames.begin());
}

std::string_view action_name(Action action) { return kActions[static_cast<int>(action)].name; }

const KeyBindings& default_keys() {
    // Built on the first call and shared from then on, so the reference stays valid.
    static const auto keys = column<KeyBindings>(&ActionRow::key);
    return keys;
}

const PadBindings& default_buttons() {
    static const auto buttons = column<PadBindings>(&ActionRow::button);
    return buttons;
}

bool use_old_binds() { return kOldBinds.nonzero(); }

std::optional<Action> action_of(const KeyBindings& keys, std::string_view key) {
    // Unbound actions hold an empty key, so an empty name must be stopped here or it would find
    // one of them.
    return key.empty() ? std::nullopt : find_action(keys, default_keys(), key);
}

std::optional<Action> action_of(const PadBindings& buttons, PadButton button) {
    return button == PadButton::None ? std::nullopt : find_action(buttons, default_buttons(), button);
}

void bind(KeyBindings& keys, Action action, const std::string& key) { bind_once(keys, action, key); }
void bind(PadBindings& buttons, Action action, PadButton button) { bind_once(buttons, action, button); }

u8 pad_bits(Actions held, bool swap) {
    const auto has = [&](Action action) { return (held & bit_of(action)) != 0; };
    u8 bits = 0;
    // Only a difference sets a bit: up alone gives kUp, while up and down together give neither.
    if (has(Action::Up) != has(Action::Down)) bits |= has(Action::Up) ? tss::pad::kUp : tss::pad::kDown;
    if (has(Action::Left) != has(Action::Right)) bits |= has(Action::Left) ? tss::pad::kLeft : tss::pad::kRight;
    // Swapping exchanges the two buttons here, after the bindings, so the stored bindings stay as
    // they are.
    if (has(swap ? Action::Punch : Action::Jump)) bits |= tss::pad::kButton1;
    if (has(swap ? Action::Jump : Action::Punch)) bits |= tss::pad::kButton2;
    return bits;
}

u8 arena_pad_bits(Actions held, bool swap) {
    return pad_bits(held, swap) | (held & bit_of(Action::Third) ? kLeaveRide : 0);
}

}  // namespace app
