#include <gtest/gtest.h>

#include <algorithm>

#include "recomp/hook_sites.h"
#include "support/game.h"

namespace {

using tss::Patch;

/// A register or a place in RAM, with a value.
struct Value {
    enum Place { kA = 0, kF = 1, kDive = 2 };  // any other place is an address
    int place;
    int value;
    bool word = false;
};

struct HookCase {
    std::vector<u16> sites;  ///< reached in this order
    std::vector<Value> before;
    Value after;  ///< with the patch on; with it off that place keeps its value
};

constexpr u16 kFlame = ram::kGeneralSlots;

const HookCase kCases[]{
    {{0x410B}, {{0xC023, 1}, {0xC30E, 49}, {0xC0B9, 300, true}}, {0xC0B9, 556, true}},
    {{0x410B}, {{0xC023, 1}, {0xC30E, 49}, {0xC0B9, 900, true}}, {0xC0B9, 1024, true}},
    {{0x410B}, {{0xC023, 1}, {0xC30E, 49}, {0xC0B9, 0x7FFF, true}}, {0xC0B9, 1024, true}},
    {{0x410B}, {{0xC023, 1}, {0xC30E, 48}, {0xC0B9, 900, true}}, {0xC0B9, 900, true}},
    {{0x410B}, {{0xC023, 2}, {0xC30E, 49}, {0xC0B9, 900, true}}, {0xC0B9, 900, true}},
    {{0x40FD}, {{0xC023, 1}, {0xC311, 1, true}, {Value::kA, 0x30}}, {Value::kA, 0x50}},
    {{0x40FD}, {{0xC023, 1}, {0xC311, 1, true}, {Value::kA, 32}}, {Value::kA, 32}},
    {{0x40FD}, {{0xC023, 1}, {0xC311, 0xFFFF, true}, {Value::kA, 0x30}}, {Value::kA, 0x30}},
    {{0x66B2}, {{Value::kDive, 0x30}, {0xC0B6, 0x50}, {Value::kA, 1}}, {Value::kA, 0x30}},
    {{0x66B2}, {{Value::kDive, 0}, {0xC0B6, 0x50}, {Value::kA, 1}}, {Value::kA, 1}},
    {{0x66B7}, {{Value::kDive, 19}, {Value::kA, 0xFE}}, {Value::kA, 0x02}},
    {{0x5A87, 0x984F}, {{0xC110, 138}, {0xC113, 96}}, {0xC110, 142}},
    {{0x3C7D, 0x984F}, {{0xC110, 177}}, {0xC110, 142}},
    {{0x3C7D, 0x984F}, {{0xC110, 138}, {0xC113, 97}}, {0xC110, 138}},
    {{0x3C7D, 0x984F}, {{0xC110, 141}}, {0xC110, 141}},
    {{0x984F}, {{0xC110, 138}}, {0xC110, 138}},
    {{0x5DEB}, {{0xC0AB, 0x100, true}, {Value::kF, 0x01}, {kFlame + 26, 1}}, {kFlame + 26, 0}},
    {{0x5DEB}, {{0xC0AB, 0x100, true}, {Value::kF, 0x80}}, {Value::kF, 0x81}},
    {{0x5DEB}, {{0xC0AB, 0xFF00, true}, {Value::kF, 0x80}}, {Value::kF, 0x80}},
    {{0x5E08}, {{0xC0C9, 4}, {Value::kA, 0xFF}, {Value::kF, 0x82}}, {Value::kF, 0xC2}},
    {{0x5E08}, {{0xC0C9, 4}, {Value::kA, 1}, {Value::kF, 0x42}}, {Value::kF, 0x02}},
    {{0x5E08}, {{0xC0C9, 8}, {Value::kA, 1}, {Value::kF, 0x42}}, {Value::kF, 0x42}},
};

u8& byte_of(tss::Machine& machine, int place) {
    return place == Value::kA ? machine.cpu.a : place == Value::kF ? machine.cpu.f : machine.ram_at(place);
}

int read(tss::Machine& machine, const Value& at) {
    return at.word ? machine.ram_word(at.place) : byte_of(machine, at.place);
}

void write(game::Game& game, const Value& value) {
    if (value.place == Value::kDive) {
        game.run.facts.boat_screens_less_one = value.value;
        game::run_step(game);
    } else if (value.word) {
        game.machine.set_ram_word(value.place, value.value);
    } else {
        byte_of(game.machine, value.place) = value.value;
    }
}

void reach(u16 address) { tss::fire_hook(*std::ranges::find(recomp::kHookSites, address, &tss::HookSite::address)); }

}  // namespace

TEST(Patches, EachHookActsOnlyWhileItsPatchIsOn) {
    const auto game = test::new_game();
    for (const HookCase& each : kCases) {
        for (const bool on : {true, false}) {
            game->reset();
            game->machine.cpu.ix = kFlame;
            game->machine.hooks.patch_on.fill(on);
            for (const Value& value : each.before) write(*game, value);
            const int untouched = read(game->machine, each.after);
            std::ranges::for_each(each.sites, reach);
            EXPECT_EQ(read(game->machine, each.after), on ? each.after.value : untouched) << "case " << &each - kCases;
        }
    }
}

TEST(Patches, ACoinsNoteLastsOneFrameAndSurvivesARollBack) {
    const auto game = test::new_game();
    tss::Machine& machine = game->machine;
    const auto sound_after = [&](int frames, bool rolled_back) {
        reach(0x5A87);
        machine.frame += frames;
        machine.hooks.begin_trial(machine.hooks.owner);
        reach(0x984F);
        machine.hooks.end_trial(machine.hooks.owner, !rolled_back);
        machine.ram_at(ram::kSoundRequest) = 0x8A;
        reach(0x984F);
        return machine.ram_at(ram::kSoundRequest);
    };
    EXPECT_EQ(sound_after(1, true), 0x8E);
    EXPECT_EQ(sound_after(2, true), 0x8A);
    EXPECT_EQ(sound_after(0, false), 0x8A);
}

TEST(Patches, AForcedListHoldsAndObservingChangesNothing) {
    const auto watched = test::game_in_level(2), plain = test::game_in_level(2);
    EXPECT_FALSE(game::parse_patch_list(watched->machine.hooks, "observe, coins,nonsense"));
    watched->patches.forced = true;
    watched->view_width = 688;  // would turn "spawn" on
    for (int frame = 0; frame < 600; ++frame) {
        test::hold(*watched, test::restless_pads(frame));
        test::hold(*plain, test::restless_pads(frame));
    }
    EXPECT_EQ(watched->machine.hooks.patch_on, (std::array<u8, 7>{0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(watched->machine.ram, plain->machine.ram);
    EXPECT_GT(watched->patches.state.observed.count, 0u);
    EXPECT_EQ(plain->patches.state.observed.count, 0u);
}
