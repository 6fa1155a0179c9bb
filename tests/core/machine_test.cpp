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

constexpr u8 kHalt = 0x76, kEi = 0xFB, kIncB = 0x04;

void raise_frame_interrupt(Machine& machine) {
    machine.vdp.regs[1] = 0x20;
    machine.vdp.status = vdp_status::kFrameInterrupt;
}

/// Counts frames in RAM and scribbles on video memory and the PSG, with R and the sprite flags in the mix.
Bytes busy_program() {
    Bytes rom{0x31, 0xF0, 0xDF,                                 // LD SP,DFF0
              0x3E, 0x60, 0xD3, 0xBF, 0x3E, 0x81, 0xD3, 0xBF,   // display and frame interrupt on
              kEi,                                              //
              0xED, 0x5F, 0xD3, 0xBE, 0xD3, 0x7F, 0x18, 0xF8};  // LD A,R; to the VDP and the PSG; again
    place(rom, kIrqVector,
          {0xDB, 0xBF, 0x21, 0x00, 0xC0,   // IN A,(status); LD HL,C000
           0x34, 0x6E, 0x77, kEi, 0xC9});  // INC (HL); LD L,(HL); LD (HL),A; EI; RET
    return rom;
}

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
    EXPECT_EQ(read16(cpu.sp), 2);
}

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
        EXPECT_EQ(cpu.take_irq(), 0) << "interrupts are off";
        cpu.iff1 = cpu.iff2 = 1;
        EXPECT_EQ(cpu.take_irq(), c.cycles);
        EXPECT_EQ(std::tuple(cpu.pc, cpu.wz, cpu.r, cpu.iff1, cpu.iff2), std::tuple(c.vector, c.vector, 0x80, 0, 0));
        EXPECT_EQ(read16(0xDFEE), 0x0456);
    }
}

TEST(Interrupts, OneInstructionRunsAfterTheLastEi) {
    const auto machine = machine_with({kEi, kEi, kIncB, kIncB});
    machine->cpu.sp = 0xDFF0;
    raise_frame_interrupt(*machine);
    EXPECT_EQ(run_interpreter(*machine, 13), 12u + 13);
    EXPECT_EQ(machine->cpu.b, 1);
    EXPECT_EQ(machine->cpu.pc, kIrqVector);
}

TEST(Interrupts, APausePressIsOneNmiAtTheEndOfItsFrame) {
    Bytes rom{0x31, 0xF0, 0xDF, kEi, kHalt, 0x18, 0xFD};
    place(rom, kNmiVector, {kIncB, 0xED, 0x45});  // RETN
    const auto machine = machine_with(rom);
    const Z80State& cpu = machine->cpu;
    machine->pause = true;
    machine->run_frame();
    EXPECT_EQ(std::tuple(cpu.pc, cpu.iff1, cpu.iff2, cpu.halted), std::tuple(kNmiVector, 0, 1, 0));
    EXPECT_EQ(cpu.tstates, kCyclesPerFrame + 2u + 11) << "HALT idles from T-state 14, in steps of 4";
    for (const bool held : {true, true, false, true, false}) {
        machine->pause = held;
        machine->run_frame();
    }
    EXPECT_EQ(cpu.b, 2);
    EXPECT_EQ(cpu.iff1, 1);
}

TEST(Mapper, SlotsSwitchAllButTheFirstKilobyte) {
    Bytes rom(8 * kBankSize);
    for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<u8>(i / kBankSize);
    const auto machine = machine_with(rom);
    const auto seen = [] { return Bytes{read8(0x03FF), read8(0x0400), read8(0x4000), read8(0xBFFF)}; };
    EXPECT_EQ(seen(), (Bytes{0, 0, 1, 2}));

    write8(0xFFFD, 5), write8(0xFFFE, 0x83), write8(0xFFFF, 15), write8(0xFFFC, 0x08);
    write8(0x8000, 0x55), write8(0xDFFF, 0x66);
    EXPECT_EQ(seen(), (Bytes{0, 5, 3, 7})) << "bank numbers wrap; neither ROM nor the RAM under a register is one";
    EXPECT_EQ(read8(0xDFFE), 0x83);
    EXPECT_EQ(machine->ram_control, 0x08);
    EXPECT_EQ(machine->rom, rom);

    write8(0xC123, 1), write8(0xE124, 2), write8(0xFC00, 3);
    EXPECT_EQ((Bytes{read8(0xE123), read8(0xC124), read8(0xDC00)}), (Bytes{1, 2, 3}));
}

TEST(Ports, PadsAndCounters) {
    const auto machine = machine_with({});
    machine->pad1 = pad::kUp | pad::kButton2;
    machine->pad2 = pad::kDown | pad::kLeft | pad::kButton1;
    machine->cpu.tstates = 5 * kCyclesPerLine + 100;
    machine->line = 219;
    EXPECT_EQ((Bytes{port_in(0x12DC), port_in(0xDD), port_in(0x7E), port_in(0x7F), port_in(0x3E)}),
              (Bytes{0x5E, 0xFA, 213, 75, 0xFF}));
}

TEST(Machine, CopiesRestoredStatesAndQuietFramesAllRunAlike) {
    const auto source = machine_with(busy_program());
    for (int frame = 0; frame < 5; ++frame) source->run_frame();

    const auto copy = std::make_unique<Machine>(*source), quiet = std::make_unique<Machine>(*source);
    EXPECT_EQ(current_machine, source.get());
    quiet->quiet = true;
    quiet->samples.clear();
    // Field by field, as through a state file.
    std::vector<u64> fields;
    const MachineState saved = state_of(*source);
    for_each_field(saved, [&](auto field) { fields.push_back(static_cast<u64>(field)); });
    MachineState loaded;
    for_each_field(loaded, [&, next = 0](auto& field) mutable {
        field = static_cast<std::decay_t<decltype(field)>>(fields[next++]);
    });
    EXPECT_TRUE(loaded == saved);
    const auto restored = machine_with(busy_program());
    restore_state(*restored, loaded);

    std::thread other{[&] {
        for (int frame = 0; frame < 20; ++frame) copy->run_frame();
    }};
    for (int frame = 0; frame < 20; ++frame)
        for (Machine* machine : {source.get(), restored.get(), quiet.get()}) machine->run_frame();
    other.join();

    ASSERT_EQ(source->ram_at(0xC000), 25);
    EXPECT_EQ(std::accumulate(&source->ram[1], &source->ram[26], 0, std::bit_or{}), 0xE0) << "sprite flags were seen";
    EXPECT_TRUE(state_of(*copy) == state_of(*source));
    EXPECT_TRUE(copy->samples == source->samples && copy->vdp.picture == source->vdp.picture);
    EXPECT_TRUE(state_of(*restored) == state_of(*source));
    EXPECT_TRUE(quiet->cpu == source->cpu && quiet->ram == source->ram);
    EXPECT_TRUE(state_of(*quiet).vdp == state_of(*source).vdp);
    EXPECT_TRUE(quiet->vdp.lines == source->vdp.lines && quiet->vdp.frame_vram == source->vdp.frame_vram);
    EXPECT_EQ(quiet->vdp.frame_number, 24u);
    EXPECT_TRUE(quiet->samples.empty());
}

TEST(Machine, NothingPointsIntoADestroyedOne) {
    machine_with({1, 2, 3}).reset();
    EXPECT_EQ(current_machine, nullptr);
    EXPECT_EQ(read8(1), 0);
}

TEST(Machine, SurvivesAnyImageAnyPortTrafficAndAnyState) {
    u32 seed = 0;
    for (const std::size_t size : {0, 1, 1023, 0x4001, 0xC000, 0x20000, 0x41'0000}) {
        const auto machine = machine_with(test::random_bytes(size, ++seed));
        std::mt19937_64 random{seed};
        for (int frame = 0; frame < 8; ++frame) {
            for (int i = 0; i < 300; ++i) port_out(static_cast<u16>(random()), static_cast<u8>(random()));
            if (frame >= 4) {
                MachineState state;
                for_each_field(state,
                               [&](auto& field) { field = static_cast<std::decay_t<decltype(field)>>(random()); });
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
    place(rom, kSoundRoutine, {0x3A, 0x10, 0xC1, 0xD3, 0x7F, 0xB7, 0x28, 0xFE, 0xC9});  // request to the PSG; hang on 0
    const auto machine = machine_with(rom);
    write8(0xFFFF, 3);
    Z80State before = machine->cpu;
    machine->ram_at(ram::kSoundRequest) = 0x95;
    EXPECT_TRUE(call_sound_routine(*machine, 0xDEFE, 0xFFF0));
    EXPECT_EQ(machine->psg.attenuations[0], 5);
    before.tstates = 13 + 11 + 4 + 7 + 10;
    EXPECT_TRUE(machine->cpu == before);
    EXPECT_EQ(read8(kSoundRoutine), 0);

    machine->ram_at(ram::kSoundRequest) = 0;
    EXPECT_FALSE(call_sound_routine(*machine, 0xDEFE, 0xFFF0));
}

}  // namespace
