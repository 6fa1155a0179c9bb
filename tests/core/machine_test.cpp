/*
 * Runs Z80 programs of a few bytes on whole machines and compares registers, memory, cycle counts
 * and port values with figures worked out by hand. A test builds a machine from an image, sets
 * fields directly or runs it for some cycles or frames, then looks at what is left behind. The
 * helpers read8, write8, port_in and port_out take no machine and act on the current one, so the
 * order in which machines are built matters to a test that uses them. One frame test puts a
 * callback in the processor's place to watch the line schedule alone.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <thread>

#include "core/sound_driver.h"
#include "support/machines.h"

namespace {

using namespace tss;
using test::machine_with;
using test::place;
using test::state_of;

// One-byte Z80 opcodes of four cycles each, which keeps the cycle sums below easy to follow.
constexpr u8 kHalt = 0x76, kEi = 0xFB, kIncB = 0x04;

void raise_frame_interrupt(Machine& machine) {
    machine.vdp.regs[1] = 0x20;
    machine.vdp.status = vdp_status::kFrameInterrupt;
}

/// Counts frames in RAM and scribbles on video memory and the PSG, with R and the sprite flags in the mix.
Bytes busy_program() {
    // The first pair sends 0x60 to register 1. The closing jump goes back 8 bytes from offset 20
    // to offset 12, the LD A,R, so the set-up runs once and what is written depends on the exact
    // number of opcodes fetched.
    Bytes rom{0x31, 0xF0, 0xDF,                                 // LD SP,DFF0
              0x3E, 0x60, 0xD3, 0xBF, 0x3E, 0x81, 0xD3, 0xBF,   // display and frame interrupt on
              kEi,                                              //
              0xED, 0x5F, 0xD3, 0xBE, 0xD3, 0x7F, 0x18, 0xF8};  // LD A,R; to the VDP and the PSG; again
    // The handler counts in C000 and then uses the count as the low byte of an address: the status
    // read at the nth interrupt ends up in C000 + n. The page therefore holds a log of the
    // statuses, which lasts until the count wraps to 0.
    place(rom, kIrqVector,
          {0xDB, 0xBF, 0x21, 0x00, 0xC0,   // IN A,(status); LD HL,C000
           0x34, 0x6E, 0x77, kEi, 0xC9});  // INC (HL); LD L,(HL); LD (HL),A; EI; RET
    return rom;
}

// EI and each idle round of HALT take 4 cycles, so a target of 101 is first reached at 104, and
// 104 / 4 = 26 opcode fetches are counted in R. The program counter stays on the HALT at address 1
// meanwhile.
TEST(Interrupts, HaltIdlesInPlaceUntilOneComes) {
    const auto machine = machine_with({kEi, kHalt});
    Z80State& cpu = machine->cpu;
    cpu.sp = 0xDFF0;
    EXPECT_EQ(run_interpreter(*machine, 101), 104u);
    EXPECT_EQ(cpu.pc, 1);
    EXPECT_EQ(cpu.r, 26);
    raise_frame_interrupt(*machine);
    EXPECT_EQ(run_interpreter(*machine, 105), 104u + 13);
    EXPECT_FALSE(cpu.halted);
    // The address pushed is the one after the HALT, so a handler that returns does not fall back
    // into it.
    EXPECT_EQ(read16(cpu.sp), 2);
}

// Modes 0 and 1 share a fixed vector, while mode 2 reads its vector from memory at I * 256 + 0xFF,
// here 0xC0FF. Accepting an interrupt also counts as a fetch, which takes R from 0xFF to 0x80: the
// low seven bits wrap and bit 7 stays.
TEST(Interrupts, EachModeHasItsVectorAndCost) {
    struct Case {
        u8 mode;
        u16 vector;
        int cycles;
    };
    for (const Case& c : {Case{0, 0x0038, 13}, Case{1, 0x0038, 13}, Case{2, 0x1234, 19}}) {
        const auto machine = machine_with({});
        Z80State& cpu = machine->cpu;
        cpu.sp = 0xDFF0, cpu.pc = 0x0456, cpu.i = 0xC0, cpu.r = 0xFF, cpu.im = c.mode;
        machine->set_ram_word(0xC0FF, 0x1234);
        // A refused interrupt costs nothing and must change nothing, because the checks below rely
        // on the registers as they were set above.
        EXPECT_EQ(cpu.take_irq(), 0) << "interrupts are off";
        cpu.iff1 = cpu.iff2 = 1;
        EXPECT_EQ(cpu.take_irq(), c.cycles);
        EXPECT_EQ(std::tuple(cpu.pc, cpu.wz, cpu.r, cpu.iff1, cpu.iff2), std::tuple(c.vector, c.vector, 0x80, 0, 0));
        // The push moves SP from DFF0 to DFEE, where the old program counter must lie.
        EXPECT_EQ(read16(0xDFEE), 0x0456);
    }
}

// The interrupt is pending from the start, but each EI holds it off for one more instruction. The
// two EI and one INC B take 12 cycles, then the interrupt takes 13; had the second EI not renewed
// the delay, B would still be 0.
TEST(Interrupts, OneInstructionRunsAfterTheLastEi) {
    const auto machine = machine_with({kEi, kEi, kIncB, kIncB});
    machine->cpu.sp = 0xDFF0;
    raise_frame_interrupt(*machine);
    EXPECT_EQ(run_interpreter(*machine, 13), 12u + 13);
    EXPECT_EQ(machine->cpu.b, 1);
    EXPECT_EQ(machine->cpu.pc, kIrqVector);
}

// The program halts, and its jump goes back to the HALT whenever something wakes it. The handler
// adds one to B, so B counts the presses that got through.
TEST(Interrupts, APausePressIsOneNmiAtTheEndOfItsFrame) {
    Bytes rom{0x31, 0xF0, 0xDF, kEi, kHalt, 0x18, 0xFD};
    place(rom, kNmiVector, {kIncB, 0xED, 0x45});  // RETN
    const auto machine = machine_with(rom);
    const Z80State& cpu = machine->cpu;
    machine->pause = true;
    machine->run_frame();
    // The NMI clears iff1 but leaves iff2 set, which is how RETN knows to turn interrupts on
    // again. The handler itself has not begun yet, as the frame is over.
    EXPECT_EQ(std::tuple(cpu.pc, cpu.iff1, cpu.iff2, cpu.halted), std::tuple(kNmiVector, 0, 1, 0));
    // LD SP and EI take 10 + 4 = 14 cycles. A frame is 262 * 228 = 59736 cycles, and the first 14
    // + 4k to reach that is 59738, hence the 2; the NMI adds 11.
    EXPECT_EQ(cpu.tstates, kCyclesPerFrame + 2u + 11) << "HALT idles from T-state 14, in steps of 4";
    // The first two frames go on holding the press made above and must not count again. Only the
    // fourth is a new press, and the released frame after it gives its handler time to run.
    for (const bool held : {true, true, false, true, false}) {
        machine->pause = held;
        machine->run_frame();
    }
    EXPECT_EQ(cpu.b, 2);
    EXPECT_EQ(cpu.iff1, 1);
}

TEST(Cpu, RCountsOpcodeFetchesInItsLowSevenBits) {
    struct Case {
        Bytes code;
        u8 r_before, r_after;
    };
    // Bit 7 stays as it was loaded; a prefix is a fetch of its own, but not the displacement of an indexed CB.
    for (const Case& c : {Case{{0x00}, 0x7F, 0x00}, Case{{0x00}, 0xFF, 0x80}, Case{{0xCB, 0x00}, 0xFE, 0x80},
                          Case{{0xDD, 0xCB, 0x05, 0x06}, 0x10, 0x12}, Case{{0xED, 0x44}, 0x85, 0x87}}) {
        // For example, CB 00 from 0xFE fetches twice: 0xFE becomes 0xFF, and then the low seven
        // bits wrap to give 0x80. DD CB 05 06 also counts two, for the two prefixes.
        const auto machine = machine_with(c.code);
        machine->cpu.r = c.r_before;
        machine->cpu.step();
        EXPECT_EQ(machine->cpu.r, c.r_after) << std::hex << +c.code[0] << " from " << +c.r_before;
    }
}

TEST(Frame, Has262LinesOf228CyclesAndRaisesItsInterruptAtLine193) {
    const auto machine = machine_with({kHalt});
    struct Call {
        int line;
        u64 target;
        bool interrupt_raised;
    };
    std::vector<Call> calls;
    // The callback stands in for the processor: it is given the cycle to reach and returns the
    // cycle it got to. Clearing the status each time means that a flag seen on a line was raised
    // for that very line.
    machine->set_run_callback([&](Machine& m, u64 target) {
        calls.push_back({m.line, target, (m.vdp.status & vdp_status::kFrameInterrupt) != 0});
        m.vdp.status = 0;
        return target + static_cast<u64>(m.line % 3 * 50);  // Overruns that the next line must absorb.
    });
    machine->run_frame();
    machine->run_frame();
    ASSERT_EQ(calls.size(), 2u * 262);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const int line = static_cast<int>(i % 262);
        EXPECT_EQ(calls[i].line, line);
        EXPECT_EQ(calls[i].target, (i + 1) * 228);
        EXPECT_EQ(calls[i].interrupt_raised, line == 193) << line;
    }
    EXPECT_EQ(machine->frame, 2u);
}

TEST(Frame, TheGameSeesItsInterruptOnceAFrameOnLine193) {
    Bytes rom{0x31, 0xF0, 0xDF, kEi, kHalt, 0x18, 0xFD};  // LD SP,DFF0; EI; HALT; again
    // The handler reads the V counter first, while the line that interrupted is still the current
    // one. It must also read the status, which withdraws the request; otherwise the same interrupt
    // would come again after the RET and C001 would count too many.
    place(rom, kIrqVector,
          {0xDB, 0x7E, 0x32, 0x00, 0xC0,                     // IN A,(V counter); LD (C000),A
           0x21, 0x01, 0xC0, 0x34, 0xDB, 0xBF, kEi, 0xC9});  // INC (C001); IN A,(status); EI; RET
    const auto machine = machine_with(rom);
    machine->vdp.regs[1] = 0x20;
    for (int frame = 0; frame < 3; ++frame) machine->run_frame();
    EXPECT_EQ(machine->ram_at(0xC000), 193);
    EXPECT_EQ(machine->ram_at(0xC001), 3);
}

TEST(Mapper, SlotsSwitchAllButTheFirstKilobyte) {
    Bytes rom(8 * kBankSize);
    // Each byte holds the number of its own bank, so a read tells which bank is behind an address.
    for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<u8>(i / kBankSize);
    const auto machine = machine_with(rom);
    const auto seen = [] { return Bytes{read8(0x03FF), read8(0x0400), read8(0x4000), read8(0xBFFF)}; };
    EXPECT_EQ(seen(), (Bytes{0, 0, 1, 2}));

    // With 8 banks, 0x83 wraps to 3 and 15 to 7. The write to 0x8000 meets ROM and is lost, and
    // the one to 0xDFFF changes the RAM beneath the register at 0xFFFF without switching slot 2.
    write8(0xFFFD, 5), write8(0xFFFE, 0x83), write8(0xFFFF, 15), write8(0xFFFC, 0x08);
    write8(0x8000, 0x55), write8(0xDFFF, 0x66);
    EXPECT_EQ(seen(), (Bytes{0, 5, 3, 7})) << "bank numbers wrap; neither ROM nor the RAM under a register is one";
    // A register write also lands in the RAM it mirrors, with the value as it was sent and not
    // reduced to a bank.
    EXPECT_EQ(read8(0xDFFE), 0x83);
    EXPECT_EQ(machine->ram_control, 0x08);
    EXPECT_EQ(machine->rom, rom);

    // The 8 KB of RAM at 0xC000 appear again at 0xE000, and writes through either range show in
    // the other.
    write8(0xC123, 1), write8(0xE124, 2), write8(0xFC00, 3);
    EXPECT_EQ((Bytes{read8(0xE123), read8(0xC124), read8(0xDC00)}), (Bytes{1, 2, 3}));
}

TEST(Mapper, WordsAndPushesWrapAroundThroughTheRegisters) {
    Bytes rom(8 * kBankSize);
    for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<u8>(i / kBankSize);
    rom[0] = 0xC5;  // PUSH BC
    const auto machine = machine_with(rom);
    Z80State& cpu = machine->cpu;
    struct Case {
        u16 sp;
        u16 pushed;
        Slots slots;
        u8 top;  ///< At 0xFFFF.
    };
    // From 0x0000 both bytes reach the registers of slots 2 and 1; from 0x0001 the high byte meets the ROM.
    for (const Case& c : {Case{0x0000, 0x0305, {0, 5, 3}, 0x03}, Case{0x0001, 0x0407, {0, 1, 7}, 0x07}}) {
        // Puts slots and program counter back, so that the PUSH at address 0 runs again from the
        // same start.
        machine->reset();
        cpu.sp = c.sp, cpu.set_bc(c.pushed);
        cpu.step();
        EXPECT_EQ(cpu.sp, static_cast<u16>(c.sp - 2));
        EXPECT_EQ(machine->slots, c.slots) << c.sp;
        EXPECT_EQ(read8(0xFFFF), c.top);
        EXPECT_EQ(machine->rom, rom);
    }
    EXPECT_EQ(read16(0xFFFF), make_word(0xC5, 0x07)) << "the high byte comes from 0x0000";
}

TEST(Mapper, CodeAddressesReachTheImageThroughTheirSlots) {
    const auto machine = machine_with(Bytes(8 * kBankSize));
    // Each slot gets a bank unlike its own number. 0x7FFF lies 0x3FFF into slot 1, so it maps to 6
    // * 0x4000 + 0x3FFF = 0x1BFFF, while the first kilobyte ignores its slot.
    machine->slots = {5, 6, 7};
    for (const auto& [address, offset] : {std::pair<u16, u32>{0x0000, 0x0000},
                                          {0x03FF, 0x03FF},
                                          {0x0400, 0x14400},
                                          {0x7FFF, 0x1BFFF},
                                          {0x8000, 0x1C000},
                                          {0xBFFF, 0x1FFFF}})
        EXPECT_EQ(machine->rom_offset(address), offset) << std::hex << address;
}

TEST(Ports, PadsAndCounters) {
    const auto machine = machine_with({});
    machine->pad1 = pad::kUp | pad::kButton2;
    machine->pad2 = pad::kDown | pad::kLeft | pad::kButton1;
    machine->cpu.tstates = 5 * kCyclesPerLine + 100;
    machine->line = 219;
    // Pressed buttons read as 0. Up and button 2 of the first pad clear bits 0 and 5 of port 0xDC,
    // and down on the second clears bit 7, which makes 0x5E; the rest of the second pad is in
    // 0xDD.
    EXPECT_EQ((Bytes{port_in(0x12DC), port_in(0xDD), port_in(0x7E), port_in(0x7F), port_in(0x3E)}),
              (Bytes{0x5E, 0xFA, 213, 75, 0xFF}));
}

TEST(Ports, TheCountersFollowTheLineAndTheCycle) {
    const auto machine = machine_with({});
    // Straight on to line 218, then 6 lower so that 262 lines fit a byte.
    for (const auto& [line, count] : {std::pair{0, 0}, {192, 192}, {218, 218}, {219, 213}, {261, 255}}) {
        machine->line = line;
        EXPECT_EQ(port_in(0x7E), count) << "line " << line;
    }
    // 342 pixels to a line of 228 cycles, counted in pairs.
    for (const auto& [cycle, count] : {std::pair{0, 0}, {1, 0}, {2, 1}, {113, 84}, {227, 170}}) {
        machine->cpu.tstates = 40 * kCyclesPerLine + static_cast<u64>(cycle);
        EXPECT_EQ(port_in(0x7F), count) << "cycle " << cycle;
    }
    // An instruction reads a port before its own cycles count.
    const auto reader = machine_with({0xDB, 0x7F});
    // From cycle 2 the counter reads 2 * 3 / 4 = 1. Had the 11 cycles of the IN been added first,
    // it would read 13 * 3 / 4 = 9.
    reader->cpu.tstates = 2;
    reader->cpu.step();
    EXPECT_EQ(std::pair(reader->cpu.a, reader->cpu.tstates), std::pair(u8{1}, u64{13}));
}

TEST(Ports, OnlyBitsSevenSixAndZeroOfAPortAreDecoded) {
    const auto machine = machine_with({});
    machine->line = 100, machine->cpu.tstates = 50;  // Counters 100 and 37.
    machine->pad1 = pad::kLeft, machine->pad2 = pad::kRight;
    machine->vdp.vram.fill(0x5A);
    machine->vdp.read_buffer = 0x5A;
    // Indexed by bits 7 and 6 of the port, then bit 0: 0xDC gives 6, the first pad. Video memory
    // and read buffer hold one value throughout, so reading the data port again and again changes
    // nothing.
    const std::array<u8, 8> inputs{0xFF, 0xFF, 100, 37, 0x5A, 0xA0, 0xFB, 0xFD};
    for (const u16 high : {0x00, 0xA5})
        for (unsigned low = 0; low < 256; ++low) {
            const auto port = static_cast<u16>(high << 8 | low);
            // Set anew for each port because reading the status clears it.
            machine->vdp.status = 0xA0;
            EXPECT_EQ(port_in(port), inputs[(low >> 5 & 6) | (low & 1)]) << std::hex << port;
        }

    // What a write of 0x93 changes.
    enum Effect { kMemoryControl, kIoControl, kPsg, kVdpData, kVdpControl, kNothing };
    const std::array<Effect, 8> outputs{kMemoryControl, kIoControl,  kPsg,     kPsg,
                                        kVdpData,       kVdpControl, kNothing, kNothing};
    for (const u16 high : {0x00, 0xA5})
        for (unsigned low = 0; low < 256; ++low) {
            // Starts from the power-on state, so the data port writes to address 0 and no control
            // byte is waiting.
            machine->reset();
            port_out(static_cast<u16>(high << 8 | low), 0x93);
            const std::array<bool, 5> seen{machine->memory_control == 0x93, machine->io_control == 0x93,
                                           machine->psg.attenuations[0] == 3, machine->vdp.vram[0] == 0x93,
                                           machine->vdp.latched == 1};
            // Every effect is checked for each port, so a write that reaches two devices fails as
            // well. kNothing is 5, which no index equals, so there all five must be absent.
            for (int effect = 0; effect < 5; ++effect)
                EXPECT_EQ(seen[effect], outputs[(low >> 5 & 6) | (low & 1)] == effect) << low << " " << effect;
        }
}

TEST(Machine, CopiesRestoredStatesAndQuietFramesAllRunAlike) {
    const auto source = machine_with(busy_program());
    for (int frame = 0; frame < 5; ++frame) source->run_frame();

    // A copy does not become the current machine, which is why the source must still be it.
    const auto copy = std::make_unique<Machine>(*source), quiet = std::make_unique<Machine>(*source);
    EXPECT_EQ(current_machine, source.get());
    quiet->quiet = true;
    quiet->samples.clear();
    // Field by field, as through a state file.
    std::vector<u64> fields;
    const MachineState saved = state_of(*source);
    for_each_field(saved, [&](auto field) { fields.push_back(static_cast<u64>(field)); });
    MachineState loaded;
    // Loading relies on the fields being visited in the same order as when they were saved; the
    // counter lives in the lambda and moves on one field per visit.
    for_each_field(loaded, [&, next = 0](auto& field) mutable {
        field = static_cast<std::decay_t<decltype(field)>>(fields[next++]);
    });
    EXPECT_TRUE(loaded == saved);
    const auto restored = machine_with(busy_program());
    restore_state(*restored, loaded);

    // The copy runs on another thread while the rest take turns here, frame by frame. Each
    // run_frame must therefore work on its own machine, whichever ran before it or is running
    // beside it.
    std::thread other{[&] {
        for (int frame = 0; frame < 20; ++frame) copy->run_frame();
    }};
    for (int frame = 0; frame < 20; ++frame)
        for (Machine* machine : {source.get(), restored.get(), quiet.get()}) machine->run_frame();
    other.join();

    // 5 frames before the copies and 20 after, with one interrupt in each.
    ASSERT_EQ(source->ram_at(0xC000), 25);
    EXPECT_EQ(std::accumulate(&source->ram[1], &source->ram[26], 0, std::bit_or{}), 0xE0) << "sprite flags were seen";
    EXPECT_TRUE(state_of(*copy) == state_of(*source));
    EXPECT_TRUE(copy->samples == source->samples && copy->vdp.picture == source->vdp.picture);
    EXPECT_TRUE(state_of(*restored) == state_of(*source));
    EXPECT_TRUE(quiet->cpu == source->cpu && quiet->ram == source->ram);
    EXPECT_TRUE(state_of(*quiet).vdp == state_of(*source).vdp);
    EXPECT_TRUE(quiet->vdp.lines == source->vdp.lines && quiet->vdp.frame_vram == source->vdp.frame_vram);
    // Frames are numbered from 0, so the 25th is 24. A quiet machine keeps its line records and
    // video memory up to date and only adds no samples; its picture is not compared.
    EXPECT_EQ(quiet->vdp.frame_number, 24u);
    EXPECT_TRUE(quiet->samples.empty());
}

TEST(Machine, ResetIsThePowerOnState) {
    Bytes rom = busy_program();
    place(rom, 2 * kBankSize, {0x77});
    rom.resize(4 * kBankSize);
    const auto machine = machine_with(rom);
    for (int frame = 0; frame < 3; ++frame) machine->run_frame();
    // Moves slot 2 off its first bank. The 0x77 read at the end shows that the reset brings back
    // the memory seen through the slots, not just their numbers.
    write8(0xFFFF, 3);
    machine->reset();
    const Z80State& cpu = machine->cpu;
    EXPECT_EQ(std::tuple(cpu.af(), cpu.sp, cpu.pc, cpu.bc(), cpu.iff1, cpu.im, cpu.tstates),
              std::tuple(0xFFFF, 0xFFFF, 0, 0, 0, 0, 0u));
    EXPECT_TRUE(machine->ram == Ram{});
    EXPECT_EQ(machine->slots, (Slots{0, 1, 2}));
    EXPECT_EQ(machine->frame, 0u);
    EXPECT_TRUE(machine->vdp.regs == VdpRegisters{});
    EXPECT_EQ(machine->psg.attenuations, (std::array<u8, 4>{15, 15, 15, 15}));
    EXPECT_EQ(machine->psg.noise_shift, 0x8000);
    EXPECT_EQ(machine->psg.polarities, (std::array<u8, 4>{1, 1, 1, 1}));
    EXPECT_EQ(read8(0x8000), 0x77);
}

TEST(Machine, NothingPointsIntoADestroyedOne) {
    // The machine is a temporary and is gone by the end of this statement. Reading address 1 then
    // gives 0 and not the 2 of its image.
    machine_with({1, 2, 3}).reset();
    EXPECT_EQ(current_machine, nullptr);
    EXPECT_EQ(read8(1), 0);
}

TEST(Machine, SurvivesAnyImageAnyPortTrafficAndAnyState) {
    u32 seed = 0;
    // No image, less than the fixed first kilobyte, one byte over a bank, three banks, and 260
    // banks, more than a byte can number.
    for (const std::size_t size : {0, 1, 1023, 0x4001, 0xC000, 0x20000, 0x41'0000}) {
        const auto machine = machine_with(test::random_bytes(size, ++seed));
        std::mt19937_64 random{seed};
        for (int frame = 0; frame < 8; ++frame) {
            for (int i = 0; i < 300; ++i) port_out(static_cast<u16>(random()), static_cast<u8>(random()));
            // The first four frames have only port traffic against them; later ones also start
            // from a state filled with random values, cut to the width of each field.
            if (frame >= 4) {
                MachineState state;
                for_each_field(state,
                               [&](auto& field) { field = static_cast<std::decay_t<decltype(field)>>(random()); });
                // The one field brought into range before the state is restored: it must stay
                // below the lines of a frame.
                state.lines_to_skip %= kLinesPerFrame;
                restore_state(*machine, state);
            }
            machine->samples.clear();
            machine->run_frame();
            EXPECT_NEAR(static_cast<double>(machine->samples.size()), 2 * 801, 2);
        }
    }
}

TEST(SoundRoutine, RunsAloneInItsBankAndLeavesTheGameAsItWas) {
    Bytes rom(4 * kBankSize);
    // The JR Z jumps to itself when the request is 0, so that case never reaches the RET.
    place(rom, kSoundRoutine, {0x3A, 0x10, 0xC1, 0xD3, 0x7F, 0xB7, 0x28, 0xFE, 0xC9});  // request to the PSG; hang on 0
    const auto machine = machine_with(rom);
    // Slot 2 now shows bank 3, which is all zeros, so the call has to bring in the routine's own
    // bank and afterwards put this one back.
    write8(0xFFFF, 3);
    Z80State before = machine->cpu;
    machine->ram_at(ram::kSoundRequest) = 0x95;
    EXPECT_TRUE(call_sound_routine(*machine, 0xDEFE, 0xFFF0));
    EXPECT_EQ(machine->psg.attenuations[0], 5);
    // The time of LD A, OUT, OR A, JR Z not taken and RET, 45 cycles. It is all that may differ in
    // the processor, although the routine changed A and the flags.
    before.tstates = 13 + 11 + 4 + 7 + 10;
    EXPECT_TRUE(machine->cpu == before);
    EXPECT_EQ(read8(kSoundRoutine), 0);

    machine->ram_at(ram::kSoundRequest) = 0;
    // The routine hangs, and the call must still come back and say so.
    EXPECT_FALSE(call_sound_routine(*machine, 0xDEFE, 0xFFF0));
}

}  // namespace
