// Every address at which a patch reaches into the game is passed in play, holding what the patch expects.
#include <gtest/gtest.h>

#include <map>

#include "cartridge/stage.h"
#include "core/rom_map.h"
#include "support/player.h"
#include "support/route.h"

namespace {

using namespace tss::pad;
using tss::Machine;
namespace entity = ram::entity;

// Reads the ROM through the banks mapped at this moment. The cast keeps pc + offset within the
// 16-bit address space.
u8 code_at(const Machine& machine, int offset = 0) {
    return machine.rom[machine.rom_offset(static_cast<u16>(machine.cpu.pc + offset))];
}

// The remainder is taken of the address itself, not of its distance from kEntities, so the table
// has to begin at a multiple of kSize.
bool is_record(u16 address) {
    return address >= ram::kEntities && address < ram::kEntities + entity::kCount * entity::kSize &&
           address % entity::kSize == 0;
}

constexpr u8 kFlame = 0x3D, kCoinSound = 0x8E;
// Together these two bytes are the Z80's LD A,R, which reads the refresh register.
constexpr u8 kLoadRPrefix = 0xED, kLoadR = 0x5F;
// Z80 opcodes, by which a condition makes sure that the instruction at its site is the expected
// one.
constexpr u8 kCall = 0xCD, kReturn = 0xC9, kJumpHl = 0xE9, kJumpIfCarry = 0x38, kJumpIfNotZero = 0x20, kCompare = 0xFE;

using Holds = bool (*)(const Machine&);

// Maps the address of a site to what must hold just before its instruction runs. The key has no
// bank, so other code at the same address would be tested as well. That is why some sites above
// 0x8000, such as 0x984F, also ask which bank is in slot 2.
const std::map<u16, Holds> kSites{
    {0x984F, [](const Machine& m) { return m.slots[2] == 2; }},
    {0x7F3F,
     [](const Machine& m) {
         // DE is the VDP's write command, the video address plus 0x4000. The message pointer
         // serves as a ROM offset unchanged.
         return m.cpu.de() == 0x4000 + m.vdp.address && m.cpu.a == m.rom[m.ram_word(ram::kMessagePointer)];
     }},
    {0x7EF6,
     [](const Machine& m) { return m.ram_at(ram::kMessageNumber) >= 1 && m.ram_at(ram::kMessageNumber) <= 22; }},
    {0x6F86,
     [](const Machine& m) { return m.slots[2] == 2 && m.cpu.hl() > rom::kObjectTables && m.cpu.hl() < 0xC000; }},
    {0x6F44, [](const Machine& m) { return code_at(m, 3) == kJumpHl && m.ram_word(ram::kEntityLoader) == 0x6F48; }},
    {0x66B7, [](const Machine& m) { return m.cpu.a == m.ram_at(ram::kScreenColumn) + 0x90; }},
    {0x66B2, [](const Machine& m) { return m.cpu.a == m.ram_at(ram::kScreenColumn) / 4; }},
    {0x5E08,
     [](const Machine& m) {
         // The flag must already be the outcome of comparing A with 1: set for page 1 and clear
         // for any other, so that the jump is taken for the others.
         return code_at(m) == kJumpIfNotZero && m.cpu.a == m.ram_at(m.cpu.ix + entity::kPageX) &&
                (m.cpu.a == 1) == ((m.cpu.f & tss::flag::kZero) != 0);
     }},
    {0x5DEB,
     [](const Machine& m) {
         // The high byte comes first: 0x30 and 0x20 make 0x3020.
         const u16 centre = tss::make_word(m.ram_at(m.cpu.ix + entity::kCentreX), m.ram_at(m.cpu.ix + entity::kData));
         // A Z80 comparison sets carry on a borrow, so carry must be set exactly when the centre
         // is less than the scroll speed.
         return code_at(m) == kJumpIfCarry && m.ram_at(m.cpu.ix) == kFlame &&
                (centre < m.ram_word(ram::kScrollSpeedX)) == ((m.cpu.f & tss::flag::kCarry) != 0);
     }},
    {0x5BB0,
     [](const Machine& m) {
         // The item's slot is chosen, and nothing of the item written yet: the first free slot, or else the one with
         // less lifetime, the second of two alike. C is the kind of the item.
         constexpr u16 kFirst = ram::kItemSlots, kSecond = ram::kItemSlots + entity::kSize;
         const auto free = [&](u16 slot) { return m.ram_at(slot + entity::kKind) == 0; };
         const auto life = [&](u16 slot) { return m.ram_at(slot + entity::kLifetime); };
         // With both slots taken and lifetimes of 5 and 9 the first is chosen; with 5 and 5 the
         // strict comparison leaves the second.
         const u16 chosen = free(kFirst)                   ? kFirst
                            : free(kSecond)                ? kSecond
                            : life(kFirst) < life(kSecond) ? kFirst
                                                           : kSecond;
         return code_at(m) == kLoadRPrefix && code_at(m, 1) == kLoadR && m.cpu.iy == chosen && m.cpu.c != 0;
     }},
    {0x5A87, [](const Machine& m) { return m.ram_at(m.cpu.ix) == 0x3C && code_at(m, 1) == kCoinSound; }},
    {0x410B,
     [](const Machine& m) {
         return code_at(m) == kReturn && m.ram_word(ram::kScrollSpeedY) == m.ram_word(ram::kHero + entity::kSpeedY);
     }},
    {0x40FD, [](const Machine& m) { return code_at(m) == kCompare && m.cpu.a == test::hero_byte(m, entity::kY); }},
    {0x3C7D, [](const Machine& m) { return code_at(m, 1) == kCoinSound; }},
    {0x27ED, [](const Machine& m) { return (code_at(m, 4) & 0xC7) == 0xC2; }},  // a conditional jump ends it
    {0x278D, [](const Machine& m) { return is_record(m.cpu.hl()); }},
    {0x0A94, [](const Machine& m) { return code_at(m) == kCall && m.ram_at(ram::kObjectRequest) < 0x80; }},
};

// Both counts start at 0, so looking up a site for the first time gives a valid empty entry.
struct Passes {
    int sound = 0, wrong = 0;
};

// The callback keeps a reference to the map, which must outlive every run of the machine. Several
// machines may share one map, and their counts add up.
void watch_sites(Machine& machine, std::map<u16, Passes>& passes) {
    machine.set_run_callback([&passes](Machine& m, u64 target) {
        return tss::run_until(m, target, [&] {
            // The test comes before the step, so the registers and flags are those that a patch
            // would meet at this address.
            if (const auto site = kSites.find(m.cpu.pc); site != kSites.end()) {
                Passes& count = passes[site->first];
                ++(site->second(m) ? count.sound : count.wrong);
            }
            m.cpu.step();
        });
    });
}

TEST(HookSites, AreAllPassedInPlayAndHoldWhatThePatchesExpect) {
    // No single run has to pass every site; the three below add to the same counts.
    std::map<u16, Passes> passes;

    const auto shaft = test::playing_level(1);
    ASSERT_TRUE(shaft);
    // The route is sought before the watch is set, so that the counts come from the replay.
    const auto route = test::find_route(*shaft);
    ASSERT_TRUE(route);
    watch_sites(*shaft, passes);
    test::replay(*shaft, *route);

    const auto boat = test::playing_level(9);
    ASSERT_TRUE(boat);
    watch_sites(*boat, passes);
    // Runs right until the view reaches another row, or for 3000 frames at most. Outside play,
    // button 2 is pressed on odd frames only, which lets it go between presses and so answers one
    // text box after another.
    for (int frame = 0; frame < 3000 && boat->ram_at(ram::kScreenRow) == 0; ++frame)
        test::hold(*boat,
                   frame % 2 && boat->ram_at(ram::kGameState) != ram::running(ram::Mode::Play) ? kButton2 : kRight);

    // Money on the ground, a star box to punch, and then a sign under a circling flame.
    const auto stage = test::playing_level(
        2, test::install({.rows = {"    $ *" + std::string(41, ' '), std::string(48, '#'), std::string(48, '#')},
                          .lists = {{}, {2, kFlame, 0x30, 0x20, 0, 0x4D, 0x90, 0x40, 2}}}));
    ASSERT_TRUE(stage);
    watch_sites(*stage, passes);
    // The holds follow the stage from left to right: over the money in column 4, a punch near the
    // box in column 6, and on to the next screen. The rows are 48 columns, or three screens, wide.
    test::hold(*stage, kRight, 40);
    test::hold(*stage, kButton2, 60);
    test::hold(*stage, kRight, 200);

    // The loop goes over the sites and not over the counts, so a site that was never reached shows
    // up with 0 passes and fails.
    for (const auto& [address, holds] : kSites) {
        EXPECT_GT(passes[address].sound, 0) << std::hex << address;
        EXPECT_EQ(passes[address].wrong, 0) << std::hex << address;
    }
}

}  // namespace
