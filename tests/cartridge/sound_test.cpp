// The sound driver, called alone as the menus and the arena call it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/sound_driver.h"
#include "support/player.h"

namespace {

namespace channel = tss::sound_channel;

constexpr u8 kSilent = 15, kIdle = 0x80, kShower = 0x9F;
constexpr unsigned kLevelSongs = 0xDC4;

struct Heard {
    int sounding_frames = 0;
    int last_busy_frame = -1;  ///< The last frame after which a channel record was still active.
    bool silent_at_end = false;
};

Heard listen(tss::Machine& machine, u8 request, int frames) {
    machine.ram_at(ram::kSoundRequest) = request;
    Heard heard;
    for (int frame = 0; frame < frames; ++frame) {
        EXPECT_TRUE(tss::call_sound_routine(machine, 0xDEFE, 0xFFF0));
        heard.silent_at_end =
            std::ranges::all_of(machine.psg.attenuations, [](auto level) { return level == kSilent; });
        heard.sounding_frames += !heard.silent_at_end;
        for (unsigned record = 0; record < channel::kCount; ++record)
            if (machine.ram_at(channel::address(record)) & channel::kActive) heard.last_busy_frame = frame;
    }
    return heard;
}

TEST(Sound, EffectsSoundOnAFreshMachineAndEnd) {
    const struct {
        Bytes ids;
        int frames;
    } groups[] = {
        {{0x8A, 0xA8, 0xAE, 0x98}, 60},  // the menus'
        {{0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x91, 0x92, 0x95, 0x97, 0x9E, 0xA0, 0xA3, 0xA4, 0xA5, 0xAB, 0xAD, 0xB0, 0xB2},
         240},
        {{0x89}, 600},  // the arena restarts the level's song once this one is over
    };
    const auto machine = test::power_on();
    for (const auto& group : groups) {
        for (const u8 id : group.ids) {
            SCOPED_TRACE(int{id});
            machine->reset();
            const Heard heard = listen(*machine, id, group.frames);
            EXPECT_GT(heard.sounding_frames, 0);
            EXPECT_LT(heard.last_busy_frame, group.frames - 1);
            EXPECT_TRUE(heard.silent_at_end);
            EXPECT_EQ(machine->ram_at(ram::kSoundRequest), kIdle);
            EXPECT_EQ(machine->ram_at(ram::kEffectPriority), 0);
        }
    }
}

TEST(Sound, LevelSongsAndTheShowerGoOnUntilStopped) {
    constexpr int kFrames = 2400;
    const auto machine = test::power_on();
    std::set<u8> ids(&machine->rom[kLevelSongs + 1], &machine->rom[kLevelSongs + 18]);
    ids.insert(kShower);
    for (const u8 id : ids) {
        SCOPED_TRACE(int{id});
        machine->reset();
        const Heard heard = listen(*machine, id, kFrames);
        EXPECT_GT(heard.sounding_frames, kFrames / 2);
        EXPECT_EQ(heard.last_busy_frame, kFrames - 1);
        const Heard stopped = listen(*machine, 0xB4, 2);
        EXPECT_EQ(stopped.sounding_frames, 0);
        EXPECT_EQ(stopped.last_busy_frame, -1);
    }
}

}  // namespace
