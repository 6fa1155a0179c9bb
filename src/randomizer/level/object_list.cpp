/*
 * Reads and edits raw object lists: control records, a count byte, the entries, then possibly
 * other bytes. Edits of entries find the count byte with list_count_pos, decode the entries into a
 * copy, change it and splice it back through set_screen_entries, which leaves the bytes on both
 * sides as they were. Trimming a table to its budget and choosing a castle slot's list are built
 * from these steps.
 */
#include "randomizer/level/object_list.h"

#include <algorithm>
#include <limits>

#include "base/strings.h"
#include "randomizer/level/kinds.h"

namespace stagegen {
namespace {

using render::kObjectEntryBytes;

/// What is left of the end of bank 2 after a table of twelve lists.
constexpr std::size_t kListBudget = 306;

}  // namespace

ObjectList make_list(const Entries& entries) {
    // The braces make a list of one byte that holds the count, not a list of that many bytes. One
    // byte counts up to 255 entries.
    ObjectList list{static_cast<u8>(entries.size())};
    for (const ObjectEntry& entry : entries) list.insert(list.end(), {entry.kind, entry.y, entry.x, entry.parameter});
    return list;
}

void add_end_record(ObjectList& list, ObjectEntry object) {
    // Inserting at the count byte makes this the last control record and moves the count and
    // entries back by five bytes.
    list.insert(list.begin() + list_count_pos(list),
                {kEndRecordTag, object.kind, object.y, object.x, object.parameter});
}

int list_count_pos(ByteSpan list) {
    const int position = render::skip_control_records(list, 0, std::numeric_limits<int>::max());
    // The clamp keeps the result inside the list, so callers can take a position equal to the size
    // as "no count byte".
    return std::min(position, static_cast<int>(list.size()));
}

std::vector<ControlRecord> control_records(ByteSpan list) {
    std::vector<ControlRecord> records;
    for (int position = 0, end = list_count_pos(list); position < end; position += records.back().length) {
        records.push_back(render::read_control_record(list, position));
    }
    return records;
}

Entries screen_entries(ByteSpan list) { return entries_after(list, list_count_pos(list)); }

Entries entries_after(ByteSpan list, int count_at) {
    if (count_at >= std::ssize(list)) return {};
    // Whole entries that fit behind the count byte. With four bytes to an entry, an 11-byte list
    // that starts with a count of 3 has room for (11 - 0 - 1) / 4 = 2, so two are read.
    const int room = (static_cast<int>(list.size()) - count_at - 1) / kObjectEntryBytes;
    Entries entries;
    for (int i = 0; i < std::min<int>(list[count_at], room); ++i) {
        entries.push_back(render::read_object_entry(list, count_at + 1 + i * kObjectEntryBytes));
    }
    return entries;
}

void set_screen_entries(ObjectList& list, const Entries& entries) {
    const int count_at = list_count_pos(list);
    if (count_at == std::ssize(list)) return;
    // A count that claims more than the list holds is cut off at the list's end, which keeps the
    // erase in range.
    const int old_end = std::min<int>(count_at + 1 + kObjectEntryBytes * list[count_at], list.size());
    const ObjectList body = make_list(entries);
    // erase returns the place where the old count stood, so the new count and entries land ahead
    // of any trailing bytes.
    list.insert(list.erase(list.begin() + count_at, list.begin() + old_end), body.begin(), body.end());
}

std::string hex_bytes(ByteSpan list) {
    std::string text;
    for (const u8 byte : list) text += base::format(" %02x", byte);
    return text;
}

bool drop_last_entry(ObjectList& list) {
    Entries entries = screen_entries(list);
    if (entries.empty()) return false;
    entries.pop_back();
    set_screen_entries(list, entries);
    return true;
}

void drop_kind_51_52(ObjectList& list) {
    erase_entries_if(list, [](const ObjectEntry& entry) {
        return (entry.kind == kind::kCaptive && entry.parameter == 0) ||
               (entry.kind == kind::kTreasure && entry.parameter == 1);
    });
}

void trim_object_lists(std::vector<ObjectList>& lists, std::span<const int> exempt) {
    for (;;) {
        std::size_t bytes = 0;
        std::size_t most = 0;
        ObjectList* fullest = nullptr;
        // Everything is counted anew on each pass, since dropping an entry can make another list
        // the fullest. On a tie the earlier list is trimmed.
        for (std::size_t i = 0; i < lists.size(); ++i) {
            if (i < exempt.size() && exempt[i] != 0) continue;
            bytes += lists[i].size();
            const std::size_t count = screen_entries(lists[i]).size();
            if (count <= most) continue;
            most = count;
            fullest = &lists[i];
        }
        // Without an entry left to drop the loop has to end even above the budget, as control
        // records and count bytes are not trimmed.
        if (bytes <= kListBudget || !fullest) return;
        drop_last_entry(*fullest);
    }
}

ObjectList castle_room_list(const CastleLists& castle, int slot) {
    // Slots and lists have different row lengths. With 5 slots to a row and a stride of 6, slot 7
    // is row 1, column 2, and its list is number 8. `slots_per_row` must not be 0.
    const Cell room{slot / castle.slots_per_row, slot % castle.slots_per_row};
    const bool has_list = room.column == 0 ? room.row == 1 : room.row < castle.rows;
    const int index = room.row * castle.stride + room.column;
    if (!has_list || index >= std::ssize(castle.lists)) return make_list();
    ObjectList list = castle.lists[index];
    // An empty `finale_room` equals no cell, so then each list loses its story objects. The edit
    // is made on a copy.
    if (castle.finale_room != Cell{room.row + 1, room.column}) drop_kind_51_52(list);
    return list;
}

}  // namespace stagegen
