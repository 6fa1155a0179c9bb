#pragma once

#include "core/machine_state.h"
#include "game/hook_state.h"
#include "game/run.h"
#include "game/timer.h"

namespace game {

/// A game between two frames, as rewind entries and state files keep it. It holds no pointer and no byte of the ROM.
struct Snapshot {
    tss::MachineState machine;
    HookState hooks;
    RunTimer timer;
    RunRecord run;
};

void take_snapshot(const Game& game, Snapshot& snapshot);

/// The picture stays as it is until the next frame.
void restore_snapshot(Game& game, const Snapshot& snapshot);

}  // namespace game
