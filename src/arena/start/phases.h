// The phases of a round's start, in the order in which it runs them.
#pragma once

#include <string>

#include "arena/arena.h"
#include "randomizer/stage_info.h"

namespace game::start {

/// What the phases share.
struct RoundStart {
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
bool build_level(Arena& arena, RoundStart& start);
bool load_level(Arena& arena, RoundStart& start);
void hold_game(Arena& arena, tss::Machine& machine);

// level_scan.cpp
void scan_level(Arena& arena, RoundStart& start);

// spots.cpp
/// Writes the grids to the file that VO_SOLID_DUMP names.
void dump_solid(const Arena& arena);
void collect_spots(Arena& arena);
void place_players(Arena& arena);

}  // namespace game::start
