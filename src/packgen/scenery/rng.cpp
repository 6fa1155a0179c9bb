/*
 * Turns a 64-bit seed into a repeatable stream of draws. `seed` stretches it through a pool of
 * four words into a 128-bit state and increment, `next` steps that state and folds it into 64
 * bits, and `draw` maps such outputs to a range without bias. Because `next_half` holds back the
 * upper half of an output for a later call, a draw depends on the calls before it. Changing a
 * constant, or the order or number of draws, changes what a given seed yields.
 */
#include "packgen/scenery/rng.h"

#include <array>
#include <bit>

namespace packgen {
namespace {

using u128 = unsigned __int128;

constexpr u128 kMultiplier = u128{0x2360ED051FC65DA4} << 64 | 0x4385DF649FCCF645;

constexpr u32 kHashStart = 0x43B0D7E5;
constexpr u32 kHashStep = 0x931E8875;
constexpr u32 kMixLeft = 0xCA01F9DD;
constexpr u32 kMixRight = 0x4973F715;
constexpr u32 kOutputStart = 0x8B51F9DD;
constexpr u32 kOutputStep = 0x58F38DED;
constexpr int kPool = 4;

/// Hashes with a constant that moves on at every use.
struct PoolHash {
    // Carried from call to call, so equal words hash differently and the order of the calls in
    // `seed` matters.
    u32 k = kHashStart;

    u32 operator()(u32 v) {
        v ^= k;
        k *= kHashStep;
        v *= k;
        return v ^ v >> 16;
    }
};

constexpr u32 mix(u32 x, u32 y) {
    const u32 r = kMixLeft * x - kMixRight * y;
    return r ^ r >> 16;
}

constexpr u128 join(u32 low, u32 high) { return u128{low} | u128{high} << 32; }

}  // namespace

void SceneryRng::seed(u64 seed) {
    const std::array words{static_cast<u32>(seed), static_cast<u32>(seed >> 32)};
    const int word_count = words[1] != 0 ? 2 : 1;

    PoolHash hash;
    std::array<u32, kPool> pool{};
    for (int i = 0; i < kPool; ++i) pool[i] = hash(i < word_count ? words[i] : 0);
    // Words already changed in this pass feed the later ones, so the order of both loops is part
    // of the result.
    for (int i = 0; i < kPool; ++i) {
        for (int j = 0; j < kPool; ++j) {
            if (j != i) pool[j] = mix(pool[j], hash(pool[i]));
        }
    }

    std::array<u32, 2 * kPool> out{};
    u32 k = kOutputStart;
    for (int n = 0; n < 2 * kPool; ++n) {
        u32 d = pool[n % kPool] ^ k;
        k *= kOutputStep;
        d *= k;
        out[n] = d ^ d >> 16;
    }
    const u128 q0 = join(out[0], out[1]), q1 = join(out[2], out[3]);
    const u128 q2 = join(out[4], out[5]), q3 = join(out[6], out[7]);

    // Doubling and adding one makes the increment odd, which the generator needs for its full
    // period.
    increment_ = 2 * (q2 << 64 | q3) + 1;
    state_ = ((q0 << 64 | q1) + increment_) * kMultiplier + increment_;
    // A half left from the old seed would otherwise be the first one handed out.
    spare_held_ = false;
    spare_ = 0;
}

u64 SceneryRng::next() {
    state_ = state_ * kMultiplier + increment_;
    const u64 high = static_cast<u64>(state_ >> 64);
    const u64 low = static_cast<u64>(state_);
    // The top six bits of the state choose the rotation, 0 to 63.
    return std::rotr(high ^ low, static_cast<int>(high >> 58));
}

u32 SceneryRng::next_half() {
    if (spare_held_) {
        spare_held_ = false;
        return spare_;
    }
    const u64 whole = next();
    spare_ = static_cast<u32>(whole >> 32);
    spare_held_ = true;
    return static_cast<u32>(whole);
}

u64 SceneryRng::draw(u64 lo, u64 hi) {
    constexpr u64 kHalfSpan = u64{1} << 32;
    const u64 span = hi - lo;
    if (span == 1) return lo;
    if (span == kHalfSpan) return lo + next_half();
    if (span != 0 && span < kHalfSpan) {
        u64 product = u64{next_half()} * span;
        // A low part under 2^32 mod span falls in the uneven remainder and is drawn again. For a
        // span of 6 the threshold is 4, so low parts 0 to 3 are rejected. The outer test spares
        // most draws the division.
        if (static_cast<u32>(product) < span) {
            const u64 threshold = (kHalfSpan - span) % span;
            while (static_cast<u32>(product) < threshold) product = u64{next_half()} * span;
        }
        return lo + (product >> 32);
    }
    // Whole outputs, on a 128-bit product. For the span 0 the product is 0: one output is taken and lo comes back.
    u128 product = u128{next()} * span;
    // False for a span of 0, which keeps the remainder below from dividing by zero.
    if (static_cast<u64>(product) < span) {
        const u64 threshold = (0 - span) % span;
        while (static_cast<u64>(product) < threshold) product = u128{next()} * span;
    }
    return lo + static_cast<u64>(product >> 64);
}

}  // namespace packgen
