// The formats in which the game keeps its levels: headers, packed screens and object lists.
// The wide tracker, the spawn patch and the randomizer all read them through this one parser.
// Whatever lies outside the bytes given reads as 0.
#pragma once

#include <array>

#include "base/types.h"
#include "core/rom_map.h"

namespace render {

/// ROM offset of a Z80 address seen through `bank`: only the address's low 14 bits count.
constexpr int banked_offset(int bank, int address) {
    return bank * static_cast<int>(rom::kBankSize) + (address & rom::kBankMask);
}

// ---- Headers

constexpr int kLevelSlots = 18;  ///< Levels are numbered from 1.
constexpr int kObjectListBank = 2;
constexpr int kBlockBank = 5;

/// Where each field lies in a level's twelve header bytes.
enum HeaderField : int {
    kHeaderBank = 0,
    kHeaderRowTable = 1,
    kHeaderColumnTable = 3,
    kHeaderStartColumn = 5,
    kHeaderStartRow = 6,
    kHeaderLastColumn = 7,
    kHeaderLastRow = 8,
    kHeaderScrollFlags = 9,
    kHeaderBlockTable = 10,
};

/// Rows and columns count screens. The three tables are Z80 addresses.
struct LevelHeader {
    int offset = 0;        ///< Of the header itself in the ROM.
    int bank = 0;          ///< Holds the row and column tables, their lists and the packed screens.
    u16 row_table = 0;     ///< For each row, a list of screen pointers by column.
    u16 column_table = 0;  ///< For each column, a list of screen pointers by row.
    int start_column = 0;  ///< Counted from 1.
    int start_row = 0;
    int last_column = 0;
    int last_row = 0;
    int scroll_flags = 0;
    u16 block_table = 0;  ///< In kBlockBank: 256 pointers, each to four tile words.
};

LevelHeader read_level_header(ByteSpan rom, int level);

/// ROM offset of the word that holds the address of a level's object table.
int object_table_pointer(int level);

// ---- Screens

constexpr int kScreenBlockRows = 12;
constexpr int kScreenBlockColumns = 16;
constexpr int kScreenBlocks = kScreenBlockRows * kScreenBlockColumns;

/// Block numbers, row by row from the top.
using ScreenBlocks = std::array<u8, kScreenBlocks>;

constexpr u8 kLiteralRun = 0x80;  ///< In a run's first byte: copy the bytes rather than repeat one.
constexpr int kLongestRun = 0x7F;

struct UnpackedScreen {
    ScreenBlocks blocks{};
    int count = 0;       ///< Blocks that the runs gave, those beyond the screen included. A sound screen gives 192.
    bool ended = false;  ///< The end byte was met within the allowed runs.
};

/// Unpacks at most `max_runs` runs. `read(n)` gives byte n of the packed data, so that each caller keeps its own
/// rule for addresses and for reads beyond the image.
template <class Read>
UnpackedScreen unpack_runs(Read read, int max_runs) {
    UnpackedScreen screen;
    int position = 0;
    for (int run = 0; run < max_runs; ++run) {
        const u8 control = read(position++);
        if (control == 0) {
            screen.ended = true;
            break;
        }
        const bool literal = (control & kLiteralRun) != 0;
        const int length = control & kLongestRun;
        for (int i = 0; i < length && screen.count + i < kScreenBlocks; ++i) {
            screen.blocks[screen.count + i] = read(literal ? position + i : position);
        }
        screen.count += length;
        position += literal ? length : 1;
    }
    return screen;
}

// ---- Object lists: control records, a count byte, then that many entries. Nothing marks the end.

constexpr int kMaxControlRecords = 8;
constexpr int kObjectEntryBytes = 4;

/// `x` and `y` are pixels within the screen.
struct ObjectEntry {
    u8 kind = 0;
    u8 y = 0;
    u8 x = 0;
    u8 parameter = 0;

    friend bool operator==(const ObjectEntry&, const ObjectEntry&) = default;
};

struct ControlRecord {
    enum class Type {
        Object,  ///< Five bytes: the tag and an entry.
        Arm,     ///< Two bytes: the tag and the kind of the octopus's arm, 0 for none.
        Data,    ///< The tag, a length and that many bytes.
    };

    Type type = Type::Data;
    u8 tag = 0;
    int offset = 0;  ///< Of the tag, in the bytes that were parsed.
    int length = 0;
    ObjectEntry object;  ///< The four bytes after the tag. An Arm record has only `kind`.
};

constexpr bool is_control_tag(u8 first_byte) { return (first_byte & 0x80) != 0; }

ObjectEntry read_object_entry(ByteSpan bytes, int offset);

/// The record whose tag is at `offset`; the next record, or the count byte, is at `offset + length`.
ControlRecord read_control_record(ByteSpan bytes, int offset);

/// Offset of the count byte of the list at `offset`. After `max_records` records the next byte is the count,
/// whatever it looks like.
int skip_control_records(ByteSpan bytes, int offset, int max_records = kMaxControlRecords);

/// A copy of the whole list at `offset`: always at least the count byte.
Bytes read_object_list(ByteSpan bytes, int offset);

/// ROM offset of list `index` of the object table at Z80 address `table`.
int object_list_offset(ByteSpan rom, int table, int index);

}  // namespace render
