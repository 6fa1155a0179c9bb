// The console: CPU, memory, mapper, video and sound, and the loop that runs one frame of them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/hook_site.h"
#include "core/memory_map.h"
#include "core/psg.h"
#include "core/timing.h"
#include "core/vdp.h"
#include "core/z80_state.h"

namespace tss {

struct BlockMap;

/// The bits of a pad byte; set means pressed.
namespace pad {
inline constexpr u8 kUp = 0x01;
inline constexpr u8 kDown = 0x02;
inline constexpr u8 kLeft = 0x04;
inline constexpr u8 kRight = 0x08;
inline constexpr u8 kButton1 = 0x10;
inline constexpr u8 kButton2 = 0x20;
}  // namespace pad

using Ram = std::array<u8, kRamSize>;
using Slots = std::array<u8, kSlotCount>;

/// A sound source beside the PSG. It follows the machine and never changes it.
class SoundExtra {
public:
    virtual ~SoundExtra() = default;
    /// Called each line before the PSG runs. Returns the PSG channels that it stands in for, one bit each.
    virtual unsigned follow(const Machine& machine) = 0;
    /// Adds its sound to the stereo pairs that the PSG has just made.
    virtual void mix(std::span<s16> samples) = 0;
};

/// Runs code until the T-state counter has reached `target`, and returns the counter.
using RunCallback = std::function<u64(Machine& machine, u64 target)>;

/// The plain interpreter: no blocks and no hooks.
u64 run_interpreter(Machine& machine, u64 target);

/// About 250 KB beside the ROM, so keep it off small stacks. Assignment reuses the target's storage, and neither
/// copying nor assigning touches the memory map.
struct Machine {
    Z80State cpu;
    Vdp vdp;
    Psg psg;
    Ram ram{};
    std::vector<u8> rom;  ///< May be overwritten in place at any time. Call `map_pages` when its storage changes.
    Slots slots{0, 1, 2};
    u8 ram_control = 0, memory_control = 0, io_control = 0;  ///< Stored, and without effect.

    u8 pad1 = 0, pad2 = 0;
    bool pause = false;       ///< The pause button is held. A press raises the NMI at the end of the frame.
    bool last_pause = false;  ///< `pause` during the previous frame.

    u64 frame = 0;          ///< Frames completed since reset.
    int line = 0;           ///< The line being run.
    u32 lines_to_skip = 0;  ///< Coming lines whose code the routine engine has already run.

    Samples samples;     ///< `run_frame` appends; whoever plays them empties it.
    bool quiet = false;  ///< No picture and no samples. The game runs the same.

    RunCallback run_cpu = run_interpreter;  ///< Called for each line. Replace it with `set_run_callback`.
    std::shared_ptr<const void> run_data;   ///< What a callback points to: owning it would make copies allocate.
    std::function<void(Machine&)> before_frame;
    SoundExtra* sound_extra = nullptr;  ///< Not owned.
    Hooks hooks;

    Machine() = default;
    Machine(const Machine&) = default;
    Machine& operator=(const Machine&) = default;
    /// Gives up this thread's memory map if it holds it.
    ~Machine();

    /// Power-on. Keeps the ROM, the callbacks, the hooks, the inputs and `quiet`, and claims the memory map.
    void reset();

    /// Makes this the thread's `current_machine` and rebuilds the pages from `slots`. An image that does not end with
    /// a whole bank is filled up with zeros first.
    void map_pages();

    /// Claims the memory map and runs 262 lines.
    void run_frame();

    // One step of the block runner (core/engine/dispatcher.h), which looks the blocks up in `map`.
    /// Runs the block at PC through its function when it has one, else interprets it as `step_block` does.
    void run_block(const BlockMap& map);
    /// Interprets up to the next control transfer, halt or block start, however far that is. No hook fires.
    void interpret_to_block(const BlockMap& map);

    /// Not from inside the callback that it replaces.
    void set_run_callback(RunCallback callback);

    /// RAM by Z80 address. Writing here does not reach the mapper.
    u8& ram_at(unsigned address) { return ram[address % kRamSize]; }
    u8 ram_at(unsigned address) const { return ram[address % kRamSize]; }
    u16 ram_word(unsigned address) const { return make_word(ram_at(address + 1), ram_at(address)); }
    void set_ram_word(unsigned address, unsigned word) {
        ram_at(address) = low_byte(word);
        ram_at(address + 1) = high_byte(word);
    }

    /// Where in the image the CPU reads `address`, which must be below `kRamStart`.
    u32 rom_offset(u16 address) const {
        return address < kPageSize ? address : slots[address / kBankSize] * kBankSize + address % kBankSize;
    }

    bool irq_due() const { return vdp.irq_pending() && cpu.accepts_irq(); }
    bool pause_due() const { return pause && !last_pause; }
};

/// What a hooked place does once it has found its patch on: hands the site's handler the context and the site.
[[gnu::always_inline]] inline void call_hook(Hook hook, const HookSite& site, const EngineContext& context) {
    context.machine->hooks.handler(hook)(&context, &site);
}

/// The loop of every run callback: takes interrupts, lets a halted CPU idle, and calls `advance` to run some code.
/// Every runner honours `lines_to_skip`, so a state that was saved under the routine engine goes on alike without it.
template <class Advance>
u64 run_until(Machine& machine, u64 target, Advance advance) {
    Z80State& cpu = machine.cpu;
    if (machine.lines_to_skip > 0) {
        --machine.lines_to_skip;
        return cpu.tstates;
    }
    while (cpu.tstates < target) {
        if (machine.irq_due())
            cpu.take_irq();
        else if (cpu.halted)
            cpu.idle_until(target);
        else
            advance();
    }
    return cpu.tstates;
}

}  // namespace tss
