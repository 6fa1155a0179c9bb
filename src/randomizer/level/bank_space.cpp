/*
 * Finds the parts of bank 2 that a generated stage can reuse and hands them out piece by piece.
 * enemy_bank_ranges measures the tables and lists of all the levels before it compares any, and
 * take_space then shrinks the caller's ranges from the front, so the caller must keep passing the
 * same vector.
 */
#include "randomizer/level/bank_space.h"

#include <algorithm>

#include "randomizer/level/pack.h"
#include "randomizer/level/unpack.h"

namespace stagegen {
namespace {

constexpr int kGameLevels = 17;
constexpr int kLongestTable = 80;

struct LevelSpace {
    ByteRange table;
    std::vector<ByteRange> lists;
};

LevelSpace level_space(ByteSpan rom, int level) {
    const int table = object_table(rom, level);
    const int length = std::min(object_table_length(rom, level), kLongestTable);
    const int table_start = render::banked_offset(render::kObjectListBank, table);
    LevelSpace space{{table_start, table_start + 2 * length}, {}};
    for (int index = 0; index < length; ++index) {
        const int start = render::object_list_offset(rom, table, index);
        space.lists.push_back({start, start + static_cast<int>(read_object_list(rom, start).size())});
    }
    return space;
}

// Ends are exclusive, so ranges that only touch, such as 10 to 20 and 20 to 30, don't overlap.
bool uses(const LevelSpace& space, ByteRange range) {
    const auto overlaps = [range](ByteRange own) { return own.start < range.end && range.start < own.end; };
    return overlaps(space.table) || std::ranges::any_of(space.lists, overlaps);
}

}  // namespace

std::vector<ByteRange> enemy_bank_ranges(ByteSpan rom) {
    std::vector<LevelSpace> spaces;
    for (int level = 1; level <= kGameLevels; ++level) spaces.push_back(level_space(rom, level));

    std::vector<ByteRange> offered;
    for (const LevelSpace& space : spaces) {
        if (space.lists.empty()) continue;
        // Runs from the lowest list start to the highest list end, with whatever lies between.
        // That is why the whole span, not each list, is checked against the other levels' tables
        // and lists.
        const ByteRange span{std::ranges::min(space.lists, {}, &ByteRange::start).start,
                             std::ranges::max(space.lists, {}, &ByteRange::end).end};
        const auto shares = [&](const LevelSpace& other) { return &other != &space && uses(other, span); };
        if (span.end <= kStageObjectTable && std::ranges::none_of(spaces, shares)) offered.push_back(span);
    }
    return offered;
}

std::optional<int> take_space(std::vector<ByteRange>& ranges, int size) {
    for (ByteRange& range : ranges) {
        if (range.size() < size) continue;
        // Taking 20 bytes from {100, 150} leaves {120, 150} and returns 100.
        range.start += size;
        return range.start - size;
    }
    return std::nullopt;
}

void put_object_list(Bytes& rom, int slot, int offset, ByteSpan list) {
    put_bytes(rom, offset, list);
    put_word(rom, kStageObjectTable + 2 * slot, banked_address(offset));
}

}  // namespace stagegen
