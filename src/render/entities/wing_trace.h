// A file with a line for each picture and each object beside the game's screen, for finding pops and jumps.
#pragma once

#include "base/switch.h"
#include "render/entities/entities.h"

namespace render {

inline const base::Switch kWingTracePath{"VO_WING_TRACE"};

/// Appends one picture. A file that cannot be made is reported once. See docs/formats/wing-trace.md.
void write_wing_trace(const Frame& frame, u8 game_state, u64 entity_serial, std::span<const WingRecord> records);

}  // namespace render
