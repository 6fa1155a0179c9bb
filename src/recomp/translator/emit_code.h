// The instruction emitter that blocks and routines share. It leaves a block's way out to its caller.
#pragma once

#include <string>

#include "base/strings.h"
#include "core/z80/block_cut.h"

namespace recomp {

/// C++ text in the making, for a scope in which `z` is the register record and `bus` the memory map.
struct Code {
    std::string text;
    int depth = 0;
    /// R and T-states of instructions already emitted, to be booked in one go before anything can see them.
    unsigned owed_fetches = 0, owed_cycles = 0;

    BASE_PRINTF(2) void line(const char* pattern, ...);
    /// A line that ends with an opening brace.
    void open(const std::string& head);
    void close();
    /// Books what is owed.
    void settle();
};

/// Emits the test and call of the hook at `address`, if there is one. A handler that stands in for its block is called
/// only if `may_replace`, and the function then returns.
void emit_hook(Code& code, u16 address, bool may_replace);

/// Emits all instructions but a last one that transfers control.
void emit_straight_code(Code& code, const tss::z80::Block& block);

/// Emits the rest of the block, after which PC is where execution goes on and nothing is owed. If `tell_taken`, the
/// variable `taken` then says whether control was transferred.
void emit_exit(Code& code, const tss::z80::Block& block, bool tell_taken);

}  // namespace recomp
