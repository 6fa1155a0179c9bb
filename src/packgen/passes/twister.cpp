/*
 * Generates a repeatable stream of 32-bit numbers. seed_twister mixes the seed into 624 words and
 * marks them used up, so the first draw renews the whole block before it tempers and returns one
 * word at a time. Seed before drawing: an unseeded state is all zero and yields nothing but zeros.
 */
#include "packgen/passes/twister.h"

#include <algorithm>
#include <vector>

namespace packgen {
namespace {

constexpr int kShift = 397;
constexpr u32 kMatrix = 0x9908B0DF;
constexpr u32 kUpper = 0x80000000;
constexpr u32 kLower = 0x7FFFFFFF;
constexpr u32 kPlainSeed = 19650218;

void seed_plain(Twister& twister, u32 seed) {
    twister.state[0] = seed;
    for (int i = 1; i < Twister::kSize; ++i) {
        const u32 last = twister.state[i - 1];
        twister.state[i] = 1812433253u * (last ^ last >> 30) + static_cast<u32>(i);
    }
    twister.next = Twister::kSize;
}

void regenerate(Twister& twister) {
    auto& mt = twister.state;
    // Works in place and in ascending order: from i = 227 on, the word kShift ahead wraps round to
    // one that this pass has already renewed.
    for (int i = 0; i < Twister::kSize; ++i) {
        const u32 y = (mt[i] & kUpper) | (mt[(i + 1) % Twister::kSize] & kLower);
        mt[i] = mt[(i + kShift) % Twister::kSize] ^ y >> 1 ^ (y & 1 ? kMatrix : 0);
    }
    twister.next = 0;
}

}  // namespace

u32 Twister::draw() {
    if (next >= kSize) regenerate(*this);
    u32 y = state[next++];
    y ^= y >> 11;
    y ^= y << 7 & 0x9D2C5680;
    y ^= y << 15 & 0xEFC60000;
    return y ^ y >> 18;
}

void seed_twister(Twister& twister, u64 seed) {
    std::vector<u32> key{static_cast<u32>(seed)};
    if (seed >> 32) key.push_back(static_cast<u32>(seed >> 32));
    seed_plain(twister, kPlainSeed);

    auto& mt = twister.state;
    constexpr int n = Twister::kSize;
    const int length = static_cast<int>(key.size());
    int i = 1, j = 0;
    for (int k = std::max(n, length); k > 0; --k) {
        const u32 last = mt[i - 1];
        mt[i] = (mt[i] ^ (last ^ last >> 30) * 1664525u) + key[j] + static_cast<u32>(j);
        // The next step reads mt[i - 1], so the last word is carried into slot 0 on wrapping.
        if (++i >= n) mt[0] = mt[n - 1], i = 1;
        if (++j >= length) j = 0;
    }
    for (int k = n - 1; k > 0; --k) {
        const u32 last = mt[i - 1];
        mt[i] = (mt[i] ^ (last ^ last >> 30) * 1566083941u) - static_cast<u32>(i);
        if (++i >= n) mt[0] = mt[n - 1], i = 1;
    }
    // The set top bit keeps the state from being all zero.
    mt[0] = 0x80000000;
    twister.next = n;
}

}  // namespace packgen
