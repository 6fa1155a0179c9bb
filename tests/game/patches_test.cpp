/*
 * Drives the block hooks directly, without running the game's code up to them, and checks what
 * they change. A table row gives the values to write, the sites to reach and one value to read
 * back; write, reach and read carry it out, once with the patches on and once with them off. Two
 * further tests cover a note that passes from one site to another across a trial, and a forced
 * patch list over 600 frames of play.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "recomp/hook_sites.h"
#include "support/game.h"

namespace {

using tss::Patch;

/// A register, a place in RAM or a part of the hooks' own state, with a value.
struct Value {
    enum Place {  // any other place is an address
        kA,
        kF,
        kHL,
        kDE,
        kPC,
        kDive,
        kObserved,      ///< events logged
        kObservedKind,  ///< the entity kind of the first event
        kShown,         ///< the message on screen
        kWindow,        ///< the shown message's window, -1 for none
        kHold,          ///< the entity list position that the spawn patch holds for the game
        kMatching,      ///< the spawn patch waits for the game's own load
        kFlameShift,    ///< a correction pending for the flame in the first general slot, in 1/256 pixels
    };
    // An enumerator or a RAM address in one int; the enumerators are small numbers, far below the
    // RAM addresses from 0xC000 up.
    int place;
    int value;
    // The value takes two bytes of RAM; it matters for addresses alone, as the enumerators have
    // their own width.
    bool word = false;
};

struct HookCase {
    std::vector<u16> sites;  ///< reached in this order
    std::vector<Value> before;
    Value after;  ///< with the patch on; with it off that place keeps its value
};

constexpr u16 kFlame = ram::kGeneralSlots;

// Rows for the same site differ in a condition or a starting value, and where the expected value
// equals the one written, the hook has to do nothing. In the first rows 0xC0B9 goes from 300 to
// 556, a gain of 256, while 900 and 0x7FFF both end at the limit of 1024; with 48 in 0xC30E or 2
// in 0xC023 the 900 stays.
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
    {{0x7F3F}, {{Value::kShown, 3}, {Value::kDE, 0x7A4C}}, {Value::kWindow, 0x3A4C}},
    {{0x7F3F}, {{Value::kDE, 0x7A4C}}, {Value::kWindow, -1}},
    {{0x278D}, {{Value::kHL, kFlame}, {kFlame, 0x3D}}, {Value::kObserved, 1}},
    {{0x278D}, {{Value::kHL, kFlame}, {kFlame, 0x3D}}, {Value::kObservedKind, 0x3D}},
    {{0x5BB0, 0x278D}, {}, {Value::kObserved, 2}},
    {{0x27ED}, {{Value::kPC, 0x27ED}, {ram::kHero + ram::entity::kPageY, 0}}, {Value::kPC, 0x27F4}},
    {{0x6F86}, {{Value::kHold, 0x5123}, {Value::kHL, 0}}, {Value::kHL, 0x5123}},
    {{0x6F44, 0x6F86}, {{Value::kHold, 0x5123}, {Value::kHL, 0}}, {Value::kHL, 0}},
    {{0x0A94, 0x6F86}, {{Value::kHold, 0x5123}, {Value::kHL, 0}}, {Value::kHL, 0}},
    {{0x0A94}, {{Value::kMatching, 1}}, {Value::kMatching, 0}},
    {{0x6F44},
     {{kFlame, 0x3D}, {kFlame + ram::entity::kCentreX, 0x40}, {Value::kFlameShift, 0x100}},
     {kFlame + ram::entity::kCentreX, 0x41}},
    {{0x6F44},
     {{kFlame, 0x2B}, {kFlame + ram::entity::kCentreX, 0x40}, {Value::kFlameShift, 0x100}},
     {kFlame + ram::entity::kCentreX, 0x40}},
};

// Returns a reference, so that read and write share it. An enumerator other than kA and kF must be
// handled before this call, or it would be taken for an address.
u8& byte_of(tss::Machine& machine, int place) {
    return place == Value::kA ? machine.cpu.a : place == Value::kF ? machine.cpu.f : machine.ram_at(place);
}

// Covers the places that rows use as their result. kDE, kDive, kShown, kHold and kFlameShift have
// no case here, so a row can set them but not expect them.
int read(game::Game& game, const Value& at) {
    tss::Z80State& cpu = game.machine.cpu;
    game::HookState& state = game.patches.state;
    switch (at.place) {
        case Value::kHL: return cpu.hl();
        case Value::kPC: return cpu.pc;
        case Value::kObserved: return static_cast<int>(state.observed.count);
        case Value::kObservedKind: return state.observed.ring[0].entity_kind;
        case Value::kWindow: return game.patches.messages.window ? *game.patches.messages.window : -1;
        case Value::kMatching: return state.spawn.matching;
        default: return at.word ? game.machine.ram_word(at.place) : byte_of(game.machine, at.place);
    }
}

// The counterpart of read for the starting values; kObserved, kObservedKind and kWindow come out
// of the hooks and cannot be set here.
void write(game::Game& game, const Value& value) {
    tss::Z80State& cpu = game.machine.cpu;
    game::SpawnState& spawn = game.patches.state.spawn;
    switch (value.place) {
        case Value::kHL: return cpu.set_hl(value.value);
        case Value::kDE: return cpu.set_de(value.value);
        case Value::kPC: cpu.pc = value.value; return;
        case Value::kShown: game.patches.messages.shown = value.value; return;
        case Value::kHold: spawn.resume = value.value; return;
        case Value::kMatching: spawn.matching = value.value; return;
        // 0x100 in 1/256 pixels is one whole pixel, which moves the centre from 0x40 to 0x41 in
        // the row with kind 0x3D.
        case Value::kFlameShift: spawn.flames[0] = {.pending = 1, .shift = value.value}; return;
        // The boat's length is a fact of the run, and run_step is called after it so that the run
        // takes it up before the hook is reached.
        case Value::kDive: game.run.facts.boat_screens_less_one = value.value; return game::run_step(game);
        default:
            if (value.word) return game.machine.set_ram_word(value.place, value.value);
            byte_of(game.machine, value.place) = value.value;
    }
}

// Does what arriving at this address would do: looks up the site and calls its hook if the patch
// is on. The position in block_hook_sites is also the index into kBlockHooks, so the two must stay
// in step. The address has to be one of the sites, and a current machine has to exist.
void reach(u16 address) {
    const auto site = std::ranges::find(recomp::block_hook_sites, address, &tss::HookSite::address);
    tss::Machine& machine = *tss::current_machine;
    if (machine.hooks.is_on(site->patch))
        tss::call_hook(recomp::kBlockHooks[site - recomp::block_hook_sites.begin()], *site, {&machine, &machine.cpu});
}

}  // namespace

TEST(Patches, EachHookActsOnlyWhileItsPatchIsOn) {
    const auto game = test::new_game();
    for (const HookCase& each : kCases) {
        for (const bool on : {true, false}) {
            // Values and notes from the row before would leak into this one; the reset comes first
            // because the registers and patch switches are set after it.
            game->reset();
            game->machine.cpu.ix = kFlame;
            game->machine.hooks.patch_on.fill(on);
            for (const Value& value : each.before) write(*game, value);
            // Read after the writes and before the hooks, since a row may expect a place that it
            // did not set, such as the event count.
            const int untouched = read(*game, each.after);
            std::ranges::for_each(each.sites, reach);
            EXPECT_EQ(read(*game, each.after), on ? each.after.value : untouched) << "case " << &each - kCases;
        }
    }
}

// Site 0x5A87 leaves a note that makes 0x984F turn the sound request 0x8A into 0x8E. These are the
// 138 and 142 of the table.
TEST(Patches, ACoinsNoteLastsOneFrameAndSurvivesARollBack) {
    const auto game = test::new_game();
    tss::Machine& machine = game->machine;
    const auto sound_after = [&](int frames, bool rolled_back) {
        reach(0x5A87);
        machine.frame += frames;
        // The first visit to 0x984F happens inside a trial. Rolled back, it must give the note
        // back for the second visit; kept, it has used the note up.
        machine.hooks.begin_trial(machine.hooks.owner);
        reach(0x984F);
        machine.hooks.end_trial(machine.hooks.owner, !rolled_back);
        machine.ram_at(ram::kSoundRequest) = 0x8A;
        reach(0x984F);
        return machine.ram_at(ram::kSoundRequest);
    };
    // One frame later the note still holds, two frames later it is too old, and a trial that was
    // kept leaves nothing for the second visit.
    EXPECT_EQ(sound_after(1, true), 0x8E);
    EXPECT_EQ(sound_after(2, true), 0x8A);
    EXPECT_EQ(sound_after(0, false), 0x8A);
}

TEST(Patches, AForcedListHoldsAndObservingChangesNothing) {
    const auto watched = test::game_in_level(2), plain = test::game_in_level(2);
    // The unknown name makes the parse report failure, yet the two known names still take effect,
    // as the two ones in patch_on show below.
    EXPECT_FALSE(game::parse_patch_list(watched->machine.hooks, "observe, coins,nonsense"));
    watched->patches.forced = true;
    watched->view_width = 688;  // would turn "spawn" on
    for (int frame = 0; frame < 600; ++frame) {
        test::hold(*watched, test::restless_pads(frame));
        // Both games get the same pads, so a difference in RAM could come only from the settings
        // of the watched one.
        test::hold(*plain, test::restless_pads(frame));
    }
    EXPECT_EQ(watched->machine.hooks.patch_on, (std::array<u8, 7>{0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(watched->machine.ram, plain->machine.ram);
    EXPECT_GT(watched->patches.state.observed.count, 0u);
    EXPECT_EQ(plain->patches.state.observed.count, 0u);
}
