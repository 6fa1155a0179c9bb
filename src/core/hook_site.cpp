#include "core/hook_site.h"

#include "core/machine.h"

namespace tss {

void hook_interpret_range(const EngineContext* context, const HookSite* site) {
    // The range is one block, so it holds no more instructions than bytes. The bound keeps an image whose block
    // loops onto itself from hanging the frame.
    Z80State& cpu = *context->regs;
    for (int left = site->end - site->address; left > 0 && cpu.pc >= site->address && cpu.pc < site->end; --left)
        cpu.step();
}

}  // namespace tss
