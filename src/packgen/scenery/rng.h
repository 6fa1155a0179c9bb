// The one source of random choices in the scenery. A seed gives the same draws on every machine, so the same captures
// give the same backdrops.
#pragma once

#include "base/types.h"

namespace packgen {

/// A 128-bit linear congruential generator with a xor-shift-rotate output, seeded through a mixer of four words.
/// Integers come from a multiply-and-shift with rejection; spans up to 2^32 use the two halves of one output in turn.
class SceneryRng {
public:
    explicit SceneryRng(u64 seed) { this->seed(seed); }

    /// Replaces the whole state.
    void seed(u64 seed);

    /// Uniform in [lo, hi), the span taken modulo 2^64. A span of 1 draws nothing; a span of 0 takes one output and
    /// gives lo.
    u64 draw(u64 lo, u64 hi);
    /// The same over signed bounds, which are widened by sign: [-6, 31) gives -6 to 30.
    int draw(int lo, int hi) {
        return static_cast<int>(static_cast<u32>(draw(static_cast<u64>(s64{lo}), static_cast<u64>(s64{hi}))));
    }

    /// [0, 1), from 53 bits of one whole output. It leaves a waiting half alone.
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    double real(double a, double b) { return unit() * (b - a) + a; }

    /// One whole output.
    u64 next();

private:
    using u128 = unsigned __int128;

    u32 next_half();

    u128 state_ = 0;
    u128 increment_ = 1;
    bool spare_held_ = false;
    u32 spare_ = 0;
};

}  // namespace packgen
