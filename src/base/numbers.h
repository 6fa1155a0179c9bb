#pragma once

#include <cmath>

#include "base/types.h"

namespace base {

/// Division that rounds towards minus infinity. `divisor` is positive.
constexpr int floor_div(int value, int divisor) { return value / divisor - (value % divisor < 0 ? 1 : 0); }

/// The remainder of `floor_div`: never negative.
constexpr int floor_mod(int value, int divisor) { return value % divisor + (value % divisor < 0 ? divisor : 0); }

/// -1, 0 or 1.
template <class T>
constexpr int sign(T value) {
    return (value > T{}) - (value < T{});
}

/// Whether low <= value <= high.
constexpr bool within(int value, int low, int high) { return value >= low && value <= high; }

/// The nearest whole number, halves to even (the default rounding mode).
inline int nearest_int(double value) { return static_cast<int>(std::nearbyint(value)); }

/// Two decimal digits, one a nibble, as the game keeps its counters.
constexpr int from_bcd(u8 digits) { return (digits >> 4) * 10 + (digits & 15); }
constexpr u8 to_bcd(int value) { return static_cast<u8>(value / 10 % 10 << 4 | value % 10); }

}  // namespace base
