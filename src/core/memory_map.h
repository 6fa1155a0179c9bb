#pragma once

#include <array>

#include "core/rom_map.h"
#include "core/z80_state.h"

namespace tss {

struct Machine;

inline constexpr unsigned kPageBits = 10;
inline constexpr unsigned kPageSize = 1u << kPageBits;
inline constexpr unsigned kPageCount = 64;
using rom::kBankSize;
inline constexpr unsigned kSlotCount = 3;
inline constexpr u16 kRamStart = 0xC000;
inline constexpr unsigned kRamSize = 0x2000;
inline constexpr u16 kRamControlRegister = 0xFFFC;
inline constexpr u16 kFirstSlotRegister = 0xFFFD;  ///< Followed by those of slots 1 and 2.

// The console's own callbacks. They act on `current_machine`.
void memory_write(u16 address, u8 value);
u8 port_in(u16 port);
void port_out(u16 port, u8 value);

/// What the Z80 is wired to. Any callback may rebuild the pages, so a page is looked up afresh at each access.
struct MemoryMap {
    /// What the CPU reads while no machine is mapped.
    static constexpr std::array<u8, kPageSize> kEmptyPage{};

    std::array<const u8*, kPageCount> read_pages;  ///< Never null.
    std::array<u8*, kPageCount> write_pages{};     ///< Null where writes go to `on_write`.
    void (*on_write)(u16 address, u8 value) = memory_write;
    u8 (*on_port_in)(u16 port) = port_in;
    void (*on_port_out)(u16 port, u8 value) = port_out;

    constexpr MemoryMap() { read_pages.fill(kEmptyPage.data()); }

    [[gnu::always_inline]] u8 read8(u16 address) const { return read_pages[address >> kPageBits][address % kPageSize]; }

    [[gnu::always_inline]] void write8(u16 address, u8 value) const {
        if (u8* page = write_pages[address >> kPageBits]) [[likely]]
            page[address % kPageSize] = value;
        else
            on_write(address, value);
    }

    [[gnu::always_inline]] u16 read16(u16 address) const {
        return make_word(read8(static_cast<u16>(address + 1)), read8(address));
    }

    /// The low byte goes first.
    [[gnu::always_inline]] void write16(u16 address, u16 word) const {
        write8(address, low_byte(word));
        write8(static_cast<u16>(address + 1), high_byte(word));
    }
};

/// Each thread runs one machine at a time: the one that last claimed these with `Machine::map_pages`. One per thread,
/// not one per process, because the art pack maker runs its machines on a thread of its own while the main thread may
/// still install a ROM (with VO_PACK_DROP_OLD), which resets its machine and records the menu sounds.
extern constinit thread_local MemoryMap memory_map;
extern constinit thread_local Machine* current_machine;

[[gnu::always_inline]] inline u8 read8(u16 address) { return memory_map.read8(address); }
[[gnu::always_inline]] inline u16 read16(u16 address) { return memory_map.read16(address); }
[[gnu::always_inline]] inline void write8(u16 address, u8 value) { memory_map.write8(address, value); }
[[gnu::always_inline]] inline void write16(u16 address, u16 word) { memory_map.write16(address, word); }

}  // namespace tss
