// Which blocks a routine function holds.
#pragma once

#include <map>
#include <set>

#include "recomp/symbols.h"

namespace recomp {

/// An image's code, cut up.
struct CodeMap {
    std::map<u16, Block> blocks;
    std::map<u16, std::string> routines;  ///< Each is a boundary to all the others.
};

CodeMap map_code(ByteSpan image, const Symbols& symbols);

/// Whether an edge to `to` stays inside the routine that starts at `entry`, wherever `to` lies. Other edges are left to
/// the engine: those to another routine, and those to code that is no block (it holds HALT or runs off the image),
/// which only the interpreter can run. An edge that stays inside finds its bank switched out at run time (`lost_bank`).
bool stays_inside(const CodeMap& map, u16 entry, u16 to);

/// The blocks that can be reached from `entry`, itself a block, without entering a call. They need not be adjacent,
/// may lie below the entry, and may be held by other routines too.
std::set<u16> routine_extent(const CodeMap& map, u16 entry);

/// The address of an instruction that keeps these blocks from being one function: EI, IM, RETI, RETN, JP (IX), JP (IY).
std::optional<u16> find_obstacle(const CodeMap& map, const std::set<u16>& extent);

}  // namespace recomp
