// Finding a way through a level by trial and error.
#pragma once

#include <optional>

#include "core/machine.h"

namespace test {

/// The pad bytes, one a frame, that take the game from where it stands in a level to "level won" without losing a
/// life; nothing if none were found within `budget` frames of trying. Works on a copy with the machine's runner and
/// hooks. A level of the cartridge takes some thousands of frames, a castle or a shaft some tens of thousands.
std::optional<Bytes> find_route(const tss::Machine& machine, int budget = 400'000);

}  // namespace test
