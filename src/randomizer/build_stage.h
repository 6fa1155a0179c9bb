// The randomizer's entry: builds one stage of a run, or one arena level, into a ROM image.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "randomizer/stage_info.h"

namespace stagegen {

struct StageRequest {
    u32 seed = 0;         ///< Of the run, or of the arena round.
    int stage = 0;        ///< Counted from 0.
    int water_level = 0;  ///< As the schedule gives it for a run stage.
    bool finale = false;
    bool arena = false;
    bool narrow = false;  ///< An arena level for a 4:3 picture.
};

/// Stage `stage` of a run of `count` stages; `stage == count` is the finale.
StageRequest run_stage_request(u32 seed, int stage, int count);

StageRequest arena_request(u32 round_seed, bool narrow);

/// Writes the stage into `rom`, a copy of the untouched image extended to at least 0x24000 bytes. The same image and
/// request always give the same bytes, on any thread and platform.
/// On failure `error` says why, `info` is untouched and `rom` may be partly written. `info` may be null, but an arena
/// level then gets no trapdoor, since nobody could find it.
bool build_stage(Bytes& rom, const StageRequest& request, StageInfo* info, std::string& error);

/// One stage of a run, with the inputs that it was made from.
struct StageMade {
    u32 seed = 0;
    int stage = -1;
    int count = 0;
    Bytes base_rom;
    Bytes rom;  ///< Only fit to be installed when `ok`.
    StageInfo info;
    std::string error;
    bool ok = false;
};

/// The stage task. It owns its inputs, so it may run on any thread.
std::shared_ptr<const StageMade> make_stage(Bytes base_rom, u32 seed, int stage, int count);

}  // namespace stagegen
