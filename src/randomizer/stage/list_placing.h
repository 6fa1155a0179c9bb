// Finding room in bank 2 for a stage's object lists, at the cost of creatures if need be.
#pragma once

#include <string>

#include "randomizer/level/bank_space.h"
#include "randomizer/level/object_list.h"

namespace stagegen {

/// The game counts a leftward stage's screens down from slot 7, and wraps round below 0.
constexpr int leftward_list_slot(int screen, int screens) { return (8 - screens + screen) & 0x7F; }

/// Drops creatures from the middle screens in turn until all lists should fit the end of bank 2 and the `spare` ranges.
bool trim_to_fit(std::vector<ObjectList>& lists, std::span<const ObjectList> boat_lists,
                 std::span<const ByteRange> spare, std::string& error);

/// Writes the lists, and an object table that has them in order.
bool place_lists(Bytes& rom, std::span<const ObjectList> lists, std::vector<ByteRange> spare, std::string& error);

/// The same in a leftward stage's slots. The table then has a hole in its middle, which takes lists too.
bool place_leftward_lists(Bytes& rom, std::vector<ObjectList>& lists, const std::vector<ByteRange>& spare,
                          std::string& error);

}  // namespace stagegen
