/*
 * Collects distinct entries in an open-addressing hash table of indices and returns them in slot
 * order. Since that order is the result, the probe sequence, the growth rule and the order of
 * insertion all shape the output and can't be tuned freely.
 */
#include "packgen/distinct.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace packgen {
namespace {

constexpr int kFree = -1;
constexpr std::size_t kFirstCapacity = 8;
constexpr u64 kRunLength = 10;
constexpr std::size_t kLargeTable = 50000;

/// The first slot along the probe sequence of `hash` that is free, or whose entry `matches`.
template <class Matches>
int& probe(std::vector<int>& slots, u64 hash, Matches matches) {
    // The mask works only while the number of slots is a power of two. At least one slot must be
    // free, or a search without a match never ends.
    const u64 mask = slots.size() - 1;
    u64 position = hash & mask;
    for (u64 perturb = hash >> 5;; perturb >>= 5) {
        // Neighbours are tried only where all ten fit: with 32 slots, from positions 0 to 22.
        const u64 run = position + kRunLength - 1 <= mask ? kRunLength : 1;
        for (int& slot : std::span(slots).subspan(position, run)) {
            if (slot == kFree || matches(slot)) return slot;
        }
        position = (5 * position + 1 + perturb) & mask;
    }
}

void grow(std::vector<int>& slots, std::size_t used, std::span<const u64> hashes) {
    const std::size_t target = used <= kLargeTable ? 4 * used : 2 * used;
    // Entries go in again in their old slot order. They are known to differ, so nothing needs
    // comparing.
    for (const int index : std::exchange(slots, std::vector(std::bit_ceil(target + 1), kFree))) {
        if (index != kFree) probe(slots, hashes[index], [](int) { return false; }) = index;
    }
}

}  // namespace

std::vector<int> distinct_keys(std::span<const u64> hashes, std::span<const int> values) {
    std::vector<int> slots(kFirstCapacity, kFree);
    std::size_t used = 0;
    for (int i = 0; i < std::ssize(values); ++i) {
        int& slot = probe(slots, hashes[i], [&](int j) { return hashes[j] == hashes[i] && values[j] == values[i]; });
        if (slot != kFree) continue;
        slot = i;
        // Keeps the table under about 60 percent full. With 8 slots the fifth entry triggers it,
        // as 25 >= 21, and bit_ceil(21) gives 32.
        if (5 * ++used >= 3 * (slots.size() - 1)) grow(slots, used, hashes);
    }
    std::erase(slots, kFree);
    return slots;
}

// {9, 1, 8} comes back as {8, 9, 1}: 9 takes slot 1, 1 finds it taken and moves to slot 6, and 8
// takes slot 0.
std::vector<int> distinct_values(std::span<const int> values) {
    std::vector<u64> hashes(values.size());
    std::ranges::transform(values, hashes.begin(), hash_of_int);
    std::vector<int> distinct = distinct_keys(hashes, values);
    for (int& entry : distinct) entry = values[entry];
    return distinct;
}

}  // namespace packgen
