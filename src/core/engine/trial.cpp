// Trying a routine: the snapshot, the watch on the ports, and keeping the run or rolling it back.
#include <optional>

#include "core/engine/engine.h"
#include "core/engine/run.h"

namespace tss::engine {
namespace {

/// What only a port can change.
struct Devices {
    VdpState vdp;
    Psg psg;
    u8 memory_control, io_control;

    explicit Devices(const Machine& machine)
        : vdp{machine.vdp}, psg{machine.psg}, memory_control{machine.memory_control}, io_control{machine.io_control} {}
};

// The state to go back to, and the port handlers that the watch stands in for. Building it takes
// the copy, so it must exist before the run changes anything.
struct Trial {
    Machine& machine;
    Z80State cpu;
    Ram ram;
    Slots slots;
    u8 ram_control;
    std::optional<Devices> devices;  ///< Copied at the first port access, which most runs never make.
    u8 (*port_in)(u16);
    void (*port_out)(u16, u8);

    explicit Trial(Machine& machine)
        : machine{machine},
          cpu{machine.cpu},
          ram{machine.ram},
          slots{machine.slots},
          ram_control{machine.ram_control},
          port_in{memory_map.on_port_in},
          port_out{memory_map.on_port_out} {}
};

constinit thread_local Trial* current_trial = nullptr;

Trial& note_port_access() {
    Trial& trial = *current_trial;
    // Copied before the access goes through, so the devices are still as they were when the run
    // began. Later accesses must not copy again.
    if (!trial.devices) trial.devices.emplace(trial.machine);
    port_touched = true;
    return trial;
}

u8 port_in_hook(u16 port) { return note_port_access().port_in(port); }
void port_out_hook(u16 port, u8 value) { note_port_access().port_out(port, value); }

void run_watched(Trial& trial, RoutineFunction function) {
    MemoryMap& bus = memory_map;
    current_trial = &trial;
    bus.on_port_in = port_in_hook;
    bus.on_port_out = port_out_hook;
    // The routine works on the live machine, not on the copy, so keeping a run costs nothing more.
    EngineContext context{&trial.machine, &trial.machine.cpu};
    function(&context);
    // The real handlers go back before the result is judged, since the hooks above need
    // `current_trial`.
    bus.on_port_in = trial.port_in;
    bus.on_port_out = trial.port_out;
    current_trial = nullptr;
}

void roll_back(const Trial& trial, Machine& machine) {
    machine.cpu = trial.cpu;
    machine.ram = trial.ram;
    machine.ram_control = trial.ram_control;
    // The mapping follows from the slots, so it is rebuilt after them, and only if the run left
    // them different.
    if (machine.slots != trial.slots) {
        machine.slots = trial.slots;
        machine.map_pages();
    }
    // Without a port access there is no device copy and nothing to restore.
    if (!trial.devices) return;
    // Only the `VdpState` part was copied, so only that part is assigned.
    static_cast<VdpState&>(machine.vdp) = trial.devices->vdp;
    machine.psg = trial.devices->psg;
    machine.memory_control = trial.devices->memory_control;
    machine.io_control = trial.devices->io_control;
}

/// Not inlined, to keep the snapshot out of the frame of every line's call.
[[gnu::noinline]] bool try_routine(Machine& machine, Engine& engine, Routine& routine, u64 target) {
    const Hooks& hooks = machine.hooks;
    if (hooks.begin_trial) hooks.begin_trial(hooks.owner);
    begin_run(engine, target);
    Trial trial{machine};
    // Cleared after the snapshot, so that a rollback brings the old value back.
    machine.cpu.ei_shadow = 0;
    run_watched(trial, routine.entry->function);

    const u32 lines = line_clock.lines;
    // Asked once more, as the routine may have crossed a line or touched a port since its last
    // check.
    const bool kept = !give_up_flag && lines_allowed(machine, lines, port_touched);
    if (!kept) roll_back(trial, machine);
    // The call in progress covers one line itself: a run that crossed three boundaries leaves two
    // calls to skip, and one that crossed a single boundary leaves none.
    if (kept && lines > 0) machine.lines_to_skip = lines - 1;
    // Told after any rollback, when the machine is in its final state.
    if (hooks.end_trial) hooks.end_trial(hooks.owner, kept);
    count_result(engine, routine, kept);
    return kept;
}

}  // namespace

u64 run(Machine& machine, Engine& engine, u64 target) {
    const BlockMap& blocks = *engine.blocks;
    return run_until(machine, target, [&] {
        Routine* routine = engine.routine_at(machine);
        // A run given up has been rolled back to the same PC, so the block there runs from the
        // state the routine found.
        if (!routine || !try_routine(machine, engine, *routine, target)) machine.run_block(blocks);
    });
}

}  // namespace tss::engine
