/*
 * Tests the way a sound takes from the arena's queue to the console's sound driver, then the
 * switches that bring older rules back. A queued id moves into the globals arena_pending_sound and
 * arena_sound_request; the run callback takes it from there, writes it to the driver's request
 * byte and runs the sound routine on a small made-up console. The globals do not belong to one
 * arena, so the tests of the callback set the request themselves. The switch tests rely on
 * overrides that last until the end of their scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "arena/sound.h"
#include "arena/switches.h"
#include "base/switch.h"
#include "core/ram_map.h"
#include "core/sound_driver.h"
#include "fixtures.h"
#include "support/environment.h"

namespace {

using namespace game;

// The fifth id finds four waiting and is dropped, and the older ones keep their places. The first
// request takes id 1 off the front; the second takes nothing while that one is pending, so three
// stay queued.
TEST(ArenaSound, TheQueueHoldsFourAndHandsOnOneAFrame) {
    auto arena = test::empty_arena();
    for (u8 id = 1; id <= 5; ++id) arena->queue_sound(id);
    EXPECT_EQ(arena->sounds, (std::vector<u8>{1, 2, 3, 4}));

    arena->request_sound();
    EXPECT_TRUE(arena_sound_request);
    EXPECT_EQ(arena_pending_sound, 1);
    arena->request_sound();  // still pending: the queue waits
    EXPECT_EQ(arena_pending_sound, 1);
    EXPECT_EQ(arena->sounds.size(), 3u);
}

/// A console whose sound routine copies the request it finds to 0xD000, or never returns.
struct SoundMachine {
    std::unique_ptr<tss::Machine> machine = std::make_unique<tss::Machine>();
    std::unique_ptr<Arena> arena = test::empty_arena();

    explicit SoundMachine(bool returns = true) {
        // The ROM gets its full size first, because the copy below overwrites existing bytes and
        // does not grow the vector.
        machine->rom.assign(0x10000, 0);
        const std::vector<u8> copy_request{0x3A, 0x10, 0xC1, 0x32, 0x00, 0xD0, 0xC9};
        const std::vector<u8> forever{0x18, 0xFE};
        std::ranges::copy(returns ? copy_request : forever, machine->rom.begin() + tss::kSoundRoutine);
        machine->slots = {0, 1, 3};
        machine->map_pages();
        tss::Z80State& cpu = machine->cpu;
        // Unlike, non-zero values, so that a register the callback failed to put back would show.
        cpu.a = 0x55;
        cpu.sp = 0xDFF0;
        cpu.pc = 0x1234;
        cpu.iff1 = cpu.iff2 = 1;
        cpu.halted = 1;
        machine->ram_at(ram::kSoundRequest) = 0x80;
    }

    // The target is a running total, not a length: one test asks for 500, then 1000, then 2000 on
    // the same machine.
    u64 line(u64 target) { return arena_run_cpu(*machine, target); }
};

TEST(ArenaSound, TheRunCallbackPlaysTheRequestAndRunsNothingElse) {
    SoundMachine s;
    const tss::Z80State before = s.machine->cpu;
    EXPECT_EQ(s.line(500), 500u);  // nothing requested: only the count moves
    EXPECT_EQ(s.machine->ram_at(0xD000), 0);

    arena_sound_request = true;
    // 0xB4 differs from the 0x80 already in the request byte, so finding it at 0xD000 shows that
    // the pending id was written before the routine ran.
    arena_pending_sound = 0xB4;
    const u64 count = s.line(1000);
    EXPECT_EQ(s.machine->ram_at(0xD000), 0xB4);
    EXPECT_EQ(arena_pending_sound, 0);
    EXPECT_FALSE(arena_sound_request);
    EXPECT_EQ(count, 1000u);

    // The registers and the slot are as they were; only the count went on.
    tss::Z80State after = s.machine->cpu;
    after.tstates = before.tstates;
    EXPECT_EQ(after.a, before.a);
    EXPECT_EQ(after.sp, before.sp);
    EXPECT_EQ(after.pc, before.pc);
    EXPECT_EQ(after.iff1, before.iff1);
    EXPECT_EQ(after.halted, before.halted);
    EXPECT_EQ(s.machine->slots[2], 3);

    // Without a pending sound the routine runs on what the driver was last given.
    s.machine->ram_at(ram::kSoundRequest) = 0x91;
    // Just the flag is set: arena_pending_sound is still 0 from the call before, and 0 leaves the
    // driver's own byte in place.
    arena_sound_request = true;
    s.line(2000);
    EXPECT_EQ(s.machine->ram_at(ram::kSoundRequest), 0x91);
    EXPECT_EQ(s.machine->ram_at(0xD000), 0x91);
}

TEST(ArenaSound, ARoutineThatNeverReturnsIsCutShort) {
    SoundMachine s(false);
    arena_sound_request = true;
    // The count ends far past the target of 100, since the target does not stop a routine that has
    // begun.
    const u64 count = s.line(100);
    EXPECT_GT(count, 200'000u);  // 200,000 jumps of 12 cycles each went by
    EXPECT_EQ(s.machine->cpu.pc, 0x1234);
    EXPECT_EQ(s.machine->cpu.sp, 0xDFF0);
}

TEST(ArenaSound, StoppingTheShowerTouchesTheDriverOnlyWhenItPlays) {
    constexpr u16 kShowerRecord = 0xC1D8, kTaken[2]{0xC158, 0xC178}, kNoise = 0xC1B8;
    SoundMachine s;
    // Still waiting in the queue: only the waiting ids go.
    s.arena->shower_sound = true;
    s.arena->queue_sound(sound::kShower);
    s.arena->queue_sound(sound::kJump);
    s.arena->queue_sound(sound::kShower);
    s.machine->ram_at(kShowerRecord) = 0x80;
    s.arena->stop_shower_sound(*s.machine);
    EXPECT_FALSE(s.arena->shower_sound);
    EXPECT_EQ(s.arena->sounds, (std::vector<u8>{sound::kJump}));
    EXPECT_EQ(s.machine->ram_at(kShowerRecord), 0x80);

    // Playing: the driver gets its two channels back.
    s.arena->shower_chan = {0x85, 0x84};
    s.machine->ram_at(kNoise) = 0x84;
    s.machine->ram_at(ram::kLoopingEffect) = 7;
    s.arena->stop_shower_sound(*s.machine);
    EXPECT_EQ(s.machine->ram_at(kShowerRecord), 0);
    EXPECT_EQ(s.machine->ram_at(ram::kLoopingEffect), 0);
    EXPECT_EQ(s.machine->ram_at(kTaken[0]), 0x81);
    EXPECT_EQ(s.machine->ram_at(kTaken[1]), 0x80);
    EXPECT_EQ(s.machine->ram_at(kNoise), 0x80);

    // Not playing: nothing but the flag.
    s.arena->shower_sound = true;
    // The record is 0 after the call above. 0x44 has bit 0x04 set, so clearing the bit or writing
    // back shower_chan would both show.
    s.machine->ram_at(kTaken[0]) = 0x44;
    s.arena->stop_shower_sound(*s.machine);
    EXPECT_FALSE(s.arena->shower_sound);
    EXPECT_EQ(s.machine->ram_at(kTaken[0]), 0x44);
}

TEST(ArenaSwitches, TheOldPushAppliesUntilItsFrame) {
    {
        // The number is the first frame without the old push: 299 still has it, 300 does not.
        const base::SwitchOverride push{"VO_ARENA_OLD_PUSH", "300"};
        EXPECT_TRUE(arena_old_push(0));
        EXPECT_TRUE(arena_old_push(299));
        EXPECT_FALSE(arena_old_push(300));
    }
    // Zero, a negative number or a word in place of a number sets no end.
    for (const char* always : {"0", "-5", "", "soon"}) {
        const base::SwitchOverride push{"VO_ARENA_OLD_PUSH", always};
        EXPECT_TRUE(arena_old_push(1'000'000)) << always;
    }
    const base::SwitchOverride unset{"VO_ARENA_OLD_PUSH", std::nullopt};
    EXPECT_FALSE(arena_old_push(0));
}

TEST(ArenaSwitches, TheOlderRulesAreAskedOnceAndKept) {
    struct Reader {
        const char* name;
        bool (*asked)();
    };
    constexpr std::array kReaders{Reader{"VO_ARENA_PUFF_OLD", arena_puff_old},
                                  Reader{"VO_ARENA_BIKE_OLD", arena_bike_old},
                                  Reader{"VO_SHOOT_OLD", shoot_old},
                                  Reader{"VO_GUARD_OFF", guard_off},
                                  Reader{"VO_ARENA_WOBBLE_OLD", arena_wobble_old},
                                  Reader{"VO_ARENA_FACE_OLD", arena_face_old}};
    for (const Reader& reader : kReaders) {
        // A variable that is already set could give the same answer before and after the change
        // below, and would prove nothing.
        if (std::getenv(reader.name)) continue;  // set for the whole run
        const bool first = reader.asked();
        const test::InEnvironment set{reader.name, "1"};
        EXPECT_EQ(reader.asked(), first) << reader.name << " was asked again";
    }
    // The override counts even though the loop has already made the readers keep their answers.
    const base::SwitchOverride wobble{"VO_ARENA_WOBBLE_OLD"};
    EXPECT_TRUE(arena_face_old());  // the wobble's old rule brings the old facing with it
}

}  // namespace
