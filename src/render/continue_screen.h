// The screen that offers another game once the lives are gone. The game keeps the level's variables under it, so
// whatever follows the level must let go of it there.
#pragma once

#include "core/machine.h"
#include "render/track/tracker.h"

namespace render {

/// Whether the name table in `vram` at the base that `regs` give shows the offer, while the game is at that point.
bool shows_continue_screen(const tss::Machine& machine, const u8* vram, const tss::VdpRegisters& regs);

/// With the offer on the video chip as it stands now, the tracker stops following the level.
void let_go_at_continue(WideTracker& tracker, const tss::Machine& machine);

}  // namespace render
