// The object lists, laid out as generated stages need them: each level's in a span of its own, which a stage put
// in its slot may fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/rom_map.h"
#include "support/files.h"
#include "support/level_data.h"

namespace {

constexpr int kLevelCount = 17, kLeftwardLevel = 13, kLeftwardEntries = 8;
constexpr unsigned kObjectBank = 2, kGeneratedStages = 0xBEB6, kRoomWanted = 1536;
constexpr u8 kBoss = 0x84, kGoal = 0x44;

/// The bytes of the list at `at`, by its entries' own lengths.
unsigned list_length(const Bytes& image, unsigned at) {
    for (unsigned length = 0;;) {
        const u8 control = image.at(at + length);
        if (control == 0) return length + 1;
        if (control < 0x80) return length + 1 + 4 * control;
        if (control == 0x81 || control == 0x84)
            length += 5;
        else if (control == 0x82)
            length += 2;
        else if (control == 0x88)
            length += 2 + image.at(at + length + 1);
        else
            return 0;
    }
}

unsigned table_of(const Bytes& image, int level) {
    return test::in_bank(kObjectBank, test::word_at(image, rom::kObjectTables + 2 * level));
}

TEST(ObjectLists, EachLevelOwnsOneSpanBelowTheGeneratedStages) {
    const Bytes& image = test::cartridge();
    std::map<unsigned, int> owner;  // list address, level
    std::map<unsigned, unsigned> spans;
    unsigned room = 0;
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE(level);
        const unsigned table = table_of(image, level), next = table_of(image, level + 1);
        ASSERT_GT(next, table);
        std::map<unsigned, unsigned> lists;
        for (unsigned entry = table; entry < next; entry += 2) {
            const unsigned list = test::word_at(image, entry);
            const unsigned length = list_length(image, test::in_bank(kObjectBank, list));
            ASSERT_GT(length, 0u) << std::hex << list;
            lists[list] = list + length;
            const auto [was, fresh] = owner.emplace(list, level);
            EXPECT_TRUE(fresh || was->second == level) << std::hex << list << " also of " << std::dec << was->second;
        }
        unsigned end = 0;
        for (const auto& [start, stop] : lists) end = std::max(end, stop);
        EXPECT_LE(end, kGeneratedStages);
        spans[lists.begin()->first] = end;
        room += end - lists.begin()->first;
    }
    for (auto span = spans.begin(); std::next(span) != spans.end(); ++span)
        EXPECT_LE(span->second, std::next(span)->first) << std::hex << span->first;
    EXPECT_GE(room, kRoomWanted);
}

TEST(ObjectLists, TheLeftwardLevelNumbersItsScreensUpToTheEighthEntry) {
    const Bytes& image = test::cartridge();
    const unsigned header = test::word_at(image, rom::kLevelHeaders + 2 * kLeftwardLevel);
    const int screens = image[header + 5];  // it starts on its last screen
    ASSERT_LE(screens, kLeftwardEntries);
    const unsigned table = table_of(image, kLeftwardLevel);
    EXPECT_EQ(table_of(image, kLeftwardLevel + 1) - table, 2u * kLeftwardEntries);
    // Screen i takes entry 8 - n + i, so the goal on the leftmost screen is in entry 8 - n.
    const unsigned first = test::in_bank(kObjectBank, test::word_at(image, table + 2 * (kLeftwardEntries - screens)));
    EXPECT_EQ(image[first], kBoss);
    EXPECT_EQ(image[first + 1], kGoal);
}

}  // namespace
