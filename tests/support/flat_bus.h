#pragma once

#include <vector>

#include "core/memory_map.h"

namespace test {

struct PortAccess {
    bool output;
    u16 port;
    u8 value;

    bool operator==(const PortAccess&) const = default;
};

/// While it lives, this thread's Z80 sees 64 KB of plain RAM, and ports that only keep a log.
struct FlatBus {
    using Memory = std::array<u8, 0x10000>;

    Memory memory{};
    std::vector<PortAccess> ports;
    u8 input = 0;  ///< What every port reads as.

    static inline thread_local FlatBus* current = nullptr;

    FlatBus() {
        current = this;
        tss::MemoryMap& map = tss::memory_map;
        for (unsigned page = 0; page < tss::kPageCount; ++page)
            map.read_pages[page] = map.write_pages[page] = &memory[page * tss::kPageSize];
        map.on_port_in = [](u16 port) {
            return current->ports.emplace_back(PortAccess{false, port, current->input}).value;
        };
        map.on_port_out = [](u16 port, u8 value) { current->ports.push_back({true, port, value}); };
    }
    ~FlatBus() { tss::memory_map = {}; }
    FlatBus(const FlatBus&) = delete;
    FlatBus& operator=(const FlatBus&) = delete;
};

}  // namespace test
