// The game's way through the translator at full size, on code that has the game's shape and no meaning.
#include <set>

#include "recomp/rig.h"
#include "support/synthetic_image.h"

namespace {

using namespace tss;

// Checks a generated translation against its own tables and against a runner that steps through
// the same image. The table tests pin the sizes, order and uniqueness that the run tests lean on
// when they walk blocks and routines. Both run tests put the machine into a seeded random state at
// each entry; one compares whole machine states after a single block, the other runs to a line
// boundary with a checker attached and reads its counts at the end.
const Translation& kSynthetic = generated::synthetic::kTranslation;

/// At `address`, with pointers into RAM and a stack full of addresses at which blocks start.
void scramble(Machine& machine, u16 address, std::mt19937& random) {
    machine.reset();
    Z80State& cpu = machine.cpu;
    const auto pointer = [&] { return static_cast<u16>(kRamStart + random() % 0x1000); };
    // BC is at most 0x030F, so B stays within 0 to 3 and C within 0 to 15.
    cpu.set_af(random()), cpu.set_bc(random() & 0x030F), cpu.set_de(pointer()), cpu.set_hl(pointer());
    cpu.ix = pointer(), cpu.iy = pointer(), cpu.wz = pointer(), cpu.r = low_byte(random());
    cpu.pc = address, cpu.sp = 0xDF00, cpu.tstates = random() % kCyclesPerLine;
    // Fills every word from 0xDF00 up to the stack top, so that a return lands where a block
    // begins.
    for (unsigned slot = cpu.sp; slot < test::kStackTop; slot += 2)
        machine.set_ram_word(slot, kSynthetic.blocks[random() % kSynthetic.blocks.size()].address);
}

TEST(Synthetic, TheTablesHaveTheGamesSize) {
    ASSERT_EQ(kSynthetic.blocks.size(), 3835u);
    EXPECT_TRUE(std::ranges::is_sorted(kSynthetic.blocks, {}, &BlockEntry::address));
    EXPECT_EQ(kSynthetic.blocks.front().address, 0x0000);
    EXPECT_EQ(kSynthetic.blocks.back().address, 0x9EC9);
    EXPECT_EQ(kSynthetic.routines.size(), 521u);
}

TEST(Synthetic, EveryRowIsAnEnabledBlockEntryOfItsOwn) {
    std::set<std::string_view> names;
    std::set<u16> addresses;
    for (const RoutineEntry& routine : kSynthetic.routines) {
        names.insert(routine.name), addresses.insert(routine.address);
        // The binary search relies on the blocks being sorted by address.
        EXPECT_TRUE(std::ranges::binary_search(kSynthetic.blocks, routine.address, {}, &BlockEntry::address))
            << routine.name;
    }
    EXPECT_EQ(names.size(), kSynthetic.routines.size());
    EXPECT_EQ(addresses.size(), kSynthetic.routines.size());

    // Capturing has to start before the map is built, as any message from building it fails the
    // test.
    testing::internal::CaptureStderr();
    const recomp::Program program = recomp::program_of(kSynthetic);
    const auto engine = engine::build_map(engine::select(kSynthetic.routines, "all"), program.blocks);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A row whose code holds an instruction that no routine may hold has no function, and stays on blocks.
    EXPECT_EQ(engine->routines.size(), std::ranges::count_if(kSynthetic.routines, &RoutineEntry::function));
    EXPECT_GT(engine->routines.size(), 500u);
}

TEST(Synthetic, EveryBlockMatchesTheSteppingRunnerOfTheFingerprint) {
    std::string error;
    const recomp::Program stepped = recomp::identify(test::synthetic_image(), error).value();
    const recomp::Program translated = recomp::program_of(kSynthetic);
    EXPECT_EQ(stepped.sha1, translated.sha1);
    const auto machine = test::machine_with(test::synthetic_image());
    std::mt19937 random{1};
    for (const BlockEntry& block : kSynthetic.blocks) {
        scramble(*machine, block.address, random);
        const MachineState before = test::state_of(*machine);
        step_block(*machine, *stepped.blocks);
        const MachineState expected = test::state_of(*machine);
        // The stepped run has changed the machine, so the translated one must be given the same
        // start again.
        restore_state(*machine, before);
        machine->run_block(*translated.blocks);
        // Stops at the first difference and prints the address in decimal: 0x9EC9 shows as 40649.
        ASSERT_TRUE(test::state_of(*machine) == expected) << block.address;
    }
}

TEST(Synthetic, EveryKeptRunMatchesTheSteppingRunner) {
    const recomp::Program program = recomp::program_of(kSynthetic);
    const auto machine = test::machine_with(test::synthetic_image());
    const auto engine = test::use_all_routines(*machine, program);
    const auto checker = std::make_unique<test::RunChecker>(*machine, program);
    std::mt19937 random{2};
    // The generator runs on between rounds, so 521 routines give 2084 runs from differing states.
    for (int round = 0; round < 4; ++round)
        for (const RoutineEntry& routine : kSynthetic.routines) {
            scramble(*machine, routine.address, random);
            machine->run_cpu(*machine, line_boundary_after(machine->cpu.tstates));
        }
    EXPECT_GT(engine->routines.size(), 500u);
    // These floors keep the test from passing when hardly any run was kept or given up.
    EXPECT_GT(checker->kept, 500);
    EXPECT_GT(checker->given_up, 50);
}

}  // namespace
