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

// What listen gathers over its frames; silent_at_end is rewritten each frame, so it tells of the
// last one.
struct Heard {
    int sounding_frames = 0;
    int last_busy_frame = -1;  ///< The last frame after which a channel record was still active.
    bool silent_at_end = false;
};

// Writes the request once, then calls the driver once per frame, so an effect that ends is not
// asked for again. A frame counts as sounding when at least one attenuation differs from 15, the
// value at which this sound chip is off.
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
            // At least the last frame must find all records idle: in the group of 60 frames the
            // last busy one may be 58 at the latest.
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
    // Seventeen bytes, from 0xDC5 to 0xDD5; the set drops repeats, so a song shared by several
    // levels is played through once.
    std::set<u8> ids(&machine->rom[kLevelSongs + 1], &machine->rom[kLevelSongs + 18]);
    ids.insert(kShower);
    for (const u8 id : ids) {
        SCOPED_TRACE(int{id});
        machine->reset();
        const Heard heard = listen(*machine, id, kFrames);
        EXPECT_GT(heard.sounding_frames, kFrames / 2);
        EXPECT_EQ(heard.last_busy_frame, kFrames - 1);
        // The stop must work within its first call, since listen counts from there: one sounding
        // frame or one active record would show.
        const Heard stopped = listen(*machine, 0xB4, 2);
        EXPECT_EQ(stopped.sounding_frames, 0);
        EXPECT_EQ(stopped.last_busy_frame, -1);
    }
}

u8 flags_of(const tss::Machine& machine, unsigned record) { return machine.ram_at(channel::address(record)); }

void frames(tss::Machine& machine, int count) {
    for (int frame = 0; frame < count; ++frame) EXPECT_TRUE(tss::call_sound_routine(machine, 0xDEFE, 0xFFF0));
}

// Stores the request once and runs `count` frames, one by default; frames() alone lets the driver
// go on without a new request.
void request(tss::Machine& machine, u8 id, int count = 1) {
    machine.ram_at(ram::kSoundRequest) = id;
    frames(machine, count);
}

bool all_idle(const tss::Machine& machine) {
    for (unsigned record = 0; record < channel::kCount; ++record)
        if (flags_of(machine, record) & channel::kActive) return false;
    return true;
}

TEST(Sound, ARequestOutsideTheSoundsSilencesEverythingAndStays) {
    constexpr u8 kSong = 0x82, kEffect = 0x8D;
    // Two values below 0x80 and two above 0xB3, the highest sound asked for here. A sound's
    // request byte reads 0x80 once it is taken, but these stay in the byte.
    for (const u8 stop : {u8{0x00}, u8{0x7F}, u8{0xB4}, u8{0xFF}}) {
        SCOPED_TRACE(int{stop});
        const auto machine = test::power_on();
        machine->reset();
        // A song and an effect are both started first, so that there is something to silence in
        // either kind of record.
        request(*machine, kSong, 30);
        request(*machine, kEffect, 2);
        request(*machine, stop, 3);
        EXPECT_TRUE(all_idle(*machine));
        EXPECT_EQ(machine->ram_at(ram::kSoundRequest), stop);
        EXPECT_TRUE(std::ranges::all_of(machine->psg.attenuations, [](auto level) { return level == kSilent; }));
    }
}

TEST(Sound, AnEffectTakesAChannelFromTheSongAndGivesItBackWhenItEnds) {
    constexpr u8 kSong = 0x82, kHit = 0x8D, kPunch = 0x8A, kHitPriority = 0x60;
    const auto machine = test::power_on();
    machine->reset();
    request(*machine, kSong, 30);
    request(*machine, kHit);
    EXPECT_EQ(machine->ram_at(ram::kEffectPriority), kHitPriority);
    int silenced = 0;
    // Both flags must be set: the song's record keeps running while its channel is lent to the
    // effect. A record that is idle does not count.
    for (unsigned record = 0; record < channel::kSongCount; ++record)
        silenced += (flags_of(*machine, record) & (channel::kActive | channel::kSilenced)) ==
                    (channel::kActive | channel::kSilenced);
    EXPECT_GT(silenced, 0);

    // A weaker effect is turned away while it plays, and the request is answered all the same.
    request(*machine, kPunch);
    EXPECT_EQ(machine->ram_at(ram::kSoundRequest), kIdle);
    EXPECT_EQ(machine->ram_at(ram::kEffectPriority), kHitPriority);

    frames(*machine, 240);
    EXPECT_EQ(machine->ram_at(ram::kEffectPriority), 0);
    // Being active is not enough: a silenced flag left behind would mean that the song has not got
    // its channel back.
    for (unsigned record = 0; record < channel::kSongCount; ++record) {
        EXPECT_TRUE(flags_of(*machine, record) & channel::kActive) << record;
        EXPECT_FALSE(flags_of(*machine, record) & channel::kSilenced) << record;
    }
}

TEST(Sound, TheShowerStopsCleanlyAsTheArenaStopsItAndTheRoundsSongsReplaceIt) {
    constexpr u8 kSong = 0x82, kShowerRecord = 6, kWon = 0x86, kMatchOver = 0xB3;
    constexpr unsigned kMarked[] = {2, 3, 5};  // the records whose channels the shower's tone and noise take
    // Gives a new machine with the song 30 frames in and the shower 30 frames on top, so the stop
    // by hand and both closing songs begin from the same state.
    const auto start = [] {
        auto machine = test::power_on();
        machine->reset();
        request(*machine, kSong, 30);
        request(*machine, kShower, 30);
        return machine;
    };
    const auto machine = start();
    EXPECT_TRUE(flags_of(*machine, kShowerRecord) & channel::kActive);
    for (const unsigned record : kMarked) EXPECT_TRUE(flags_of(*machine, record) & channel::kSilenced) << record;

    // The stop is done by hand in RAM, without a request: the record, the loop byte, then the
    // silenced flags of the borrowed channels. The mask leaves the active flag alone, so the song
    // goes on, as checked 60 frames later.
    machine->ram_at(channel::address(kShowerRecord)) = 0;
    machine->ram_at(ram::kLoopingEffect) = 0;
    for (const unsigned record : kMarked) machine->ram_at(channel::address(record)) &= ~channel::kSilenced;
    frames(*machine, 60);
    EXPECT_FALSE(flags_of(*machine, kShowerRecord) & channel::kActive);
    for (unsigned record = 0; record < channel::kSongCount; ++record)
        EXPECT_EQ(flags_of(*machine, record) & (channel::kActive | channel::kSilenced), channel::kActive) << record;

    for (const u8 song : {kWon, kMatchOver}) {
        SCOPED_TRACE(int{song});
        const auto ended = start();
        // By the end of these 600 frames the closing song must have finished by itself, with the
        // shower gone too.
        request(*ended, song, 600);
        EXPECT_TRUE(all_idle(*ended));
        EXPECT_EQ(ended->ram_at(ram::kLoopingEffect), 0);
        EXPECT_TRUE(std::ranges::all_of(ended->psg.attenuations, [](auto level) { return level == kSilent; }));
    }
}

}  // namespace
