// The test cartridge plays alike on every runner.
#include <set>

#include "game/patches.h"
#include "recomp/rig.h"
#include "support/player.h"

namespace {

using namespace tss;
using recomp::Runner;
using States = std::vector<MachineState>;

const recomp::Program& program() {
    std::string error;
    static const recomp::Program cartridge = recomp::identify(test::cartridge(), error).value();
    return cartridge;
}

/// Mostly to the right, with jumps, punches and a pause now and then.
void romp(Machine& machine, int frames) {
    // The fixed seed gives the same presses on every call, without which two runs could not be
    // compared frame by frame.
    std::mt19937 random{7};
    for (int frame = 0; frame < frames; frame += 10) {
        machine.pause = frame % 200 == 100 || frame % 200 == 130;
        const u8 way = random() % 5 == 0 ? pad::kLeft | pad::kDown : pad::kRight;
        test::hold(machine, way | (random() & (pad::kButton1 | pad::kButton2)), 10);
    }
}

void open_text_box(Machine& machine) {
    machine.ram_at(ram::kMessageNumber) = 3;
    machine.ram_at(ram::kGameState) = ram::entering(ram::Mode::TextBox);
}

void expect_alike(const States& actual, const States& expected) {
    // The sizes are asserted first because `mismatch` stops quietly at the end of the shorter
    // list. The message dereferences `difference` only when the check fails, and then it isn't the
    // end.
    ASSERT_EQ(actual.size(), expected.size());
    const auto difference = std::ranges::mismatch(actual, expected).in1;
    EXPECT_TRUE(difference == actual.end()) << "in frame " << difference->frame;
}

/// Handlers that leave a mark in RAM, so that one fired at the wrong moment shows.
void mark_hooks(Machine& machine) {
    constexpr u16 kUnusedWord = 0xDFF4;  // Between the stack and the mapper's mirror.
    machine.hooks.patch_on.fill(1);
    machine.hooks.handlers.fill([](const EngineContext* context, const HookSite* site) {
        Machine& m = *context->machine;
        // Multiplying before adding makes the order count as well as the sum: from 0, marks of 1
        // then 2 give 5, but 2 then 1 give 7. HL and R tie the mark to the moment it was made.
        m.set_ram_word(kUnusedWord, m.ram_word(kUnusedWord) * 3u + site->address + m.cpu.hl() + m.cpu.r);
    });
    // This must follow the fill, which would overwrite it. It runs the game's own handler in place
    // of a mark.
    machine.hooks.handler(Hook::InterpretRange) = [](const EngineContext* context, const HookSite* site) {
        game::hook_interpret_range(context, site);
    };
}

TEST(Cartridge, BlocksMatchTheSteppingRunnerAfterEveryFrame) {
    for (const int level : {1, 2, 5, 11}) {
        const auto story = [&](Runner runner) {
            const auto machine = test::power_on();
            // Without this check, a fallback to another runner could leave the test comparing a
            // runner with itself.
            EXPECT_EQ(recomp::install(*machine, program(), runner), runner);
            if (level != 2) mark_hooks(*machine);
            States states;
            machine->before_frame = [&](Machine& m) { states.push_back(test::state_of(m)); };
            EXPECT_TRUE(test::start_level(*machine, level));
            open_text_box(*machine);
            test::hold(*machine, 0, 130);
            romp(*machine, 600);

            std::set<ram::Mode> modes;
            // The saved RAM is indexed from 0, so the remainder takes the address to its offset.
            // Two runs stuck in one mode would also be alike, hence the check below.
            for (const MachineState& state : states) modes.insert(ram::mode_of(state.ram[ram::kGameState % kRamSize]));
            for (const ram::Mode mode : {ram::Mode::Boot, ram::Mode::Play, ram::Mode::TextBox, ram::Mode::Paused})
                EXPECT_TRUE(modes.contains(mode)) << static_cast<int>(mode);
            return states;
        };
        SCOPED_TRACE(level);
        expect_alike(story(Runner::Blocks), story(Runner::Stepping));
    }
}

TEST(Cartridge, NoCodeFallsToTheInterpreter) {
    std::set<u16> missed;
    for (int level = 1; level <= 17; ++level) {
        const auto machine = test::power_on();
        machine->set_run_callback([&](Machine& m, u64 target) {
            return run_until(m, target, [&] {
                // Asked before the block runs, because `run_block` moves PC on. The set holds a
                // missed address once, however often the game comes by.
                if (!at_block(m, *program().blocks)) missed.insert(m.cpu.pc);
                m.run_block(*program().blocks);
            });
        });
        if (level == 1) test::hold(*machine, 0, 1500);  // The title and the demo.
        test::start_level(*machine, level);
        romp(*machine, 900);
    }
    EXPECT_EQ(missed, std::set<u16>{});
}

/// The states in which a machine entered the frame interrupt. At a frame's end the engine may be ahead of blocks.
States interrupts_of(const Machine& start, bool with_routines) {
    // Static because the lambda below captures nothing. It is cleared on entry, since the return
    // at the end moves it out and leaves its contents unspecified.
    static States states;
    states.clear();
    // The watch goes into a copy of the map, so the shared program keeps its own function, which
    // the lambda calls to do the interrupt's work.
    const auto watched = std::make_shared<BlockMap>(*program().blocks);
    watched->functions[kIrqVector] = [](Z80State* z) {
        states.push_back(test::state_of(*current_machine));
        program().blocks->functions[kIrqVector](z);
    };
    const recomp::Program watched_program{program().sha1, program().translation, watched};

    const auto machine = std::make_unique<Machine>(start);
    mark_hooks(*machine);
    recomp::install(*machine, watched_program, Runner::Blocks);
    // Number 0 takes the vector away from the routines, so the interrupt still enters through the
    // watched block function and leaves its state.
    if (with_routines) test::use_all_routines(*machine, watched_program)->numbers[kIrqVector] = 0;
    test::hold(*machine, 0, 130);
    romp(*machine, 800);
    return std::move(states);
}

TEST(Cartridge, RoutinesMatchBlocksAtEveryFrameInterrupt) {
    const auto title = test::power_on(), level = test::playing_level(5), text_box = test::playing_level(2);
    open_text_box(*text_box);
    for (const Machine* start : {title.get(), level.get(), text_box.get()}) {
        const States expected = interrupts_of(*start, false);
        // A run lasts 130 + 800 = 930 frames. The floor keeps two nearly empty lists from passing
        // as alike.
        EXPECT_GT(expected.size(), 700u);
        expect_alike(interrupts_of(*start, true), expected);
    }
}

TEST(Cartridge, EveryKeptRunMatchesTheSteppingRunner) {
    const auto machine = test::power_on();
    test::use_all_routines(*machine, program());
    const auto checker = std::make_unique<test::RunChecker>(*machine, program());
    ASSERT_TRUE(test::start_level(*machine, 2));
    romp(*machine, 400);
    open_text_box(*machine);
    test::hold(*machine, 0, 130);
    EXPECT_GT(checker->kept, checker->given_up);
    EXPECT_GT(checker->given_up, 0);
}

}  // namespace
