// The seven patches: which are on, and the handlers that the game's code calls at their sites.
#pragma once

#include <string_view>

#include "core/machine.h"
#include "game/hook_state.h"
#include "text/msgtext.h"

namespace game {

/// By `tss::Patch`.
inline constexpr std::array<std::string_view, tss::kPatchCount> patch_names{
    "boatdive", "coins", "flamescroll", "msgtext", "observe", "shaftcam", "spawn"};

/// What the handlers work with. A machine's `hooks.owner` points at one.
struct Patches {
    HookState state;
    HookState before_trial;
    msgtext::State messages;
    int spawn_reach = 0;  ///< pixels beyond the console's picture in which entities should already exist
    bool forced = false;  ///< VO_PATCH has chosen, so the program does not
};

/// The handler of the range site: interprets while PC stays inside the site's range, so that the block there runs on
/// the interpreter, and returns PC. The range is one block, which ends in a jump out of it: every image that is taken
/// for the game has that block there. Its result is for callers of its own: the sites that call it through
/// `tss::HookHandler` drop it.
u16 hook_interpret_range(const tss::EngineContext* context, const tss::HookSite* site);

/// Gives the machine its handlers, with every patch off.
void connect_patches(Patches& patches, tss::Hooks& hooks);

/// False for an unknown name.
bool set_patch(tss::Hooks& hooks, std::string_view name, bool on);

/// Turns on the patches that a comma-separated list names and the others off. False when a name is unknown.
bool parse_patch_list(tss::Hooks& hooks, std::string_view list);

/// The program's own choice, which gives way to a forced list.
void choose_patch(const Patches& patches, tss::Hooks& hooks, tss::Patch patch, bool on);

}  // namespace game
