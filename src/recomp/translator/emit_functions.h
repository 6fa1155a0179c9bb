// The two kinds of generated function. Both are named by address.
#pragma once

#include "recomp/translator/emit_code.h"
#include "recomp/translator/routine_extent.h"

namespace recomp {

/// A `tss::BlockFunction` called block_XXXX.
std::string emit_block(const Block& block);

/// A `tss::RoutineFunction` called routine_XXXX.
std::string emit_routine(const CodeMap& map, u16 entry, const std::set<u16>& extent, RoutineSites& sites);

}  // namespace recomp
