// The 32-bit Mersenne twister, seeded from an array as its authors' reference code seeds it.
#pragma once

#include <array>

#include "base/types.h"

namespace packgen {

struct Twister {
    static constexpr int kSize = 624;
    std::array<u32, kSize> state{};
    int next = kSize;

    /// Tempered.
    u32 draw();
};

/// The key is the seed's low half alone when its high half is 0, else both halves, low first.
void seed_twister(Twister& twister, u64 seed);

}  // namespace packgen
