// The mapper and the ports: what the CPU reaches through the memory map.
#include "core/memory_map.h"

#include <algorithm>

#include "core/machine.h"

namespace tss {

constinit thread_local MemoryMap memory_map;
constinit thread_local Machine* current_machine = nullptr;

namespace {

constexpr unsigned kPagesPerBank = kBankSize / kPageSize;
constexpr unsigned kFirstRamPage = kRamStart / kPageSize;

/// Only these bits of a port's number are decoded.
constexpr u16 kPortBits = 0xC1;
enum Port : u8 {
    kMemoryControl = 0x00,
    kIoControl = 0x01,
    kVCounter = 0x40,  ///< Writes to both counters' ports reach the PSG.
    kHCounter = 0x41,
    kVdpData = 0x80,
    kVdpControl = 0x81,
    kPadsA = 0xC0,
    kPadsB = 0xC1,
};

constexpr int kLastStraightLine = 218;  ///< After it the V counter steps back, to fit 262 lines into a byte.
constexpr int kPixelsPerLine = 342;
constexpr u8 kPadBits = 0x3F;

void select_bank(Machine& machine, unsigned slot, u8 bank) {
    // Bank numbers wrap at the image's size: with 8 banks, 9 selects bank 1. The image must hold
    // at least one whole bank, or this divides by zero.
    machine.slots[slot] = static_cast<u8>(bank % (machine.rom.size() / kBankSize));
    const u8* bytes = &machine.rom[machine.slots[slot] * kBankSize];
    MemoryMap& map = memory_map;
    for (unsigned page = 0; page < kPagesPerBank; ++page)
        map.read_pages[slot * kPagesPerBank + page] = bytes + page * kPageSize;
    // Choosing a bank for slot 0 has just overwritten page 0, so it is put back after the loop.
    map.read_pages[0] = machine.rom.data();  // The interrupt vectors never move.
}

}  // namespace

void Machine::map_pages() {
    current_machine = this;
    // Rounds up to whole banks, and to one bank for an empty image. It comes before the slots
    // because resizing may move the storage that their page pointers refer to.
    rom.resize(std::max<std::size_t>((rom.size() + kBankSize - 1) / kBankSize, 1) * kBankSize);
    for (unsigned slot = 0; slot < kSlotCount; ++slot) select_bank(*this, slot, slots[slot]);
    MemoryMap& map = memory_map;
    map.write_pages = {};
    // `ram_at` wraps, so the 8 KB appear twice: pages 48 (0xC000) and 56 (0xE000) share the same
    // bytes.
    for (unsigned page = kFirstRamPage; page < kPageCount; ++page)
        map.read_pages[page] = map.write_pages[page] = &ram_at(page * kPageSize);
    // Sends writes to the whole last page through `memory_write`, which alone acts on the mapper
    // registers. The same RAM bytes written through 0xDFFC-0xDFFF change no bank.
    map.write_pages[kRamControlRegister / kPageSize] = nullptr;
}

void memory_write(u16 address, u8 value) {
    if (address < kRamStart) return;
    Machine& machine = *current_machine;
    // Register writes land in RAM too, so the CPU reads back the value it wrote, not the wrapped
    // bank number.
    machine.ram_at(address) = value;
    if (address == kRamControlRegister) machine.ram_control = value;
    if (address >= kFirstSlotRegister) select_bank(machine, address - kFirstSlotRegister, value);
}

u8 port_in(u16 port) {
    Machine& machine = *current_machine;
    // Ports repeat across the range: 0x7E & 0xC1 is 0x40, the V counter, and 0xDC gives 0xC0, the
    // first pad port.
    switch (port & kPortBits) {
        case kVCounter: return static_cast<u8>(machine.line > kLastStraightLine ? machine.line - 6 : machine.line);
        case kHCounter:
            // Counts in steps of two pixels, from 0 to 170. Halfway through a line it reads 85.
            return static_cast<u8>(machine.cpu.tstates % kCyclesPerLine * kPixelsPerLine / kCyclesPerLine / 2);
        case kVdpData: return machine.vdp.read_data();
        case kVdpControl: return machine.vdp.read_status();
        // A pressed button reads as 0. Pad 2's up and down fill bits 6 and 7, and the cast drops
        // its other bits, which `kPadsB` returns in bits 0-3.
        case kPadsA: return static_cast<u8>(~((machine.pad1 & kPadBits) | machine.pad2 << 6));
        case kPadsB: return static_cast<u8>(~((machine.pad2 & kPadBits) >> 2));
        default: return 0xFF;
    }
}

void port_out(u16 port, u8 value) {
    Machine& machine = *current_machine;
    switch (port & kPortBits) {
        case kMemoryControl: machine.memory_control = value; break;
        case kIoControl: machine.io_control = value; break;
        case kVCounter:
        case kHCounter: machine.psg.write(value); break;
        case kVdpData: machine.vdp.write_data(value); break;
        case kVdpControl: machine.vdp.write_control(value); break;
        default: break;
    }
}

}  // namespace tss
