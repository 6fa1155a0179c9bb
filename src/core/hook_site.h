// Hooks: the places where the program's patches reach into the game's code.
#pragma once

#include <array>

#include "core/engine/context.h"

namespace tss {

/// The index of a patch's name in the game's list, and of its enable byte.
enum class Patch : u32 { BoatDive, Coins, FlameScroll, MsgText, Observe, ShaftCam, Spawn };
inline constexpr std::size_t kPatchCount = 7;

/// The handlers. Each site calls one, named by the code that holds the site; two sites share `CoinFrame`.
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

/// One place where a patch reaches into the game's code. Constant; 16 bytes.
struct HookSite {
    Patch patch;
    u16 address;
    /// Exclusive. Beyond `address` only where the handler runs that range of code in place of the block.
    u16 end = address;
    u32 argument = 0;
    u32 reserved = 0;

    constexpr bool replaces_block() const { return end != address; }
};
static_assert(sizeof(HookSite) == 16);

/// A handler may change the registers and RAM, but not PC, R or the T-states.
using HookHandler = void (*)(const EngineContext* context, const HookSite* site);

/// One game's patches. The game record fills it in; handlers find their own state through `owner`.
struct Hooks {
    std::array<u8, kPatchCount> patch_on{};          ///< By `Patch`; tested each time a site is reached.
    std::array<HookHandler, kHookCount> handlers{};  ///< By `Hook`. Set for every patch that may be on.
    void* owner = nullptr;

    /// Bracket a speculative routine run. When it is not kept, what the handlers did in between must be undone.
    void (*begin_trial)(void* owner) = nullptr;
    void (*end_trial)(void* owner, bool kept) = nullptr;

    bool is_on(Patch patch) const { return patch_on[static_cast<std::size_t>(patch)] != 0; }
    void set_on(Patch patch, bool on) { patch_on[static_cast<std::size_t>(patch)] = on; }
    HookHandler& handler(Hook hook) { return handlers[static_cast<std::size_t>(hook)]; }
};

}  // namespace tss
