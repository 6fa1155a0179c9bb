// The instruction emitter that blocks and routines share. It leaves a block's way out to its caller.
#pragma once

#include <map>
#include <set>
#include <string>

#include "base/strings.h"
#include "core/z80/block_cut.h"

namespace recomp {

/// C++ text in the making, for a scope in which `z` is the register record.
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

/// Site records that routines hold: each routine has its own, named `routine_hook_sites` in the generated code.
struct RoutineSites {
    std::string rows;
    unsigned count = 0;
    std::map<u16, unsigned> numbers;  ///< of the current routine's records, by address
};

/// Gives the routine whose blocks start at `extent` a record for each hook site among them, in the order of
/// `kHookedPlaces`.
void list_routine_sites(const std::set<u16>& extent, RoutineSites& sites);

/// Emits the test and call of the hook at `address`, if there is one. In a block, the hook hands the block's own
/// record, and one whose handler stands in for the block returns. In a routine (`routine_sites` given), the hook hands
/// the routine's context and a record of the routine's own, and no handler stands in for the code.
void emit_hook(Code& code, u16 address, RoutineSites* routine_sites = nullptr);

/// Emits all instructions but a last one that transfers control.
void emit_straight_code(Code& code, const tss::z80::Block& block);

/// Emits the rest of the block, after which PC is where execution goes on and nothing is owed.
void emit_exit(Code& code, const tss::z80::Block& block);

}  // namespace recomp
