/*
 * Gives tests a machine with a chosen image, a snapshot of a machine, and byte strings to build
 * images from.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <random>

#include "core/machine_state.h"

namespace test {

/// A machine on the heap, just reset.
inline std::unique_ptr<tss::Machine> machine_with(Bytes rom) {
    auto machine = std::make_unique<tss::Machine>();
    machine->rom = std::move(rom);
    machine->reset();
    return machine;
}

inline tss::MachineState state_of(const tss::Machine& machine) {
    tss::MachineState state;
    tss::capture_state(machine, state);
    return state;
}

/// The same on every platform.
inline Bytes random_bytes(std::size_t count, u32 seed) {
    std::mt19937 random{seed};
    Bytes bytes(count);
    // Takes the low byte of a raw draw: the standard fixes the sequence of mt19937, but not what
    // its distributions make of it.
    for (u8& byte : bytes) byte = static_cast<u8>(random());
    return bytes;
}

inline void place(Bytes& image, std::size_t offset, const Bytes& bytes) {
    // Grows the image if need be, with zeros in a gap, and never shrinks it.
    if (image.size() < offset + bytes.size()) image.resize(offset + bytes.size());
    std::ranges::copy(bytes, image.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace test
