// Hooks: the places where the program's patches reach into the game's code.
#pragma once

#include <array>

#include "core/z80_state.h"

namespace tss {

struct Machine;

/// What a hook handler works on. Handlers may change registers and RAM, but must not rely on PC or change it.
struct EngineContext {
    Machine* machine;
    Z80State* regs;
};

enum class Patch : u8 { BoatDive, Coins, FlameScroll, MsgText, Observe, ShaftCam, Spawn };
inline constexpr std::size_t kPatchCount = 7;

/// The handlers. Two sites share `CoinFrame`.
enum class Hook : u8 {
    BoatDiveLimit,
    BoatDiveSpeed,
    CoinFrame,
    CoinSound,
    FlameScrollCarry,
    FlameScrollZero,
    InterpretRange,
    MessageOpen,
    MessageWindow,
    ObserveClear,
    ObserveDraw,
    ShaftCamFloor,
    ShaftCamSpeed,
    SpawnBoundary,
    SpawnEarly,
    SpawnResume,
};
inline constexpr std::size_t kHookCount = 16;

struct HookSite {
    Patch patch;
    Hook hook;
    u16 address;
    u16 end = address;  ///< Beyond `address` only where the handler runs that range of code in place of the block.
    u32 argument = 0;

    constexpr bool replaces_block() const { return end != address; }
};

using HookHandler = void (*)(EngineContext& context, const HookSite& site);

/// One game's patches. The game record fills it in; handlers find their own state through `owner`.
struct Hooks {
    std::array<u8, kPatchCount> patch_on{};          ///< By `Patch`; tested each time a site is reached.
    std::array<HookHandler, kHookCount> handlers{};  ///< By `Hook`; a site without a handler does nothing.
    void* owner = nullptr;

    /// Bracket a speculative routine run. When it is not kept, what the handlers did in between must be undone.
    void (*begin_trial)(void* owner) = nullptr;
    void (*end_trial)(void* owner, bool kept) = nullptr;

    bool is_on(Patch patch) const { return patch_on[static_cast<std::size_t>(patch)] != 0; }
    void set_on(Patch patch, bool on) { patch_on[static_cast<std::size_t>(patch)] = on; }
    HookHandler& handler(Hook hook) { return handlers[static_cast<std::size_t>(hook)]; }
};

/// Calls the site's handler for `current_machine` if its patch is on, and says whether it did.
bool fire_hook(const HookSite& site);

/// The handler for `Hook::InterpretRange`: interprets for as long as PC stays inside the site's range.
void hook_interpret_range(EngineContext& context, const HookSite& site);

}  // namespace tss
