// The close-up of the stone tablet, repainted whole into the pack's one material: a stone lit from the top left, with
// bevelled edges, a few cracks and pits, carved lines and shaded figures.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "packgen/capture/dump.h"

namespace packgen {

/// On failure `error` says why, and the outputs are not to be used.
bool make_tablet(const Dump& dump, std::span<const u32, 64> colours, Image& picture, std::vector<u64>& keys,
                 std::string& error);

}  // namespace packgen
