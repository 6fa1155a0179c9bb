/*
 * Counts calls to a malloc-backed operator new in one atomic total, which `allocations()` reads.
 */
#include "support/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> made{0};
}

std::size_t support::allocations() { return made.load(std::memory_order_relaxed); }

#ifndef VASKORLO_SANITIZED
[[gnu::noinline]] void* operator new(std::size_t size) {
    made.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which here would throw, so zero asks for one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif
