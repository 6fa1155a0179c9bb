/*
 * Tests translated Z80 blocks against the interpreter, and checks that blocks and the stepping
 * runner agree on cycles, interrupts, bank writes and hooks. The tests that compare memory traffic
 * call a block directly and log its writes through the callbacks of the global memory map. They
 * share one log and one watched register set, so both have to be set up before a block runs. The
 * parameterised tests instead prepare a machine for one runner and advance it one dispatch at a
 * time, expecting the same T-states from either runner.
 */
#include <optional>
#include <set>

#include "core/z80/block_cut.h"
#include "core/z80/interpreter.h"
#include "game/patches.h"
#include "recomp/hook_sites.h"
#include "recomp/rig.h"
#include "support/flat_bus.h"

namespace {

using namespace tss;
using namespace fixture;
using recomp::Runner;
using test::machine_at;

/// A write as its callback saw it.
struct Write {
    u16 address;
    u8 value;
    // All the registers as they stood at the moment of the write. Comparing them catches a block
    // that writes the right byte but updates a register too early or too late.
    Z80State cpu;

    bool operator==(const Write&) const = default;
};

// Must point at the registers of the running code before a callback can fire, since the callbacks
// read through it unconditionally.
const Z80State* watched_cpu;
std::vector<Write> writes;

void log_write(u16 address, u8 value) { writes.push_back({address, value, *watched_cpu}); }

/// The shapes on blocks and on the stepping runner.
class BothRunners : public testing::TestWithParam<Runner> {
protected:
    std::unique_ptr<Machine> start(u16 address) {
        auto machine = machine_at(address);
        // install returns the runner it settled on, so this also fails when another one than the
        // parameter is used.
        EXPECT_EQ(recomp::install(*machine, test::shapes_program(), GetParam()), GetParam());
        return machine;
    }

    /// One block, or one interrupt. Returns its T-states.
    static u64 dispatch(Machine& machine) {
        const u64 before = machine.cpu.tstates;
        // Tests change the slots after start and alternate between two machines, so the pages are
        // mapped afresh for the machine about to run.
        machine.map_pages();
        // The limit lies one T-state ahead, so the first unit of work passes it and the run ends
        // there. The overshoot is the length of that unit.
        return machine.run_cpu(machine, before + 1) - before;
    }
};

INSTANTIATE_TEST_SUITE_P(Blocks, BothRunners, testing::Values(Runner::Blocks, Runner::Stepping));

TEST(Blocks, EveryOpcodeMatchesTheInterpreter) {
    const Bytes image = opcodes().image;
    const auto machine = test::machine_with({});  // Only for its hooks, which are off.
    test::FlatBus bus;
    std::ranges::copy(test::random_bytes(bus.memory.size(), 1), bus.memory.begin());
    // The code fills the first bank. The random bytes beyond it stay, so loads from there return
    // varied data.
    std::copy_n(image.begin(), kBankSize, bus.memory.begin());
    // Every write is logged with the registers and dropped; ports are logged in the same way.
    memory_map.write_pages = {};
    memory_map.on_write = log_write;
    memory_map.on_port_out = log_write;
    // The value read depends on R as well as on the port, so a block whose R is wrong at that
    // point also reads a wrong value. Port 0x10 with R at 3 gives 0x70 + 3 = 0x73.
    memory_map.on_port_in = [](u16 port) { return log_write(port, 0), low_byte(port * 7 + watched_cpu->r); };

    std::mt19937 random{2};
    std::set<std::pair<z80::Prefix, u8>> covered;
    const std::span<const BlockEntry> blocks = generated::opcodes::kTranslation.blocks;
    // The last entry is not run, because each block needs the address of the one after it as its
    // end.
    for (std::size_t number = 0; number + 1 < blocks.size(); ++number) {
        const BlockEntry& block = blocks[number];
        // Stopping here instead of skipping relies on the blocks being in order of address.
        if (block.address >= kBankSize) break;
        for (int round = 0; round < 24; ++round) {
            MachineState state;
            const u32 mask = round % 3 == 0 ? 0x01 : 0xFFFF;  // Small values let counts run out.
            // Only the first 28 fields are randomised, in the order in which they are visited. The
            // rest keep their initial values.
            for_each_field(state, [&, left = 28](auto& field) mutable {
                if (left-- > 0) field = static_cast<std::decay_t<decltype(field)>>(random() & mask);
            });
            Z80State translated = state.cpu;
            translated.pc = block.address, translated.halted = 0, translated.iff2 &= 1;
            // Copied after the fix-ups above, so both runs begin from identical registers.
            Z80State interpreted = translated;

            const auto log_of = [&](Z80State& cpu, auto run) {
                watched_cpu = &cpu;
                writes.clear();
                run();
                for (Write& write : writes) write.cpu.pc = 0;  // A block keeps PC at its start.
                // Returns a copy, so the expected log survives the clearing done for the second
                // run.
                return writes;
            };
            const auto expected = log_of(interpreted, [&] {
                // The blocks tile the code: each runs to its exit or to the next one.
                do {
                    // Decoded before it runs, because interpreting moves PC. The loop tests its
                    // end only after an instruction, so a block that jumps to its own start still
                    // runs once.
                    const z80::Opcode opcode = z80::decode(image, interpreted.pc)->opcode;
                    covered.emplace(opcode.prefix, opcode.byte);
                } while (z80::interpret(interpreted) == z80::Exit::None &&
                         interpreted.pc != blocks[number + 1].address);
            });
            ASSERT_TRUE(log_of(translated, [&] { block.function(&translated); }) == expected) << block.address;
            // The log says nothing about registers changed after the last write, or in a block
            // that writes nothing, so the final states are compared too.
            ASSERT_TRUE(translated == interpreted) << block.address;
        }
    }
    // That is 1792 - 15 = 1777 pairs. An opcode dropped from the image would otherwise go
    // unnoticed.
    EXPECT_EQ(covered.size(), 7 * 256 - 3 * 5u) << "all but HALT and the four prefixes, in three of the tables";
}

TEST(Blocks, ACallbackSeesTheStartOfItsInstruction) {
    const auto machine = machine_at(kBankThenCall);
    Z80State& cpu = machine->cpu;
    cpu.tstates = 1000;
    watched_cpu = &cpu;
    writes.clear();
    memory_map.on_write = log_write;
    machine->run_block(*test::shapes_program().blocks);
    // Only the bank write reaches the callback. The CALL's two pushes do not, unlike in the next
    // test, where the stack lies in a page without a write page.
    ASSERT_EQ(writes.size(), 1u);
    const Write& write = writes[0];
    // The clock stands before the writing instruction, at 1000 + 7 for LD A,n, while R already
    // counts its fetch and is 2. PC is still the start of the block.
    EXPECT_EQ(std::tuple(write.address, write.value, write.cpu.tstates, write.cpu.r, write.cpu.pc),
              std::tuple(0xFFFF, 0x82, 1007u, 2, +kBankThenCall));
    // The totals after LD A,n, LD (nn),A and CALL: 1000 + 7 + 13 + 17 = 1037, with three opcode
    // fetches in R.
    EXPECT_EQ(std::tuple(cpu.tstates, cpu.r, cpu.pc, cpu.wz), std::tuple(1037u, 3, +kPlainReturn, +kPlainReturn));
}

TEST(Blocks, APushSeesTheReturnAddressAndItsOwnStackPointer) {
    const auto machine = machine_at(kBankThenCall);
    Z80State& cpu = machine->cpu;
    cpu.tstates = 1000, cpu.sp = 0x0000;  // so the return address wraps to the top page, which has no write page
    watched_cpu = &cpu;
    writes.clear();
    memory_map.on_write = log_write;
    machine->run_block(*test::shapes_program().blocks);
    // LD A,n (7) and LD (nn),A (13) come before the pushes, and the CALL's own 17 after them.
    constexpr u16 kReturn = kBankThenCall + 8;
    ASSERT_EQ(writes.size(), 3u);
    for (int push = 1; push <= 2; ++push) {
        const Write& write = writes[push];
        // The high byte goes to 0xFFFF first, then the low byte to 0xFFFE. SP is lowered before
        // each write, so the callback sees it equal to the address written.
        const u16 address = 0x10000 - push;
        EXPECT_EQ(std::tuple(write.address, write.value, write.cpu.sp, write.cpu.pc, write.cpu.tstates, write.cpu.r),
                  std::tuple(address, push == 1 ? high_byte(kReturn) : low_byte(kReturn), address, kReturn, 1020u, 3));
    }
    EXPECT_EQ(std::tuple(cpu.sp, cpu.pc, cpu.wz, cpu.tstates), std::tuple(0xFFFE, +kPlainReturn, +kPlainReturn, 1037u));
}

TEST_P(BothRunners, ALoadSeesABankWriteOfItsOwnBlock) {
    const auto machine = start(kBankThenLoad);
    // The block selects this bank and then loads from it. A load that used the page mapped before
    // the block's own write would miss this byte.
    machine->rom[kOtherBank * kBankSize + 0x2000] = 0x5A;
    dispatch(*machine);
    EXPECT_EQ(machine->cpu.a, 0x5A);
}

TEST_P(BothRunners, AnInterruptWaitsAWholeBlockAfterEi) {
    const auto machine = start(kLoneEi);
    // The interrupt is enabled and pending from the start, so only the CPU's own state holds it
    // back.
    machine->vdp.regs[1] = 0x20, machine->vdp.status = vdp_status::kFrameInterrupt;
    // The list is evaluated from left to right: EI takes 4, the next block still runs whole for
    // 18, and only then is the interrupt taken for 13.
    EXPECT_EQ((std::vector{dispatch(*machine), dispatch(*machine), dispatch(*machine)}), (std::vector<u64>{4, 18, 13}));
    EXPECT_EQ(machine->cpu.pc, kIrqVector);
}

TEST_P(BothRunners, LdirMakesOnePassADispatch) {
    const auto machine = start(kCopy);
    // The copy's source is the LDIR itself, so the two bytes that arrive are its own opcode, ED
    // B0, which reads as the word 0xB0ED.
    machine->cpu.set_hl(kCopy), machine->cpu.set_de(kCounter), machine->cpu.set_bc(2);
    EXPECT_EQ(dispatch(*machine), 21u);
    EXPECT_EQ(machine->cpu.wz, kCopy + 1);

    // This machine starts elsewhere, so it can finish the copy only if the restored state carries
    // the half-done LDIR. The last pass does not repeat and takes 16 instead of 21.
    const auto resumed = start(kIdle);
    restore_state(*resumed, test::state_of(*machine));
    EXPECT_EQ(dispatch(*resumed), 16u);
    EXPECT_EQ(resumed->ram_word(kCounter), 0xB0ED);

    // The first machine is still between its two passes. An interrupt taken there must push the
    // address of the LDIR, so that returning resumes the copy.
    machine->cpu.iff1 = 1, machine->vdp.regs[1] = 0x20, machine->vdp.status = vdp_status::kFrameInterrupt;
    dispatch(*machine);
    EXPECT_EQ(read16(machine->cpu.sp), kCopy);
}

TEST_P(BothRunners, EachSiteFiresItsHandlerOnlyWhileItsPatchIsOn) {
    // The handler runs before any of the block is counted, whatever the block's first instruction is.
    static constexpr u8 kEntryR = 0x85;
    static constexpr u64 kEntryTstates = 1000;
    for (const auto& [hook, site] : recomp::kHookedPlaces) {
        if (site.replaces_block()) continue;
        const auto off = start(site.address), on = start(site.address);
        // Both machines get the same handler, so A staying at 0xFF on the first shows that the
        // patch switch alone kept it from running.
        off->hooks.handler(hook) = on->hooks.handler(hook) = [](const EngineContext* context, const HookSite* at) {
            const Z80State& cpu = *context->regs;
            EXPECT_EQ(std::tuple(cpu.pc, cpu.ei_shadow, cpu.r, cpu.tstates),
                      std::tuple(at->address, u8{0}, kEntryR, kEntryTstates));
            context->regs->a = 0x42;
        };
        // Every other patch is on, so a site that looked at the wrong patch would fire here.
        off->hooks.patch_on.fill(1);
        off->hooks.set_on(site.patch, false);
        on->hooks.set_on(site.patch, true);
        // The handler expects to find this already cleared.
        on->cpu.ei_shadow = 1;
        for (Machine* machine : {off.get(), on.get()}) machine->cpu.r = kEntryR, machine->cpu.tstates = kEntryTstates;
        EXPECT_EQ(dispatch(*off), dispatch(*on));
        EXPECT_EQ(std::pair(off->cpu.a, on->cpu.a), std::pair(u8{0xFF}, u8{0x42})) << site.address;
        if (hook == Hook::CoinSound) {
            EXPECT_EQ(on->ram_at(kCounter), 0x42) << "the block works on what the handler left";
        }
    }
}

TEST(Blocks, AHookedBlockHandsItsHandlerItsOwnSiteAndTheRegistersItWasGiven) {
    // A copy: the context lives only while the handler runs.
    static std::optional<EngineContext> seen_context;
    static const HookSite* seen_site;
    for (std::size_t number = 0; number < recomp::kHookedPlaces.size(); ++number) {
        const auto& [hook, site] = recomp::kHookedPlaces[number];
        const auto machine = machine_at(site.address);
        machine->hooks.set_on(site.patch, true);
        machine->hooks.handler(hook) = [](const EngineContext* context, const HookSite* at) {
            seen_context = *context, seen_site = at;
        };
        Z80State registers = machine->cpu;
        // Cleared for each site, so a context left by the previous one cannot satisfy the
        // assertion below.
        seen_context.reset();
        machine->map_pages();
        // Called with a separate copy of the registers, so the context must point at the argument
        // and not at the machine's own set.
        test::shapes_program().blocks->functions[site.address](&registers);
        ASSERT_TRUE(seen_context) << site.address;
        EXPECT_EQ(std::tuple(seen_context->machine, seen_context->regs, seen_site),
                  std::tuple(machine.get(), &registers, &recomp::block_hook_sites[number]))
            << site.address;
    }
}

TEST_P(BothRunners, TheRangeSiteRunsItsBlockOnceEitherWay) {
    const auto off = start(0x27ED), on = start(0x27ED);
    on->hooks.set_on(Patch::Observe, true);
    on->hooks.handler(Hook::InterpretRange) = [](const EngineContext* context, const HookSite* site) {
        game::hook_interpret_range(context, site);
    };
    for (Machine* machine : {off.get(), on.get()}) {
        // The block rotates the byte at IX+2, which puts it on kCounter.
        machine->cpu.ix = kCounter - 2;
        EXPECT_EQ(dispatch(*machine), 23u + 10);
    }
    // One rotation leaves 1. A second would shift that to 2 or 3, so this shows that the handler
    // and the block do not both run.
    EXPECT_EQ(on->ram_at(kCounter), 1);
    EXPECT_TRUE(test::state_of(*on) == test::state_of(*off));
}

TEST(Blocks, TheRangeHandlerRunsUntilPcLeavesTheRangeAndReturnsIt) {
    const HookSite& site = *std::ranges::find(recomp::block_hook_sites, 0x27ED, &HookSite::address);
    // RL (IX+2) carries the byte's top bit into JP C.
    for (const auto& [byte, pc] : {std::pair<u8, u16>{0x00, 0x27F4}, {0x80, kPlainReturn}}) {
        const auto machine = machine_at(site.address);
        machine->cpu.ix = kCounter - 2;
        machine->ram_at(kCounter) = byte;
        machine->map_pages();
        const EngineContext context{machine.get(), &machine->cpu};
        // RL (IX+2) is four bytes and JP C three, so without a carry PC leaves at 0x27ED + 7 =
        // 0x27F4.
        EXPECT_EQ(game::hook_interpret_range(&context, &site), pc);
        EXPECT_EQ(machine->cpu.pc, pc);
    }

    // It runs for as long as PC stays inside, however many instructions that takes: LD B,5, a DJNZ onto itself, NOPs.
    Bytes image(kBankSize);
    test::place(image, site.address, {0x06, 0x05, 0x10, 0xFE, 0x00, 0x00, 0x00});
    const auto machine = test::machine_with(image);
    machine->cpu.pc = site.address;
    const EngineContext context{machine.get(), &machine->cpu};
    EXPECT_EQ(game::hook_interpret_range(&context, &site), site.end);
    // LD B,5 takes 7, DJNZ jumps four times at 13 and falls through once at 8, and three NOPs take
    // 4 each: 79 in all.
    EXPECT_EQ(machine->cpu.tstates, 7u + 4 * 13 + 8 + 3 * 4);
}

TEST_P(BothRunners, CodeAwayFromItsHomeIsInterpretedWithoutHooks) {
    struct Case {
        u16 pc;
        Slots slots;
    };
    // Bank 2 seen in slot 1, another bank in slot 2, and RAM. Each holds INC B there.
    for (const Case& c : {Case{0x584F, {0, 2, 2}}, Case{0x984F, {0, 1, kOtherBank}}, Case{0xD84F, {0, 1, 2}}}) {
        const auto machine = start(c.pc);
        // 04 C9 is INC B and RET, 4 + 10 = 14 T-states. ROM offset 0x984F is 0x184F into bank 2,
        // which slot 1 shows at 0x584F.
        test::place(machine->rom, 0x984F, {0x04, 0xC9});
        test::place(machine->rom, 0xD84F, {0x04, 0xC9});
        // Words are stored low byte first, so this puts 04 C9 in RAM.
        machine->set_ram_word(0xD84F, 0xC904);
        machine->slots = c.slots;
        machine->hooks.patch_on.fill(1);
        machine->hooks.handlers.fill([](const EngineContext*, const HookSite*) { ADD_FAILURE(); });
        EXPECT_EQ(dispatch(*machine), 14u);
        EXPECT_EQ(machine->cpu.b, 1);
    }
}

TEST(Blocks, StraightCodeRunsOnToItsTransferOrTheNextBlockHoweverFar) {
    // Thousands of NOPs, a jump back to the one block start, and NOPs up to the end of memory.
    Bytes image(kBankSize);
    constexpr u16 kJump = 3000;
    test::place(image, kJump, {0xC3, 0x00, 0x00});
    const BlockEntry start{0x0000, 0x0000, nullptr};
    const auto map = build_block_map({&start, 1}, {}, {});
    struct Case {
        u16 pc;
        u64 cycles;
        u16 next;
    };
    // From the block (its code as it was cut), from code that is no block, and from code that only wraps round.
    for (const Case& c : {Case{0x0000, kJump * 4 + 10, 0x0000}, Case{0x0001, (kJump - 1) * 4 + 10, 0x0000},
                          Case{0xC000, 0x4000 * 4, 0x0000}}) {
        const auto machine = test::machine_with(image);
        machine->cpu.pc = c.pc;
        machine->run_block(*map);
        // From 0 there are 3000 NOPs and the jump, 12010 T-states; from 1 there is one NOP less,
        // 12006. From 0xC000, 0x4000 NOPs take 65536 and PC wraps to 0, where the known block
        // start ends the run.
        EXPECT_EQ(std::pair(machine->cpu.tstates, machine->cpu.pc), std::pair(c.cycles, c.next)) << c.pc;
    }
}

}  // namespace
