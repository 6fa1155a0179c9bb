/*
 * Finds room for a stage's object lists and writes them with their table. trim_to_fit works on an
 * estimate and drops entries from the middle screens until the total should fit. The two placing
 * functions then search the real byte ranges, and write to the ROM only once every list has a
 * place. Only the leftward one trims further when the search fails.
 */
#include "randomizer/stage/list_placing.h"

#include <algorithm>
#include <utility>

#include "randomizer/level/addresses.h"

namespace stagegen {
namespace {

constexpr const char* kNoRoom = "the stage's enemies don't fit";

// What each list is reckoned to waste at the end of a range.
constexpr int kListSlack = 8;
constexpr int kBoatListSlack = 10;

/// The end of bank 2 around the table slots of a leftward stage, lowest first.
std::vector<ByteRange> leftward_table_holes(int screens) {
    const auto slot_offset = [](int slot) { return kStageObjectTable + 2 * slot; };
    // With 12 screens, the slots used are 124 to 127 and 0 to 7. The bytes of slots 8 to 123 are
    // then free, as is everything from slot 0x80 on.
    const int low_end = leftward_list_slot(screens - 1, screens) + 1;
    return {{slot_offset(low_end), slot_offset(leftward_list_slot(0, screens))}, {slot_offset(0x80), kObjectBankEnd}};
}

/// Where each list goes; nothing when one finds no room.
std::optional<std::vector<int>> find_places(std::span<const ObjectList> lists, std::vector<ByteRange> ranges) {
    std::vector<int> places;
    for (const ObjectList& list : lists) {
        const std::optional<int> place = take_space(ranges, static_cast<int>(list.size()));
        if (!place) return std::nullopt;
        places.push_back(*place);
    }
    return places;
}

}  // namespace

bool trim_to_fit(std::vector<ObjectList>& lists, std::span<const ObjectList> boat_lists,
                 std::span<const ByteRange> spare, std::string& error) {
    // Starts as minus the room from the table to the bank's end, so a positive total is the number
    // of bytes too many.
    int excess = kStageObjectTable - kObjectBankEnd;
    for (const ByteRange range : spare) excess -= range.size();
    // Each list also costs two bytes for its table slot: 12 lists of 20 bytes count as 12 * (2 +
    // 20 + 8) = 360. Boat lists are charged no slot.
    for (const ObjectList& list : lists) excess += 2 + static_cast<int>(list.size()) + kListSlack;
    for (const ObjectList& list : boat_lists) excess += static_cast<int>(list.size()) + kBoatListSlack;

    // Each pass takes at most one entry from each screen, which spreads the loss. The first and
    // last screens are left whole, and a pass that finds nothing to drop ends the loop.
    for (bool dropped = true; excess > 0 && std::exchange(dropped, false);) {
        for (auto screen = std::ssize(lists) - 2; screen >= 1 && excess > 0; --screen) {
            if (!drop_last_entry(lists[screen])) continue;
            excess -= render::kObjectEntryBytes;
            dropped = true;
        }
    }
    if (excess > 0) error = kNoRoom;
    return excess <= 0;
}

bool place_lists(Bytes& rom, std::span<const ObjectList> lists, std::vector<ByteRange> spare, std::string& error) {
    const int count = static_cast<int>(lists.size());
    // The table takes one two-byte slot per list, and the space behind it is open to lists.
    spare.insert(spare.begin(), {kStageObjectTable + 2 * count, kObjectBankEnd});
    const auto places = find_places(lists, spare);
    if (!places) {
        error = kNoRoom;
        return false;
    }
    for (int slot = 0; slot < count; ++slot) put_object_list(rom, slot, (*places)[slot], lists[slot]);
    return true;
}

bool place_leftward_lists(Bytes& rom, std::vector<ObjectList>& lists, const std::vector<ByteRange>& spare,
                          std::string& error) {
    const int screens = static_cast<int>(lists.size());
    std::vector<ByteRange> ranges = spare;
    std::ranges::copy(leftward_table_holes(screens), std::back_inserter(ranges));

    std::optional<std::vector<int>> places;
    // Drops one entry after each failed search and tries again. It empties the later screens
    // first, down to screen 1, and does not touch the first or the last. The caller's lists are
    // changed even if no room is found in the end.
    for (int trimmed = screens - 2; !(places = find_places(lists, ranges));) {
        while (trimmed >= 1 && !drop_last_entry(lists[trimmed])) --trimmed;
        if (trimmed >= 1) continue;
        error = "the stage's enemies don't fit (right to left)";
        return false;
    }
    for (int screen = 0; screen < screens; ++screen) {
        put_object_list(rom, leftward_list_slot(screen, screens), (*places)[screen], lists[screen]);
    }
    return true;
}

}  // namespace stagegen
