#pragma once

#include "base/types.h"

namespace tss {

inline constexpr int kClockRate = 3'579'545;  ///< Z80 cycles a second.
inline constexpr int kCyclesPerLine = 228;
inline constexpr int kLinesPerFrame = 262;
inline constexpr int kCyclesPerFrame = kCyclesPerLine * kLinesPerFrame;
inline constexpr double kFrameRate = double{kClockRate} / kCyclesPerFrame;
inline constexpr int kSampleRate = 48'000;

/// The first multiple of a line's length above `tstates`.
constexpr u64 line_boundary_after(u64 tstates) { return tstates - tstates % kCyclesPerLine + kCyclesPerLine; }

}  // namespace tss
