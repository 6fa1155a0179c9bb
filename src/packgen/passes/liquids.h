// Water, slime and lava, drawn by rule: the surfaces from the image's own animation frames, and what lies below them
// and the bog from captured cells.
#pragma once

#include <set>

#include "packgen/capture/handler.h"

namespace packgen {

/// `key_any` of every frame of the water and swamp surfaces, so that the captures can find what lies below them.
void collect_liquid_keys(ByteSpan rom, std::set<u64>& keys);

struct LiquidCounts {
    std::size_t bodies = 0, bog = 0;
};

/// Surfaces, then bodies, then bog, into `tiles`.
LiquidCounts make_liquid_tiles(ByteSpan rom, const Captures& captures, std::span<const u32, 64> colours,
                               PassTiles& tiles);

}  // namespace packgen
