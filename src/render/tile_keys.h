// The keys under which an art pack holds its tiles. Pack files depend on them.
#pragma once

#include "base/types.h"

namespace render {

/// Of a pattern's 32 bytes, whatever its colours.
u64 key_any(const u8* pattern);

/// Of a pattern and those of the 16 console colours at `colours` that it uses.
u64 key_palette(const u8* pattern, const u8* colours);

}  // namespace render
