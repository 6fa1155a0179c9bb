// What the tracker's history and the builder's have in common.
#pragma once

#include "base/types.h"

namespace render {

/// How far back the wide picture can be rewound exactly: about 24 seconds.
inline constexpr u32 kHistoryFrames = 1440;

/// The order of frame numbers, which wrap.
constexpr bool is_before(u32 frame, u32 other) { return static_cast<s32>(frame - other) < 0; }

}  // namespace render
