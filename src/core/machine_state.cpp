/*
 * Copies a machine's state out and back through one template, so that both directions cover the
 * same fields.
 */
#include "core/machine_state.h"

namespace tss {
namespace {

/// `Machine` and `MachineState` give these the same names.
template <class From, class To>
void copy_shared_fields(const From& from, To& to) {
    to.cpu = from.cpu;
    // The cast limits the assignment to the `VdpState` part, whichever side is the full `Vdp`.
    static_cast<VdpState&>(to.vdp) = from.vdp;
    to.psg = from.psg;
    to.ram = from.ram;
    to.slots = from.slots;
    to.ram_control = from.ram_control;
    to.memory_control = from.memory_control;
    to.io_control = from.io_control;
    to.last_pause = from.last_pause;
    to.frame = from.frame;
    to.lines_to_skip = from.lines_to_skip;
}

}  // namespace

void capture_state(const Machine& machine, MachineState& state) { copy_shared_fields(machine, state); }

void restore_state(Machine& machine, const MachineState& state) {
    copy_shared_fields(state, machine);
    // The pages still show the banks from before the copy. This rebuilds them from the restored
    // slots.
    machine.map_pages();
}

}  // namespace tss
