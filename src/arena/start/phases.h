// The phases of a round's start, in the order in which it runs them.
#pragma once

#include <string>

#include "arena/arena.h"
#include "randomizer/stage_info.h"

namespace game {

/// What the phases share.
struct RoundSetup {
    tss::Machine& machine;
    PerPlayer<PlayerKind> kinds;
    std::string* reason;
    stagegen::StageInfo facts;

    bool fail(std::string text) {
        if (reason) *reason = std::move(text);
        return false;
    }
};

inline constexpr int kLoadingFrames = 3000;
inline constexpr int kShownFrames = 40;  ///< frames in play that tell the level is loaded

// level_load.cpp
/// Rewrites the loader bytes of `rom` when they are as expected. True when it did.
bool patch_loader(Bytes& rom);

}  // namespace game
