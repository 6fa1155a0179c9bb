#pragma once

#include "base/types.h"

namespace base {

inline constexpr u64 kFnvPrime = 0x100000001B3;
inline constexpr u64 kFnvStandardBasis = 0xCBF29CE484222325;

/// The project's own two starting values. Stored files depend on them.
inline constexpr u64 kFnvBasis = 0x14650FB0739D0383;
inline constexpr u64 kFnvSecondBasis = 0x84222325CBF29CE4;

/// One round of 64-bit FNV-1a. `value` may be wider than a byte.
constexpr u64 fnv1a_step(u64 hash, u64 value) { return (hash ^ value) * kFnvPrime; }

/// 64-bit FNV-1a. Pass an earlier result as `hash` to go on from it.
constexpr u64 fnv1a(ByteSpan bytes, u64 hash = kFnvBasis) {
    for (const u8 byte : bytes) hash = fnv1a_step(hash, byte);
    return hash;
}

/// Standard 32-bit FNV-1a.
constexpr u32 fnv1a_32(ByteSpan bytes, u32 hash = 0x811C9DC5) {
    for (const u8 byte : bytes) hash = (hash ^ byte) * 0x01000193;
    return hash;
}

}  // namespace base
