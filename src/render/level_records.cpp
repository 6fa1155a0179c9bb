/*
 * Turns raw ROM bytes into level headers and object lists. A level number leads through a pointer
 * table to its header, while an object list is found through a table in the object bank and then
 * walked from its first control record. Record lengths drive that walk, since the count byte can
 * only be found by stepping over each record before it. Nothing here keeps state.
 */
#include "render/level_records.h"

#include "base/bytes.h"
#include "core/rom_map.h"

namespace render {
namespace {

using base::byte_at;
using base::word_at;

/// The game tests the tag's bits in this order, so 0x86 is an arm record and 0x83 an object.
ControlRecord::Type record_type(u8 tag) {
    if (tag & 1) return ControlRecord::Type::Object;
    if (tag & 2) return ControlRecord::Type::Arm;
    return tag & 4 ? ControlRecord::Type::Object : ControlRecord::Type::Data;
}

}  // namespace

LevelHeader read_level_header(ByteSpan rom, int level) {
    // The word is used as a ROM offset as it stands, with no bank applied; level 1 reads the
    // table's second word.
    const int offset = word_at(rom, rom::kLevelHeaders + 2 * level);
    return {
        .offset = offset,
        .bank = byte_at(rom, offset + kHeaderBank) & 0x0F,
        .row_table = word_at(rom, offset + kHeaderRowTable),
        .column_table = word_at(rom, offset + kHeaderColumnTable),
        .start_column = byte_at(rom, offset + kHeaderStartColumn),
        .start_row = byte_at(rom, offset + kHeaderStartRow),
        .last_column = byte_at(rom, offset + kHeaderLastColumn),
        .last_row = byte_at(rom, offset + kHeaderLastRow),
        .scroll_flags = byte_at(rom, offset + kHeaderScrollFlags),
        .block_table = word_at(rom, offset + kHeaderBlockTable),
    };
}

int object_table_pointer(int level) { return rom::kObjectTables + 2 * level; }

ObjectEntry read_object_entry(ByteSpan bytes, int offset) {
    return {byte_at(bytes, offset), byte_at(bytes, offset + 1), byte_at(bytes, offset + 2), byte_at(bytes, offset + 3)};
}

ControlRecord read_control_record(ByteSpan bytes, int offset) {
    const u8 tag = byte_at(bytes, offset);
    ControlRecord record{record_type(tag), tag, offset, 2, read_object_entry(bytes, offset + 1)};
    if (record.type == ControlRecord::Type::Object) record.length = 1 + kObjectEntryBytes;
    // The length byte counts only what follows it, so a length of 3 makes a record of 5 bytes.
    if (record.type == ControlRecord::Type::Data) record.length += byte_at(bytes, offset + 1);
    return record;
}

int skip_control_records(ByteSpan bytes, int offset, int max_records) {
    for (int taken = 0; taken < max_records && is_control_tag(byte_at(bytes, offset)); ++taken) {
        offset += read_control_record(bytes, offset).length;
    }
    return offset;
}

Bytes read_object_list(ByteSpan bytes, int offset) {
    const int count_at = skip_control_records(bytes, offset);
    // A count of 3 puts the end 13 bytes after `count_at`; a count of 0 still keeps the count
    // byte.
    const int end = count_at + 1 + kObjectEntryBytes * byte_at(bytes, count_at);
    Bytes list;
    for (int position = offset; position < end; ++position) list.push_back(byte_at(bytes, position));
    return list;
}

int object_list_offset(ByteSpan rom, int table, int index) {
    // Both the table and the list it points to are read through the same bank.
    return banked_offset(kObjectListBank, word_at(rom, banked_offset(kObjectListBank, table + 2 * index)));
}

}  // namespace render
