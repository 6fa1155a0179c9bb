#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/game.h"
#include "support/route.h"

namespace {

namespace entity = ram::entity;

constexpr int kFlameKind = 0x3D;
/// The cartridge's count of lines by which a crowded frame began early. While it is not 0 the game is still at work
/// when the frame ends, and machines that did different amounts of work are caught at different points of it.
constexpr u16 kHeadStart = 0xD001;
using Entities = std::multiset<std::array<int, 3>>;

/// Kind and place of the object lists' entities, whatever slots they are in. A circling flame counts by its centre.
Entities entities(const tss::Machine& machine) {
    std::vector<int> slots{ram::kGoalSlot, ram::kFixedSlots, ram::kFixedSlots + entity::kSize};
    for (int index = 0; index < entity::kGeneralCount; ++index)
        slots.push_back(ram::kGeneralSlots + index * entity::kSize);
    Entities found;
    for (const int slot : slots) {
        const auto byte = [&](int offset) { return machine.ram_at(slot + offset); };
        const bool flame = byte(entity::kKind) == kFlameKind;
        const int page = static_cast<s8>(byte(flame ? entity::kCentrePageX : entity::kPageX));
        const int x = byte(flame ? entity::kCentreX : entity::kX) - 256 * page;
        const int y = byte(flame ? entity::kCentreY : entity::kY);
        if (byte(entity::kKind) != 0 && !(flame && std::abs(x - 128) > 200)) found.insert({byte(entity::kKind), x, y});
    }
    return found;
}

}  // namespace

TEST(Spawn, EachEntityComesEarlyOnceAndEndsUpWhereTheGamePutsIt) {
    struct Play {
        int level;
        bool turn_back;  ///< for a while, once the first entities stand early
    };
    // On foot, swimming, by boat, among flames and leftward; and on foot again, turning back.
    for (const auto [level, turn_back] :
         {Play{2, false}, Play{3, false}, Play{5, false}, Play{7, false}, Play{13, false}, Play{2, true}}) {
        const auto narrow = test::game_in_level(level), wide = test::game_in_level(level);
        const auto route = test::find_route(narrow->machine);
        ASSERT_TRUE(route) << level;
        wide->view_width = 688;
        narrow->machine.quiet = wide->machine.quiet = true;

        int frames_ahead = 0, loads = 0;
        bool was_ahead = false, turned_back = false;
        for (std::size_t frame = 0; frame < route->size(); ++frame) {
            if (frame % 97 == 96) {  // every so often, go back and play the same again
                for (int back = 0; back < 40; ++back) wide->rewind_step();
                for (std::size_t again = frame - 40; again < frame; ++again) test::hold(*wide, (*route)[again]);
            }
            if (turn_back && wide->patches.state.spawn.active && !turned_back) {
                turned_back = true;
                for (const u8 pads : {tss::pad::kLeft, tss::pad::kRight}) {
                    test::hold(*narrow, pads, 12);
                    test::hold(*wide, pads, 12);
                }
            }
            test::hold(*narrow, (*route)[frame]);
            test::hold(*wide, (*route)[frame]);
            if (test::hero_byte(wide->machine, entity::kState) >= test::hero_state::kDying) break;  // met a flame

            const game::SpawnState& spawn = wide->patches.state.spawn;
            if (std::ranges::any_of(spawn.flames, &game::FlameCentre::pending)) continue;
            if (narrow->machine.ram_at(kHeadStart) != 0 || wide->machine.ram_at(kHeadStart) != 0) continue;
            const Entities expected = entities(narrow->machine), found = entities(wide->machine);
            if (spawn.active) {
                ASSERT_TRUE(std::ranges::includes(found, expected)) << "level " << level << ", frame " << frame;
                frames_ahead += found.size() > expected.size();
            } else {
                ASSERT_EQ(found, expected) << "level " << level << ", frame " << frame;
                loads += was_ahead;
            }
            was_ahead = spawn.active;
        }
        EXPECT_GT(frames_ahead, 30) << level;
        EXPECT_GE(loads, 1) << level;
        EXPECT_EQ(turned_back, turn_back) << level;
    }
}

TEST(Spawn, AnEntityIsPlacedWhereItWillStandAndOnceDefeatedStaysAway) {
    const auto narrow = test::game_in_level(2), wide = test::game_in_level(2);
    const Bytes route = test::find_route(narrow->machine).value();
    wide->view_width = 688;
    const game::SpawnState& spawn = wide->patches.state.spawn;
    auto play = [&, frame = 0]() mutable {
        test::hold(*narrow, route.at(frame));
        test::hold(*wide, route.at(frame++));
    };
    while (spawn.plain[0].status != game::EarlyEntity::kWaiting) play();

    // Follow it in level coordinates up to the game's own load, and defeat it just before.
    const u16 slot = spawn.plain[0].record;
    const auto level_x = [](const tss::Machine& machine, u16 at) {
        return static_cast<u8>(machine.ram_at(at + entity::kX) - machine.ram_at(ram::kScrollXPixel));
    };
    const u8 kind = wide->machine.ram_at(slot), x = level_x(wide->machine, slot),
             y = wide->machine.ram_at(slot + entity::kY);
    while (!(wide->machine.ram_at(ram::kObjectRequest) & 0x80)) play();
    wide->machine.ram_at(slot) = 0x2B;
    play();

    const auto count = [&](const tss::Machine& machine) {
        int found = 0;
        for (int index = 0; index < entity::kGeneralCount; ++index) {
            const u16 at = ram::kGeneralSlots + index * entity::kSize;
            found += machine.ram_at(at) == kind && level_x(machine, at) == x && machine.ram_at(at + entity::kY) == y;
        }
        return found;
    };
    EXPECT_EQ(count(narrow->machine), 1);
    EXPECT_EQ(count(wide->machine), 0);
}
