// Edits of a screen's raw object list. The format is that of render/level_records.h.
#pragma once

#include <optional>
#include <string>

#include "randomizer/level/grid.h"
#include "render/level_records.h"

namespace stagegen {

using render::ControlRecord;
using render::ObjectEntry;
using render::read_object_list;

using ObjectList = Bytes;
using Entries = std::vector<ObjectEntry>;

/// The tag of the control record that places a stage's end object.
constexpr u8 kEndRecordTag = 0x84;

/// An entry from whole numbers that are known to fit their bytes.
constexpr ObjectEntry make_entry(int kind, int y, int x, int parameter) {
    return {static_cast<u8>(kind), static_cast<u8>(y), static_cast<u8>(x), static_cast<u8>(parameter)};
}

/// A count and the entries, without control records. With no entries this is the empty list, a single 0.
ObjectList make_list(const Entries& entries = {});

/// Puts an end record for `object` after the list's other control records.
void add_end_record(ObjectList& list, ObjectEntry object);

/// Offset of the count byte, after any number of control records; the list's length when it has none.
int list_count_pos(ByteSpan list);

std::vector<ControlRecord> control_records(ByteSpan list);

/// As many entries as the count says and the list holds whole.
Entries screen_entries(ByteSpan list);
/// The same with the count byte at `count_at`.
Entries entries_after(ByteSpan list, int count_at);

/// Keeps the control records and whatever follows the old entries. A list without a count byte is left alone.
void set_screen_entries(ObjectList& list, const Entries& entries);

template <class Test>
void erase_entries_if(ObjectList& list, Test test) {
    Entries entries = screen_entries(list);
    std::erase_if(entries, test);
    set_screen_entries(list, entries);
}

/// " %02x" for each byte, for traces and findings.
std::string hex_bytes(ByteSpan list);

/// False when the list has no entries.
bool drop_last_entry(ObjectList& list);

/// Takes out the story objects that only make sense in the game's own levels.
void drop_kind_51_52(ObjectList& list);

/// Drops entries, always from the fullest list, until the lists take at most 306 bytes. A list whose `exempt` value is
/// not 0 is neither counted nor trimmed.
void trim_object_lists(std::vector<ObjectList>& lists, std::span<const int> exempt = {});

/// A castle's lists, for `castle_room_list`.
struct CastleLists {
    std::span<const ObjectList> lists;  ///< One for each grid cell, `stride` to a row.
    int stride = 0;
    int rows = 0;
    int slots_per_row = 0;            ///< The game steps by one fewer than a row has screens.
    std::optional<Cell> finale_room;  ///< Grumok's: the room above it keeps its story objects.
};

/// The list for one slot of a castle's object table. Of the border rooms only the start room has one.
ObjectList castle_room_list(const CastleLists& castle, int slot);

}  // namespace stagegen
