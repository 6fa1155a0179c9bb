// The randomizer's generator. A seed must give the same stage everywhere, so nothing here leans on the standard
// library's distributions. Take one draw per statement: C++ leaves the order of operands open.
#pragma once

#include <utility>

#include "base/types.h"

namespace stagegen {

constexpr u64 kGoldenGamma = 0x9E3779B97F4A7C15;

/// SplitMix64's output function.
constexpr u64 mix64(u64 value) {
    value = (value ^ value >> 30) * 0xBF58476D1CE4E5B9;
    value = (value ^ value >> 27) * 0x94D049BB133111EB;
    return value ^ value >> 31;
}

/// Steps the state and returns 48 random bits.
constexpr u64 rng_next(u64& state) {
    state += kGoldenGamma;
    return mix64(state) >> 16;
}

/// Every member but `shuffle` takes exactly one draw.
struct Rng {
    u64 state = 0;

    u32 draw() { return static_cast<u32>(rng_next(state)); }

    /// 0 to n - 1, for a positive n.
    int below(int n) { return static_cast<int>(draw() % static_cast<u32>(n)); }

    /// True for an odd draw.
    bool coin() { return below(2) == 1; }

    /// True for a draw divisible by n.
    bool one_in(int n) { return below(n) == 0; }

    /// One entry of a list that is not empty.
    template <class List>
    auto& pick(List& list) {
        return list[draw() % list.size()];
    }

    /// Fisher-Yates from the last entry down: one draw fewer than there are entries.
    template <class List>
    void shuffle(List& list) {
        for (std::size_t n = list.size(); n > 1; --n) std::swap(list[n - 1], list[draw() % n]);
    }
};

}  // namespace stagegen
