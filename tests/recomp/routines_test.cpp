/*
 * Tests the functions that the recompiler emits for whole routines, and the engine that runs them,
 * against the same code on blocks. Most tests build a `Pair`: a prepared machine under the engine
 * and its copy on blocks. Some let both run a frame and compare the states. Others call
 * `begin_run`, then set the engine's global flags or line clock by hand, and then call the
 * routine's function. A run is either kept or given up, and what was given up is rolled back and
 * done by blocks instead.
 */
#include <regex>

#include "base/rom_file.h"
#include "base/switch.h"
#include "core/engine/run.h"
#include "recomp/hook_sites.h"
#include "recomp/rig.h"
#include "recomp/translator/emit_functions.h"

namespace {

using namespace tss;
using namespace fixture;
using test::machine_at;
using test::state_of;

const recomp::CodeMap& code_map() {
    static const recomp::CodeMap map = [] {
        const Fixture fixture = shapes();
        std::string error;
        recomp::Symbols symbols = recomp::parse_symbols(fixture.symbols, error).value();
        recomp::find_entries(fixture.image, symbols);
        return recomp::map_code(fixture.image, symbols);
    }();
    return map;
}

/// A routine under the engine, beside the same on blocks alone.
struct Pair {
    std::unique_ptr<Machine> machine, reference;
    std::shared_ptr<engine::Engine> engine;
    engine::Routine* routine;

    template <class Prepare>
    Pair(u16 address, Prepare prepare) : machine{machine_at(address)} {
        // Preparation comes before the copy, so that both machines start from the same registers,
        // RAM and hooks. A change made to `machine` alone after the copy could show up as a
        // difference.
        prepare(*machine);
        reference = std::make_unique<Machine>(*machine);
        recomp::install(*reference, test::shapes_program(), recomp::Runner::Blocks);
        engine = test::use_all_routines(*machine, test::shapes_program());
        // Looked up by the machine's PC, and null where the engine offers no routine. The object
        // belongs to `engine`, which the pair therefore holds as well.
        routine = engine->routine_at(*machine);
    }

    bool frame_ends_alike() {
        reference->run_frame();
        machine->run_frame();
        return state_of(*machine) == state_of(*reference);
    }

    /// Starts a run at the start of a line, for calling a routine function by hand.
    EngineContext begin_run() {
        engine::begin_run(*engine, kCyclesPerLine);
        return {machine.get(), &machine->cpu};
    }
};

void as_it_is(Machine&) {}

TEST(Routines, EachKindOfEdgeUsesItsServices) {
    const std::pair<u16, const char*> cases[]{
        {kRunsOn, "checkpoint jump"},
        {kReturnsIfClear, "next_line_boundary checkpoint next_line_boundary"},
        {kRestartsOntoRow, "call jump"},
        {kJumpsThroughHl, "next_line_boundary jump"},
        {kCallsIf, "checkpoint call next_line_boundary"},
        {kPortCopy, "checkpoint checkpoint next_line_boundary"},
        {kJumpsToHalt, "checkpoint jump"},
    };
    // Group 2 holds the name of a call through `context`; for a bare `checkpoint` it is unmatched
    // and group 1 is used. The order is that of the emitted text: BIT 7,A; RET Z; INC A; RET gives
    // a return, the check before INC A, and the final return.
    const std::regex service{R"(\b(checkpoint|context->(\w+))\()"};
    for (const auto& [entry, expected] : cases) {
        recomp::RoutineSites sites;
        const std::string text =
            recomp::emit_routine(code_map(), entry, recomp::routine_extent(code_map(), entry), sites);
        std::string services;
        for (std::sregex_iterator at{text.begin(), text.end(), service}, end; at != end; ++at)
            services += std::string{services.empty() ? "" : " "} + ((*at)[2].matched ? (*at)[2] : (*at)[1]).str();
        EXPECT_EQ(services, expected) << text;
    }
}

TEST(Routines, StopAtTheirFirstCheckOnceGivenUp) {
    struct Case {
        u16 entry;
        u8 a;
        u64 cycles;
        u8 fetches;
        u16 pc;
    };
    // The flag is seen at the first check, not at once, so the instructions before it still count.
    // With A at 0, BIT 7,A takes 8 T-states and the RET Z taken 11, which makes 19 with 3 opcode
    // fetches. At 0x80 the RET Z costs 5, which makes 13, and PC is on the INC A.
    for (const Case& c : {Case{kRunsOn, 0, 7, 1, kRunsOn + 2}, Case{kReturnsIfClear, 0x00, 19, 3, kIdle},
                          Case{kReturnsIfClear, 0x80, 13, 3, kReturnsIfClear + 3}, Case{kPortCopy, 0, 21, 2, kPortCopy},
                          Case{kRestartsOntoRow, 0, 11, 1, kRestartsOntoRow}}) {
        Pair pair{c.entry, [&](Machine& m) { m.cpu.a = c.a; }};
        EngineContext context = pair.begin_run();
        engine::give_up_flag = 1;
        pair.routine->entry->function(&context);
        const Z80State& cpu = pair.machine->cpu;
        EXPECT_EQ(std::tuple(cpu.tstates, cpu.r, cpu.pc), std::tuple(c.cycles, c.fetches, c.pc)) << c.entry;
    }
}

TEST(Routines, HoldSharedTailsAndTheirOwnLoops) {
    using Extent = std::set<u16>;
    EXPECT_EQ(recomp::routine_extent(code_map(), kJumpsToTail), (Extent{kSharedTail, kJumpsToTail}));
    EXPECT_EQ(recomp::routine_extent(code_map(), kLoopsThenTail),
              (Extent{kSharedTail, kLoopsThenTail, kLoopsThenTail + 3}));
    // The code after LD A,20 is a routine of its own, so the extent stops there.
    EXPECT_EQ(recomp::routine_extent(code_map(), kRunsOn), Extent{kRunsOn});
    EXPECT_EQ(recomp::routine_extent(code_map(), kJumpsIntoSlot2), (Extent{kJumpsIntoSlot2, 0x8200}));
    EXPECT_EQ(recomp::find_obstacle(code_map(), {kEnablesInterrupts}), kEnablesInterrupts);
}

TEST(Routines, ADroppedReturnAddressEndsTheRunWithoutGivingUp) {
    Pair pair{kDropsItsReturn, as_it_is};
    EngineContext context = pair.begin_run();
    engine::line_clock.lines = 1, engine::port_touched = true;  // Asked, `should_give_up` would say yes.
    pair.routine->entry->function(&context);
    // POP AF takes the routine's own return address off the stack, so the function can't return to
    // its caller in the usual way. It stops after the JR, with PC on INC B.
    EXPECT_EQ(pair.machine->cpu.pc, kDropsItsReturn + 3);
    EXPECT_FALSE(engine::give_up_flag);

    Pair deep{kThreeDeep, as_it_is};
    EngineContext outer = deep.begin_run();
    deep.routine->entry->function(&outer);
    const Z80State& cpu = deep.machine->cpu;
    // The calls leave 0x0373, 0x037B and 0x0383 on the stack. The two POPs drop the last two and
    // RET goes to 0x0373, so B is counted once and the INC C of the middle and inner routines
    // never runs.
    EXPECT_EQ(std::tuple(cpu.b, cpu.c, cpu.pc, cpu.sp), std::tuple(1, 0, +kIdle, test::kStackTop));

    // The outer routine's own call comes back as calls do, and the rest of it is left to that routine.
    Pair called{kThreeDeep, as_it_is};
    const EngineContext context_of_outer = called.begin_run();
    EXPECT_FALSE(context_of_outer.call(0x0378, kThreeDeep + 3, test::kStackTop - 2));
    const Z80State& after = called.machine->cpu;
    EXPECT_EQ(std::tuple(after.b, after.c, after.pc, after.sp), std::tuple(0, 0, kThreeDeep + 3, test::kStackTop - 2));
    EXPECT_FALSE(engine::give_up_flag);
}

TEST(Routines, OtirCountsEachPass) {
    // Each pass writes to the port as the interpreter does: with the decremented B, and before its own T-states.
    using Output = std::pair<u16, u64>;
    static std::vector<Output> outputs;
    outputs.clear();
    Pair pair{kPortCopy, [](Machine& m) { m.cpu.set_bc(0x04BE); }};
    EngineContext context = pair.begin_run();
    memory_map.on_port_out = [](u16 port, u8) { outputs.emplace_back(port, current_machine->cpu.tstates); };
    pair.routine->entry->function(&context);
    // Three repeating passes of 21 T-states and a last one of 16 make 79, and the RET adds 10.
    EXPECT_EQ(pair.machine->cpu.tstates, 79u + 10);
    EXPECT_EQ(outputs, (std::vector<Output>{{0x03BE, 0}, {0x02BE, 21}, {0x01BE, 42}, {0x00BE, 63}}));

    // A line that ends during a pass is seen at the check after it: at the OTIR while it repeats, then after it.
    // Repeating or not, a pass leaves WZ one above the new B and C.
    struct Case {
        u64 line_end, cycles;
        u8 b;
        u16 pc, wz;
    };
    // A boundary at 22 falls in the second pass, which ends at 42 with B at 2 and PC still on the
    // OTIR. One at 64 falls in the last, which ends at 63 + 16 = 79 with PC past it.
    for (const Case& c : {Case{1, 21, 3, kPortCopy, 0x03BF}, Case{22, 42, 2, kPortCopy, 0x02BF},
                          Case{43, 63, 1, kPortCopy, 0x01BF}, Case{64, 79, 0, kPortCopy + 2, 0x00BF}}) {
        Pair cut{kPortCopy, [](Machine& m) { m.cpu.set_bc(0x04BE); }};
        EngineContext cut_context = cut.begin_run();
        engine::line_clock.next_boundary = c.line_end, engine::port_touched = true;
        cut.routine->entry->function(&cut_context);
        const Z80State& cpu = cut.machine->cpu;
        EXPECT_EQ(std::tuple(cpu.tstates, cpu.b, cpu.pc, cpu.wz), std::tuple(c.cycles, c.b, c.pc, c.wz)) << c.line_end;
        // The VDP address moves on by one with each write, so it shows that 4 - B bytes went out
        // and none twice.
        EXPECT_EQ(cut.machine->vdp.address, 4 - c.b);
        EXPECT_TRUE(engine::give_up_flag);
    }
}

TEST(Routines, CountOneLineAtEachStepHoweverManyHavePassed) {
    // From two lines past the boundary: the check before a jump, and a return (BIT 7,A; RET Z).
    for (const auto& [entry, cycles] : {std::pair<u16, u64>{kRunsOn, 7 + 10}, {kReturnsIfClear, 19}}) {
        Pair pair{entry, [](Machine& m) { m.cpu.tstates = 2 * kCyclesPerLine + 44, m.cpu.a = 0; }};
        EngineContext context = pair.begin_run();
        engine::line_clock.next_boundary = 1;
        pair.routine->entry->function(&context);
        EXPECT_EQ(pair.machine->cpu.tstates, 2 * kCyclesPerLine + 44 + cycles);
        // The boundary becomes the first line end after the current time, three lines from 0.
        // Adding one line to the old boundary of 1 would leave it behind the clock, and a later
        // check could count again.
        EXPECT_EQ(std::pair(engine::line_clock.lines, engine::line_clock.next_boundary),
                  std::pair(1u, u64{3 * kCyclesPerLine}))
            << entry;
    }
}

TEST(Engine, EveryShapeEndsAsOnBlocksWhereverTheLineEnds) {
    for (const RoutineEntry& entry : generated::shapes::kTranslation.routines)
        for (const u64 start : {0, 170, 200, 215, 227}) {
            Pair pair{entry.address, [&](Machine& m) {
                          m.quiet = true;
                          // The start also serves as the flags: 215 and 227 are odd and set carry,
                          // so CALL C is taken, while 0, 170 and 200 leave it clear. At 200, B is
                          // 96 rather than 2, for long loops. HL must point to a RET for the
                          // routine that jumps through it.
                          m.cpu.tstates = start, m.cpu.f = static_cast<u8>(start);
                          m.cpu.set_bc(start == 200 ? 0x60BE : 0x02BE), m.cpu.set_hl(kPlainReturn);
                      }};
            EXPECT_TRUE(pair.frame_ends_alike()) << entry.name << " from " << start;
        }
}

TEST(Engine, RollsBackWhatBlocksWouldDoOtherwise) {
    struct Case {
        u16 entry;
        u8 turns;
        bool kept;
    };
    // With 40 turns the delay lasts 39 * 13 + 8 = 515 T-states, so a line ends after the port has
    // been written and the run can't be kept. `kDelay` with 200 turns takes far longer, 199 * 13 +
    // 8 = 2595, but touches no port.
    for (const Case& c : {Case{kChangesEverything, 1, true}, Case{kChangesEverything, 40, false},
                          Case{kDelay, 200, true}, Case{kCallsEi, 0, false}, Case{kCallsHalt, 0, false},
                          Case{kSwitchesItselfOut, 0, false}, Case{kCallsASwitch, 0, false}}) {
        Pair pair{c.entry, [&](Machine& m) {
                      m.cpu.b = c.turns;
                      m.vdp.regs[1] = 0x20, m.vdp.status = vdp_status::kFrameInterrupt;  // Pending, for the EI.
                  }};
        EXPECT_TRUE(pair.frame_ends_alike()) << c.entry;
        EXPECT_EQ(std::pair(pair.routine->kept, pair.routine->given_up), std::pair(u64{c.kept}, u64{!c.kept}))
            << c.entry;
        EXPECT_EQ(memory_map.on_port_out, port_out);
    }
}

TEST(Engine, KeepsCodeHeldInSlot2OnlyWhileItsBankIsThere) {
    for (const u8 bank : {u8{2}, kOtherBank}) {
        Pair pair{kJumpsIntoSlot2, [&](Machine& m) {
                      // The slot is set directly, so `map_pages` must follow to bring the bank in.
                      // With bank 3 there, the routine's INC B would be the wrong code: the run is
                      // given up, and blocks execute the INC C that is mapped.
                      m.slots[2] = bank;
                      m.map_pages();
                  }};
        EXPECT_TRUE(pair.frame_ends_alike()) << +bank;
        const Z80State& cpu = pair.machine->cpu;
        EXPECT_EQ(std::pair(+cpu.b, +cpu.c), bank == 2 ? std::pair(1, 0) : std::pair(0, 1)) << +bank;
        EXPECT_EQ(std::pair(pair.routine->kept, pair.routine->given_up), std::pair(u64{bank == 2}, u64{bank != 2}))
            << +bank;
    }
}

TEST(Engine, LineLimits) {
    struct Case {
        int line;
        u32 most;
        bool pause_due, port_touched, line_interrupts;
    };
    const auto machine = machine_at(kIdle);
    for (const Case& c : {Case{10, 182}, Case{192, 0}, Case{200, 254}, Case{200, 61, true}, Case{10, 182, true},
                          Case{10, 0, false, true}, Case{200, 0, false, false, true}}) {
        machine->line = c.line, machine->pause = c.pause_due, machine->vdp.regs[0] = c.line_interrupts ? 0x10 : 0;
        EXPECT_TRUE(engine::lines_allowed(*machine, c.most, c.port_touched)) << c.line << " + " << c.most;
        EXPECT_FALSE(engine::lines_allowed(*machine, c.most + 1, c.port_touched)) << c.line << " + " << c.most;
    }
}

TEST(Engine, SwitchesOffAtTheSixteenthGiveUpUnlessOnceKept) {
    for (const bool once_kept : {false, true}) {
        Pair pair{kDelay, as_it_is};
        if (once_kept) engine::count_result(*pair.engine, *pair.routine, true);
        for (int i = 0; i < 16; ++i) {
            // Still offered before the sixteenth give-up is counted, and gone after it. One kept
            // run beforehand is enough to hold it.
            EXPECT_NE(pair.engine->routine_at(*pair.machine), nullptr);
            engine::count_result(*pair.engine, *pair.routine, false);
        }
        EXPECT_EQ(pair.engine->routine_at(*pair.machine) != nullptr, once_kept);
    }
}

TEST(Engine, AStateSavedWithLinesToSkipResumes) {
    // Idles until a long delay that begins in line 258.
    Pair pair{kIdle, as_it_is};
    for (Machine* machine : {pair.machine.get(), pair.reference.get()})
        machine->run_cpu = [runner = machine->run_cpu](Machine& m, u64 target) {
            // B is 0 here, so the DJNZ takes 255 * 13 + 8 = 3323 T-states and carries the run past
            // the end of the frame.
            if (m.frame == 0 && m.line == 258) m.cpu.pc = kDelay;
            return runner(m, target);
        };
    EXPECT_FALSE(pair.frame_ends_alike());
    ASSERT_GT(pair.machine->lines_to_skip, 0u);

    const auto resumed = machine_at(kIdle);
    test::use_all_routines(*resumed, test::shapes_program());
    // The new machine learns of the lines to skip from the saved state alone. If they were lost,
    // it would run that time again and part from the reference.
    restore_state(*resumed, state_of(*pair.machine));
    resumed->run_frame();
    EXPECT_TRUE(pair.frame_ends_alike());
    EXPECT_TRUE(state_of(*resumed) == state_of(*pair.reference));
}

TEST(Routines, AHookHandsARecordOfTheRoutinesOwn) {
    // The handler is not told where the routine has got to: PC stays as the routine's entry left it.
    static const HookSite* seen;
    static u16 seen_pc;
    for (const recomp::HookedPlace& place : recomp::kHookedPlaces) {
        const auto& [hook, site] = place;
        if (site.address != 0x278D && site.address != 0x984F && site.address != kHoldsASite + 1) continue;
        // `holdsASite` begins with a NOP and the hooked block comes one byte later, so here the
        // site and the entry differ. That is what shows PC left at the entry.
        const u16 entry = site.address == kHoldsASite + 1 ? +kHoldsASite : site.address;
        Pair pair{entry, [&](Machine& m) {
                      m.hooks.set_on(place.site.patch, true);
                      m.hooks.handler(place.hook) = [](const EngineContext* context, const HookSite* at) {
                          seen = at, seen_pc = context->regs->pc;
                      };
                  }};
        seen = nullptr;
        EngineContext context = pair.begin_run();
        pair.routine->entry->function(&context);
        ASSERT_NE(seen, nullptr) << entry;
        EXPECT_EQ(seen_pc, entry);
        EXPECT_FALSE(seen >= recomp::block_hook_sites.begin() && seen < recomp::block_hook_sites.end()) << entry;
        EXPECT_EQ(std::tuple(seen->patch, seen->address, seen->end, seen->argument, seen->reserved),
                  std::tuple(site.patch, site.address, site.address, 0u, 0u));
    }
}

// A routine lists its sites as the hooked places are listed, whatever the order of its blocks: a dive's two, the later
// address first, each block handing its own.
TEST(Routines, ListTheirSitesInTheOrderOfTheHookedPlaces) {
    constexpr u16 kDiveLimit = 0x66B2, kDiveSpeed = 0x66B7;
    Bytes image(base::kRomSize, 0xC9);  // RET
    image[kDiveLimit] = 0x18;           // JR to the speed's block
    image[kDiveLimit + 1] = kDiveSpeed - (kDiveLimit + 2);
    std::string error;
    recomp::Symbols symbols = recomp::parse_symbols("routine 66B2 dive\n", error).value();
    recomp::find_entries(image, symbols);
    const recomp::CodeMap map = recomp::map_code(image, symbols);
    ASSERT_EQ(recomp::routine_extent(map, kDiveLimit), (std::set<u16>{kDiveLimit, kDiveSpeed}));

    recomp::RoutineSites sites;
    const std::string text = recomp::emit_routine(map, kDiveLimit, recomp::routine_extent(map, kDiveLimit), sites);
    EXPECT_EQ(sites.rows, "    {Patch{0}, 0x66B7},\n    {Patch{0}, 0x66B2},\n");
    EXPECT_EQ(sites.count, 2u);
    // Pairs a block's label with the first site index after it. The blocks come in the order of
    // their addresses, but 0x66B2 hands row 1 and 0x66B7 row 0, as the rows above are listed.
    const std::regex handed{R"(at_([0-9A-F]{4}):[\s\S]*?routine_hook_sites\[(\d)\])"};
    std::string blocks;
    for (std::sregex_iterator at{text.begin(), text.end(), handed}, end; at != end; ++at)
        blocks += (*at)[1].str() + ":" + (*at)[2].str() + " ";
    EXPECT_EQ(blocks, "66B2:1 66B7:0 ") << text;
}

TEST(Engine, RunsUntilTheFrameReturnsOnRoutinesOrOnBlocksAlone) {
    // The hooked code hands a block's record where it runs on blocks, and the routine's own where the routine runs.
    static const HookSite* seen;
    const recomp::HookedPlace& place =
        *std::ranges::find_if(recomp::kHookedPlaces, [](const auto& place) { return place.site.address == 0x278D; });
    for (const bool routines : {true, false}) {
        Pair pair{0x278D, [&](Machine& m) {
                      m.hooks.set_on(place.site.patch, true);
                      m.hooks.handler(place.hook) = [](const EngineContext*, const HookSite* at) { seen = at; };
                  }};
        seen = nullptr;
        pair.begin_run();
        engine::run_until_return(*pair.machine, 0x278D, routines, std::nullopt);
        const Z80State& cpu = pair.machine->cpu;
        EXPECT_EQ(std::tuple(cpu.pc, cpu.sp), std::tuple(u16{kIdle}, test::kStackTop)) << routines;
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen >= recomp::block_hook_sites.begin() && seen < recomp::block_hook_sites.end(), !routines);
        EXPECT_FALSE(engine::give_up_flag);
    }
}

TEST(Engine, AHookTakesEffectOnceWhetherTheRunIsKeptOrNot) {
    static int calls, calls_before_trial;
    for (const u16 entry : {0x278D, 0x6F44, +kHoldsASite, 0x984F})
        for (const bool kept : {true, false}) {
            Pair pair{entry, [&](Machine& m) {
                          // From 220 the store of 13 T-states and the OUT of 11 reach 244, so a
                          // line ends after the port write and the run is given up. From 0 it
                          // stays within the line.
                          m.cpu.a = 0, m.cpu.tstates = kept ? 0 : 220;
                          m.hooks.patch_on.fill(1);
                          m.hooks.handlers.fill(
                              [](const EngineContext* context, const HookSite*) { ++calls, ++context->regs->a; });
                          m.hooks.begin_trial = [](void*) { calls_before_trial = calls; };
                          // The count lies outside the machine, so the rollback doesn't restore it
                          // and these two callbacks must. Without them a given-up run would make
                          // it 3 instead of 2, as the handler runs again on blocks.
                          m.hooks.end_trial = [](void*, bool keep) { calls = keep ? calls : calls_before_trial; };
                      }};
            calls = 0;
            EXPECT_TRUE(pair.frame_ends_alike());
            EXPECT_EQ(calls, 2) << "once on each machine";
            EXPECT_EQ(pair.machine->ram_at(kCounter), 1);
            EXPECT_EQ(pair.routine->kept, u64{kept});
        }
}

TEST(Engine, TheSwitchChoosesRoutinesByName) {
    const auto table = generated::shapes::kTranslation.routines;
    const std::pair<const char*, std::size_t> choices[]{
        {"all", table.size()}, {"on", table.size()}, {"1", table.size()}, {"0", 0}, {"off", 0}, {"", 0}, {"Delay", 0}};
    for (const auto& [choice, count] : choices) {
        EXPECT_EQ(engine::select(table, choice).size(), count) << choice;
        const base::SwitchOverride engine_switch{"VO_ENGINE", choice};
        EXPECT_EQ(recomp::install(*machine_at(kIdle), test::shapes_program()),
                  count ? recomp::Runner::Routines : recomp::Runner::Blocks);
    }

    std::vector<const RoutineEntry*> chosen = engine::select(table, "delay,restarts@after,nothing");
    // The address is the operand byte of LD A,20, where no block starts. It borrows a real
    // function, so that the address is what gets it left off.
    const RoutineEntry stray{"stray", kRunsOn + 1, kRunsOn + 1, 0, table[0].function};
    chosen.push_back(&stray);
    testing::internal::CaptureStderr();
    const auto engine = engine::build_map(chosen, test::shapes_program().blocks);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "engine: stray isn't at a block of the recompiled code (00301 0301): left off\n");
    ASSERT_EQ(engine->routines.size(), 2u);
    // The order is that of the addresses, not of the names asked for, and the unknown name is
    // passed over.
    EXPECT_EQ(engine->routines[0].entry->address, kRestartsOntoRow + 1);
    EXPECT_EQ(engine->routines[1].entry->address, kDelay);
}

}  // namespace
