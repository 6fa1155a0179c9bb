// The distinct entries of a sequence, in the order of a hash table's slots. That order is fixed for good: it breaks
// ties between colours, so it shows in the art.
#pragma once

#include <span>
#include <vector>

#include "base/types.h"

namespace packgen {

/// The hash to pass for an entry that is a plain number.
constexpr u64 hash_of_int(int value) { return static_cast<u64>(s64{value == -1 ? -2 : value}); }

/// The index of the first occurrence of each distinct pair of hash and value.
std::vector<int> distinct_keys(std::span<const u64> hashes, std::span<const int> values);

/// The distinct numbers themselves, in the order of `distinct_keys`.
std::vector<int> distinct_values(std::span<const int> values);

}  // namespace packgen
