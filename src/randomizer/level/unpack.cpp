/*
 * Reads a level in steps that build on each other: the header, the screens pasted side by side
 * into one grid, the block table, and the object lists. Screens are reached through two layers of
 * pointer words, from the row table to a row's screen list and from there to the packed blocks.
 * read_screens settles how many screens the level has, and read_objects sizes its lists by that
 * number, so it has to come later. When unpack_level returns false, `error` is set and `out` may
 * be partly filled.
 */
#include "randomizer/level/unpack.h"

#include <algorithm>
#include <limits>

#include "base/bytes.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "randomizer/level/addresses.h"

namespace stagegen {
namespace {

using base::byte_at;
using base::word_at;
using render::banked_offset;

constexpr int kMaxRuns = 400;
constexpr int kMaxScreens = 32;

/// Its first row ends with a screen that leads down to its second, which is shorter and ends at the same column.
constexpr int kLakeLevel = 3;

bool has_objects_by_row(int level) { return level == kLakeLevel || level == 5 || level == 9; }

/// A row of a level of several may be shorter than the header says: it ends where the next row's list begins.
int screens_in_row(ByteSpan rom, const Level& level, int row) {
    const int stated = level.header.last_column + 1;
    const int list = layout_word(rom, level.header, level.header.row_table, row);
    const int next_list = layout_word(rom, level.header, level.header.row_table, row + 1);
    // An entry is two bytes, so lists 10 bytes apart leave room for 5 screens, even if the header
    // states 8. A distance of 3 or less, or a negative one, tells nothing about the length, and
    // the stated number stands.
    const int screens = next_list - list > 3 ? std::min(stated, (next_list - list) / 2) : stated;
    return level.level == kLakeLevel && row == 0 && screens > 3 ? screens - 1 : screens;
}

bool read_screens(ByteSpan rom, Level& level, int row, std::string& error) {
    const bool several_rows = level.header.last_row != 0;
    level.screens = several_rows ? screens_in_row(rom, level, row) : level.header.last_column + 1;
    level.blocks = BlockGrid(kRows, level.screens * kScreenColumns);
    const int list = layout_word(rom, level.header, level.header.row_table, row);
    for (int screen = 0; screen < level.screens; ++screen) {
        if (const auto blocks = unpack_listed_screen(rom, level.header, list, screen)) {
            // Screen 2 starts at column 32, as each screen adds 16 columns.
            level.blocks.paste(*blocks, blocks->whole(), {0, screen * kScreenColumns});
        } else if (several_rows && screen >= 2) {
            // From the third screen on, a failure in a level of several rows means that the row
            // has ended. If screen 5 fails, screens 0 to 4 are kept, and the lowered count also
            // ends the loop.
            level.screens = screen;
            level.blocks = level.blocks.part({0, 0, kRows, screen * kScreenColumns});
        } else {
            error = base::format("level %d: screen %d didn't unpack", level.level, screen);
            return false;
        }
    }
    return true;
}

void read_objects(ByteSpan rom, Level& level, int row) {
    // Both are filled before the early return, so a level without its objects still has one empty
    // list for each screen and first_list() has something to return.
    level.screen_lists.assign(level.screens, make_list());
    level.column_objects.assign(level.columns(), {});
    if (level.header.last_row != 0 && !has_objects_by_row(level.level)) return;

    const int stated = level.header.last_column + 1;
    // The lists go row by row at the stated width. The lake's second row ends at the same column
    // as the first, so its missing screens are at the left: with 8 stated and 5 present it begins
    // at list 8 + 3 = 11.
    const int first = row * stated + (level.level == kLakeLevel && row == 1 ? stated - level.screens : 0);
    const int length = object_table_length(rom, level.level);
    for (int screen = 0; screen < level.screens && first + screen < length; ++screen) {
        const ObjectList& list = level.screen_lists[screen] = level_list(rom, level.level, first + screen);
        // Filed as the game reads the list: its count follows at most eight control records.
        for (const ObjectEntry& entry : entries_after(list, render::skip_control_records(list, 0))) {
            level.column_objects[screen * kScreenColumns + entry.x / kBlockPixels].push_back(entry);
        }
    }
}

}  // namespace

std::optional<BlockGrid> unpack_screen(ByteSpan rom, int offset) {
    const auto unpacked = render::unpack_runs([&](int n) { return byte_at(rom, offset + n); }, kMaxRuns);
    // Data that stops early, or ends with too few or too many blocks, is rejected before the copy,
    // which relies on the exact size.
    if (!unpacked.ended || unpacked.count != render::kScreenBlocks) return std::nullopt;
    BlockGrid screen(kRows, kScreenColumns);
    std::ranges::copy(unpacked.blocks, screen.cells.begin());
    return screen;
}

int layout_word(ByteSpan rom, const render::LevelHeader& header, int list, int index) {
    return word_at(rom, banked_offset(header.bank, list + 2 * index));
}

std::optional<BlockGrid> unpack_listed_screen(ByteSpan rom, const render::LevelHeader& header, int list, int index) {
    return unpack_screen(rom, banked_offset(header.bank, layout_word(rom, header, list, index)));
}

int object_table(ByteSpan rom, int level) { return word_at(rom, render::object_table_pointer(level)); }

int object_table_length(ByteSpan rom, int level) {
    const int table = object_table(rom, level);
    int length = std::numeric_limits<int>::max();
    for (int other = 1; other <= render::kLevelSlots; ++other) {
        // Tables at 0x8000, 0x8010 and 0x8040 give the first one 0x10 / 2 = 8 lists. A level that
        // shares this table has distance 0 and is passed over, so it does not cut the length to
        // nothing.
        const int distance = object_table(rom, other) - table;
        if (distance > 0) length = std::min(length, distance / 2);
    }
    return length;
}

ObjectList level_list(ByteSpan rom, int level, int index) {
    return read_object_list(rom, render::object_list_offset(rom, object_table(rom, level), index));
}

Pixel level_start(ByteSpan rom, int level) {
    const int offset = level_word(kLevelStarts, level);
    // The x byte comes first, then y.
    return {byte_at(rom, offset), byte_at(rom, offset + 1)};
}

bool unpack_level(ByteSpan rom, int level, Level& out, std::string& error, int row) {
    out.level = level;
    out.header = render::read_level_header(rom, level);
    const bool several_rows = out.header.last_row != 0;
    // A level of several rows needs an explicit row, so kOnlyRow fails here; a level of one row
    // ignores `row` and reads row 0.
    if ((several_rows && row < 0) || !base::within(out.header.last_column + 1, 2, kMaxScreens)) {
        error = base::format("level %d isn't one row of screens", level);
        return false;
    }
    if (!several_rows) row = 0;
    if (!read_screens(rom, out, row, error)) return false;
    out.table = read_block_table(rom, out.header.block_table);
    read_objects(rom, out, row);
    return true;
}

}  // namespace stagegen
