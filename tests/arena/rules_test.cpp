/*
 * Checks the arena's rules one step at a time: movement, blows, knock-outs, rides, contacts and
 * items. Each test builds its own Play, lays out tiles and seats players where it needs them,
 * writes the counters a situation calls for straight into the records, calls the step under test
 * and compares the fields afterwards. Since no full frame loop runs, a counter moves only when the
 * called step moves it, and the tests reset some by hand between calls. The expected values are
 * the tuning itself, so a changed speed, distance or duration in the rules shows up here.
 */
#include <gtest/gtest.h>

#include "arena/arena.h"
#include "arena/play_fixture.h"
#include "arena/rules/hits.h"
#include "arena/rules/items.h"
#include "arena/rules/physics.h"
#include "base/switch.h"

namespace game {
namespace {

using Item = Arena::Item;
using ItemKind = Arena::ItemKind;
using Player = Arena::Player;
using Ride = Arena::Ride;

using testing::Play;

// The whole flight is played with the button held. The rise is 21 frames of 2 pixels, 42 in all,
// and then the speed shrinks by 0.25 a frame, adding 7 more (1.75 down to 0.25), which makes 49.
// The exact float comparisons hold because 2 and multiples of 0.25 have no rounding error.
TEST(ArenaPhysics, HeldStandingJumpRisesTwentyOneFramesAndPeaksFortyNineUp) {
    Play play;
    play.floor(160);
    Player& player = play.seat(0, 100, 160);
    u8 previous = 0;
    float highest = 160;
    int rising_frames = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const u8 pad = pad::kJump;
        const float before = player.y;
        // The third argument carries only the buttons that went down this frame. Holding the jump
        // gives one press on frame 0 and none later, which is why the player is standing again at
        // frame 60 instead of bouncing.
        Arena::steer_player(player, pad, pad & ~previous);
        play.arena.move_player(player);
        previous = pad;
        if (player.y - before == -2.0f) ++rising_frames;
        highest = std::min(highest, player.y);
    }
    EXPECT_EQ(rising_frames, 21);
    EXPECT_EQ(highest, 160 - 49.0f);  // 42 rising, then 1.75 + 1.5 + ... + 0.25
    EXPECT_TRUE(player.on_ground);
    EXPECT_EQ(player.y, 160);
}

TEST(ArenaPhysics, ReleasingTheJumpEndsTheRiseForGood) {
    Play play;
    play.floor(160);
    Player& player = play.seat(0, 100, 160);
    // Three frames held, one released, then a fresh press in mid-air. That press does count as
    // newly pressed, so the test shows that being off the ground, not the missing press, prevents
    // a second rise.
    const std::array<u8, 6> pads{pad::kJump, pad::kJump, pad::kJump, 0, pad::kJump, pad::kJump};
    u8 previous = 0;
    for (const u8 pad : pads) {
        Arena::steer_player(player, pad, pad & ~previous);
        play.arena.move_player(player);
        previous = pad;
    }
    EXPECT_EQ(player.jump, 0);
    EXPECT_GT(player.vy, -2.0f);  // falling back: no second rise in the air
}

TEST(ArenaPhysics, RotorsFlapCanesLiftAndBoatsFloat) {
    Play play;
    // Steers and then moves, the order used throughout these physics tests, so that the speed
    // chosen from the pad takes effect in the same call.
    const auto fly = [](Play& on, Player& body, u8 pad, u8 pressed) {
        Arena::steer_player(body, pad, pressed);
        on.arena.move_player(body);
    };

    // There is no floor yet, so the rotor can fall freely through all 60 frames. One press keeps
    // making the speed more upward for seven frames; after that it sinks, and the fall settles at
    // exactly 2 pixels a frame.
    Player rotor;
    rotor.ride = Ride::Whirlskiff;
    rotor.y = 100;
    int lifting = 0;
    float previous = rotor.vy;
    for (int frame = 0; frame < 60; ++frame) {
        fly(play, rotor, frame == 0 ? pad::kJump : 0, frame == 0 ? pad::kJump : 0);
        lifting += rotor.vy < previous;
        previous = rotor.vy;
        EXPECT_LE(rotor.vy, 2.0f);
    }
    EXPECT_EQ(lifting, 7);  // the press and six more
    EXPECT_EQ(rotor.vy, 2);

    play.floor(160);
    Player caned;
    caned.y = 160;
    caned.on_ground = true;
    caned.cane = 600;
    // The 40 frames split into the usual 21 rising ones, worth 42 pixels, and 19 at the cane's 1.5
    // a frame, worth 28.5. The player therefore ends at 160 - 70.5 = 89.5, still climbing.
    for (int frame = 0; frame < 40; ++frame) fly(play, caned, pad::kJump, frame == 0 ? pad::kJump : 0);
    EXPECT_EQ(caned.vy, -1.5f);
    EXPECT_EQ(caned.y, 160 - 42 - 19 * 1.5f);

    Play water;
    // No tiles are laid here, so the water line alone must carry the boat: it drops 30 pixels from
    // 120 and rests at 150, counted as being on the ground.
    water.arena.water_y = 150;
    Player boat;
    boat.ride = Ride::Boat;
    boat.y = 120;
    for (int frame = 0; frame < 30; ++frame) fly(water, boat, 0, 0);
    EXPECT_TRUE(boat.on_ground);
    EXPECT_EQ(boat.y, 150);
}

TEST(ArenaPhysics, WallsStopWalkersAndBounceHurtPlayers) {
    Play play;
    play.floor(160);
    // The arguments are first and last row, then first and last column, of 8-pixel tiles. Column 0
    // begins at x -256, so column 49 begins at 49 x 8 - 256 = 136; row 19 begins at y 152.
    play.fill(0, 19, 49, 49);  // a wall whose left side is at x = 136
    Player& walker = play.seat(0, 128, 160);
    walker.vx = 2;
    play.arena.move_player(walker);
    EXPECT_EQ(walker.vx, 0);
    EXPECT_EQ(walker.x, 128);

    Player& hurt = play.seat(1, 128, 160);
    // A player with hurt frames left is thrown back by a wall instead of stopping: a speed of 3
    // returns as -1.2, which is 0.4 of it reversed, together with an upward kick. The position
    // stays at 128 in both cases.
    hurt.hurt = 10;
    hurt.vx = 3;
    play.arena.move_player(hurt);
    EXPECT_FLOAT_EQ(hurt.vx, -1.2f);
    EXPECT_FLOAT_EQ(hurt.vy, -2.7f);
    EXPECT_EQ(hurt.x, 128);
}

// The limit is exclusive: 0.6 itself only stops the bike, while 0.61 also sets wall_hit, the flag
// that ride_against_walls acts on. The rider starts at 131, close enough to touch the wall at 136
// in one slow step.
TEST(ArenaPhysics, ARideHitsTheWallOnlyAboveSixTenths) {
    for (const auto& [speed, hits] : {std::pair{0.6f, false}, std::pair{0.61f, true}}) {
        Play play;
        play.floor(160);
        play.fill(0, 19, 49, 49);
        Player& rider = play.seat(0, 131, 160);
        rider.ride = Ride::Bike;
        rider.vx = speed;
        play.arena.move_player(rider);
        EXPECT_EQ(rider.wall_hit, hits) << speed;
        EXPECT_EQ(rider.vx, 0) << speed;
    }
}

TEST(ArenaPhysics, FeetSunkUpToFourPixelsStepUp) {
    Play play;
    play.floor(160);
    play.fill(19, 19, 50, 60);  // a ledge whose top is at y 152, beginning at x 144
    // The feet are at 155, three pixels below the ledge top at 152, and the body's side reaches
    // past x 144. Without the step-up, a small ledge like this would act as a wall.
    Player& player = play.seat(0, 139, 155);
    player.on_ground = true;
    play.arena.move_player(player);
    EXPECT_EQ(player.y, 152);
    EXPECT_TRUE(player.on_ground);
}

// turn_player rewrites the pad in place. The first request to go left only ends the walk (move_dir
// becomes 0); the pad then comes back empty until the 21st call lets the left button through and
// sets move_dir to -1.
TEST(ArenaTurnFilter, EasyPlayerReversesOnTheTwentyFirstFrameOfAsking) {
    Play play;
    Player& player = play.seat(0, 100, 160, PlayerKind::Computer);
    // It set off to the right from a stand, and has walked right for five frames.
    player.move_dir = 1;
    player.move_frames = 4;
    player.want_dir = 1;
    player.want_frames = 4;
    int frames = 0;
    u8 pad = 0;
    do {
        // The request has to be made anew on each pass, because the previous call cleared it. The
        // limit of 100 in the loop condition keeps a filter that never lets go from hanging the
        // test.
        pad = pad::kLeft;
        play.arena.turn_player(player, pad, CpuLevel::Easy);
        ++frames;
        if (frames == 1) {
            EXPECT_EQ(player.move_dir, 0);
        }
    } while (pad == 0 && frames < 100);
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(pad, pad::kLeft);
    EXPECT_EQ(player.move_dir, -1);
}

TEST(ArenaTurnFilter, TheOldRuleReversesAtOnceAfterItsDelay) {
    // The override is a named local so that it is still in force when turn_player runs. Under this
    // setting, with 20 frames of walking behind the player, the very first request passes
    // unchanged.
    base::SwitchOverride old{"VO_ARENA_OLD_TURNS", "0"};
    Play play;
    Player& player = play.seat(0, 100, 160, PlayerKind::Computer);
    player.move_dir = 1;
    player.move_frames = 20;
    player.want_dir = 1;
    player.want_frames = 0;
    u8 pad = pad::kLeft;
    play.arena.turn_player(player, pad, CpuLevel::Easy);
    EXPECT_EQ(pad, pad::kLeft);
}

TEST(ArenaEntry, ComesInFarFromOthersAndFallsInWithoutSpots) {
    Play play;
    play.floor(160);
    // The other player stands at x 0, so the spots are 40, 20 and 230 away. The bar is 0.85 x 230
    // = 195.5, which leaves one candidate. A random draw is spent even so, and the state moves
    // from 1 to 270369.
    play.arena.spots = {{-40, 160}, {20, 160}, {230, 160}};
    play.seat(1, 0, 160);
    Player& player = play.seat(0, 0, 0);
    player.lives = 2;
    play.arena.enter_player(0);
    EXPECT_EQ(player.x, 230);  // only the farthest is within 0.85 of the best distance
    EXPECT_EQ(player.entry_delay, kEntryDelay);
    EXPECT_EQ(player.facing, 0);
    EXPECT_EQ(player.safe, 120);
    EXPECT_EQ(play.arena.rng, 270369u);  // one draw from 1

    // With no spots to choose from, entry falls back to the fixed point 128, 8 and must not touch
    // the random state. The bracelet time also survives entry.
    Play empty;
    Player& faller = empty.seat(0, 50, 50);
    faller.bracelet = 99;
    empty.arena.enter_player(0);
    EXPECT_EQ(faller.x, 128);
    EXPECT_EQ(faller.y, 8);
    EXPECT_EQ(faller.bracelet, 99);
    EXPECT_EQ(empty.arena.rng, 1u);
}

TEST(ArenaBlows, StrengthNineKnocksBackAndCostsALife) {
    Play play;
    Player& victim = play.seat(1, 100, 160);
    play.arena.hit(kNobody, 1, {.strength = 9, .dir = 1});
    EXPECT_FLOAT_EQ(victim.vx, 3.14f);
    EXPECT_FLOAT_EQ(victim.vy, -3.398f);
    EXPECT_EQ(victim.fly, 0);
    EXPECT_EQ(victim.hurt, 22);
    EXPECT_EQ(victim.safe, 150);
    EXPECT_EQ(victim.lives, 2);

    // The first blow left 150 safe frames, which would make the victim ignore the second, so they
    // are cleared. The hurt frames stay at 22: they do not shield against a real blow. Losing the
    // last life puts the player out and gives no knock-back, hence vx stays 0.
    victim.safe = 0;
    victim.lives = 1;
    victim.vx = 0;
    play.arena.hit(kNobody, 1, {.strength = 9, .dir = 1});
    EXPECT_EQ(victim.out, 1);
    EXPECT_EQ(victim.lives, 0);
    EXPECT_EQ(victim.vx, 0);
}

TEST(ArenaBlows, AFarBlowCapsTheSpeedAndFliesUnderLowGravity) {
    Play play;
    Player& victim = play.seat(1, 100, 160);
    play.arena.hit(0, 1, {.strength = 18, .dir = -1, .scale = 2});
    EXPECT_FLOAT_EQ(victim.vx, -5);
    EXPECT_EQ(victim.fly, 14);
    EXPECT_EQ(victim.last_toucher, 0);

    play.arena.solid = {};
    // The step runs on a copy so that the victim's own vy remains as the value to compare with.
    // While fly frames last, gravity adds 0.0875 a frame, 0.35 of the normal 0.25; the emptied
    // tile map keeps anything from interrupting the fall.
    Player flying = victim;
    flying.hang = false;
    play.arena.move_player(flying);
    EXPECT_FLOAT_EQ(flying.vy, victim.vy + 0.0875f);
}

TEST(ArenaBlows, PushesTeamsAndProtectionDecideWhatLands) {
    struct Case {
        const char* what;
        int teams;
        int attacker;
        bool push;
        int victim_hurt, victim_shield;
        int lives_after;
        bool moved;
    };
    // The victim is always seat 2, which teams = 2 pairs with seat 0. A push moves its victim
    // without taking a life, but does nothing to one already hurt; kNobody as attacker belongs to
    // no team, so its blow lands.
    const Case cases[] = {
        {"a push costs no life", 0, 0, true, 0, 0, 3, true},
        {"a push passes over a hurt player", 0, 0, true, 5, 0, 3, false},
        {"teammates never hurt each other", 2, 0, false, 0, 0, 3, false},
        {"an enemy ignores teams", 2, kNobody, false, 0, 0, 2, true},
        {"a shield stops a blow", 0, 0, false, 0, 100, 3, false},
    };
    for (const Case& c : cases) {
        Play play;
        play.arena.teams = c.teams;
        play.seat(0, 90, 160);
        Player& victim = play.seat(2, 100, 160);
        victim.hurt = c.victim_hurt;
        victim.shield = c.victim_shield;
        play.arena.hit(c.attacker, 2, {.strength = 9, .dir = 1, .push = c.push});
        EXPECT_EQ(victim.lives, c.lives_after) << c.what;
        EXPECT_EQ(victim.vx != 0, c.moved) << c.what;
    }
}

TEST(ArenaKnockOut, ALateFallIsThePlayersOwn) {
    // A touch counts for less than 240 frames. At 239 the toucher gets the point and the
    // knock-out; at 240 the faller loses a point and is charged with a fall. Either way
    // last_toucher is cleared, so one touch cannot be credited twice.
    for (const auto& [age, credited] : {std::pair{239, true}, std::pair{240, false}}) {
        Play play;
        play.arena.frame = 1000;
        Player& toucher = play.seat(1, 50, 160);
        Player& faller = play.seat(0, 100, 160);
        faller.last_toucher = 1;
        faller.touch_frame = 1000 - age;
        play.arena.knock_out(0, kNobody);
        EXPECT_EQ(toucher.score, credited ? 1 : 0) << age;
        EXPECT_EQ(play.arena.stats[1].kos, credited ? 1 : 0) << age;
        EXPECT_EQ(faller.score, credited ? 0 : -1) << age;
        EXPECT_EQ(play.arena.stats[0].falls, credited ? 0 : 1) << age;
        EXPECT_EQ(faller.out, 1);
        EXPECT_EQ(faller.last_toucher, kNobody);
    }
}

TEST(ArenaKnockOut, ATeammatesKnockOutIsAFallAndATimeMatchKeepsLives) {
    Play play;
    // With teams = 1 seats 0 and 1 are partners. Knocking out a partner earns nothing: the victim
    // is charged as if it had fallen alone, and still loses a life.
    play.arena.teams = 1;
    Player& partner = play.seat(1, 50, 160);
    Player& victim = play.seat(0, 100, 160);
    play.arena.knock_out(0, 1);
    EXPECT_EQ(partner.score, 0);
    EXPECT_EQ(victim.score, -1);
    EXPECT_EQ(victim.lives, 2);

    Play timed;
    timed.arena.time_limit = 60;
    Player& player = timed.seat(0, 100, 160);
    player.lives = 1;
    timed.arena.knock_out(0, kNobody);
    EXPECT_EQ(player.lives, 1);
    EXPECT_EQ(timed.arena.sounds, std::vector<u8>{sound::kHit});  // no last-life jingle
}

TEST(ArenaKnockOut, ALaunchFliesAtLeastThreeFourAndKnocksOutAtTheEdge) {
    Play play;
    play.seat(0, 100, 160);
    Player& victim = play.seat(1, 470, 100);
    play.arena.hit(0, 1, {.strength = 18, .dir = 1, .scale = 2, .launch = true});
    EXPECT_EQ(victim.lives, 3);
    EXPECT_EQ(victim.launch_frames, 1);
    EXPECT_EQ(victim.facing, 0);
    // Slowed down on purpose: the launched step must raise the speed again to its minimum of 3.4,
    // or a launched player could stop short of the edge. The launch itself costs no life and
    // leaves the victim facing the attacker.
    victim.vx = 0.1f;
    play.arena.launched_step(1);
    EXPECT_FLOAT_EQ(victim.vx, 3.4f);
    while (victim.launch_frames > 0) play.arena.launched_step(1);
    EXPECT_EQ(victim.out, 1);
    EXPECT_EQ(play.arena.players[0].score, 1);

    // During a pause the step holds the player still and puts it out of nothing: vx becomes 0,
    // while launch_frames still goes up from 3 to 4.
    Play paused;
    paused.arena.pause = 5;
    Player& held = paused.seat(1, 488, 100);
    held.launch_frames = 3;
    held.vx = 4;
    paused.arena.launched_step(1);
    EXPECT_EQ(held.launch_frames, 4);
    EXPECT_EQ(held.vx, 0);
    EXPECT_EQ(held.out, 0);
}

TEST(ArenaRides, ASecondKnockWithinFortyFramesOnlyBounces) {
    Play play;
    Player& rider = play.seat(0, 100, 160);
    rider.ride = Ride::Bike;
    rider.ride_hits = 3;
    rider.vx = 2;
    // The first knock costs a hit and reverses the speed at 1.1 times its size, 2 to -2.2. No time
    // passes before the second, so it falls inside the window: it spares the hits and only
    // reverses at half, -2.2 to 1.1.
    play.arena.ride_knocked(0, true);
    EXPECT_EQ(rider.ride_hits, 2);
    EXPECT_FLOAT_EQ(rider.vx, -2.2f);
    play.arena.ride_knocked(0, true);
    EXPECT_EQ(rider.ride_hits, 2);
    EXPECT_FLOAT_EQ(rider.vx, 1.1f);

    // Ends the window by hand so that the next knock counts. It takes the last hit, which wrecks
    // the ride: the rider is on foot and four pieces of debris join the items.
    rider.ride_knock = 0;
    rider.ride_hits = 1;
    play.arena.ride_knocked(0, false);
    EXPECT_TRUE(rider.on_foot());
    EXPECT_EQ(play.count(ItemKind::Debris), 4);
    for (const Item& item : play.arena.items)
        if (item.kind == ItemKind::Debris) {
            EXPECT_EQ(item.owner, 24);  // the rock's picture
        }
}

TEST(ArenaActions, CrouchingCrawlsOnlyUnderALowCeiling) {
    Play play;
    play.floor(160);
    // The ceiling leaves 16 pixels above the floor at 160, which is where crouching players may
    // crawl at speed 1. The player at x 200 is outside it, so the same buttons merely let its
    // speed run down from 0.5 to 0.375.
    play.fill(17, 17, 40, 45);  // a ceiling over x 64 to 111, bottom at y 144
    Player& under = play.seat(0, 80, 160);
    play.arena.act(0, pad::kDown | pad::kRight);
    EXPECT_TRUE(under.crouch);
    EXPECT_EQ(under.vx, 1);
    Player& open = play.seat(1, 200, 160);
    open.vx = 0.5f;
    play.arena.act(1, pad::kDown | pad::kRight);
    EXPECT_EQ(open.vx, 0.375f);
}

TEST(ArenaActions, AShieldStopsThePunchAndTheWhirlskiffFiresAndLeaves) {
    Play play;
    play.floor(160);
    Player& shielded = play.seat(0, 100, 160);
    shielded.shield = 50;
    play.arena.act(0, pad::kPunch);
    EXPECT_EQ(shielded.punch, 0);

    Player& rider = play.seat(1, 60, 120);
    rider.ride = Ride::Whirlskiff;
    rider.on_ground = false;
    // Both buttons arrive in one call. The shot must still be fired although the ride is left in
    // that same call, and the abandoned ride stays behind as an item while the rider hops off at
    // -3.
    play.arena.act(1, pad::kPunch | pad::kLeaveRide);
    EXPECT_EQ(play.count(ItemKind::Shot), 1);
    EXPECT_EQ(play.count(ItemKind::Whirlskiff), 1);
    EXPECT_TRUE(rider.on_foot());
    EXPECT_EQ(rider.vy, -3);
    EXPECT_EQ(rider.cooldown, 14);
}

TEST(ArenaContacts, APlainPunchPushesAndABigFistLaunchesUnlessTheOldRuleOnlyKnocks) {
    const struct {
        bool fist, old_rule;
        int lives, launch_frames, pit_pushes;
    } cases[]{
        {false, false, 3, 0, 1},
        {true, false, 3, 1, 0},
        {true, true, 2, 0, 0},  // a blow like any other, which costs a life
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fist " << c.fist << ", old rule " << c.old_rule);
        const base::SwitchOverride fist_old{"VO_FIST_OLD", c.old_rule ? std::optional<std::string>{"1"} : std::nullopt};
        Play play;
        play.floor(160);
        Player& puncher = play.seat(0, 100, 160);
        Player& victim = play.seat(1, 112, 160);
        puncher.fist = c.fist ? 100 : 0;
        // The punch counter is set to the moment at which the blow can land, with the victim 12
        // pixels ahead. One step then settles the contact and takes the counter from 9 to 3,
        // whichever kind of punch it was.
        puncher.punch = 9;
        play.arena.punch_step(play.machine, 0);
        EXPECT_EQ(victim.lives, c.lives);
        EXPECT_EQ(victim.launch_frames, c.launch_frames);
        EXPECT_GT(std::abs(victim.vx), 0) << "knocked back";
        EXPECT_EQ(play.arena.stats[0].pit_pushes, c.pit_pushes);
        EXPECT_EQ(puncher.punch, 3);
    }
}

TEST(ArenaContacts, PlayersOnOneSpotArePushedSixPixelsApart) {
    Play play;
    play.floor(160);
    Player& first = play.seat(0, 100, 160);
    Player& second = play.seat(1, 100, 160);
    first.vx = 1;
    second.vx = -1;
    // Players are kept 12 pixels apart, and each takes half of what is lacking: on one spot that
    // is 6 each, giving 94 and 106.
    play.arena.push_apart();
    EXPECT_EQ(first.x, 94);
    EXPECT_EQ(second.x, 106);
    EXPECT_EQ(first.vx, 0);  // pushed against each other, slowly
    EXPECT_EQ(second.vx, 0);

    Play walled;
    walled.floor(160);
    walled.fill(0, 19, 42, 42);  // a wall up to x 88
    // The gap is 2, so 10 are lacking and each should move 5. The wall blocks the first player,
    // and its share is not handed on: the second goes only to 102, leaving them 7 apart.
    Player& stuck = walled.seat(0, 95, 160);
    Player& free = walled.seat(1, 97, 160);
    walled.arena.push_apart();
    EXPECT_EQ(stuck.x, 95);
    EXPECT_EQ(free.x, 102);
}

TEST(ArenaContacts, ShieldsZapOpponentsAndFastBikesRamThem) {
    Play play;
    play.arena.teams = 2;  // P1 with P3
    Player& shielded = play.seat(0, 100, 160);
    shielded.shield = 10;
    Player& opponent = play.seat(1, 110, 160);
    Player& partner = play.seat(2, 92, 160);
    // The step uses up one shield frame and zaps whoever is close, except teammates: the partner 8
    // pixels away is spared, the opponent 10 away loses a life.
    play.arena.shield_step(0);
    EXPECT_EQ(shielded.shield, 9);
    EXPECT_EQ(opponent.lives, 2);
    EXPECT_EQ(partner.lives, 3);
    EXPECT_EQ(play.arena.stats[0].shield_zaps, 1);
    play.arena.shield_step(0);
    EXPECT_EQ(play.arena.stats[0].shield_zaps, 1) << "a zapped player is safe for a while";

    // Ramming begins at exactly 1.5, inclusive, whatever the direction: the bike drives left here,
    // and the walker is thrown left with it.
    for (const auto& [speed, rams] : {std::pair{1.4f, false}, std::pair{1.5f, true}}) {
        Play road;
        Player& biker = road.seat(0, 100, 160);
        biker.ride = Ride::Bike;
        biker.vx = -speed;
        Player& walker = road.seat(1, 90, 160);
        road.arena.bike_ram(0);
        EXPECT_EQ(walker.lives, rams ? 2 : 3) << speed;
        EXPECT_EQ(walker.vx < 0, rams) << speed;
    }
}

TEST(ArenaContacts, ARideBreaksTheBlockItRunsIntoOrTakesAKnock) {
    for (const bool breakable : {true, false}) {
        Play play;
        test::put_backdrop(play.arena, {1, 2, 3, 4});
        // The two kinds of block differ only in bit 0x4000. With it the ride smashes through,
        // keeping its speed and hits; without it the block stands and the ride takes an ordinary
        // knock, 2 to -2.2 and one hit lost.
        const u16 flags = breakable ? 0xC000 : 0x8000;
        play.block(128, 144,
                   {static_cast<u16>(flags | 5), static_cast<u16>(flags | 6), static_cast<u16>(flags | 7),
                    static_cast<u16>(flags | 8)});
        Player& rider = play.seat(0, 120, 160);
        rider.ride = Ride::Bike;
        rider.ride_hits = 3;
        rider.vx = 2;
        // These three fields stand in for what move_player records on impact; the point 128, 156
        // lies on the block's left edge and tells the step which block was struck.
        rider.wall_hit = true;
        rider.wall_hit_x = 128;
        rider.wall_hit_y = 156;
        play.arena.ride_against_walls(play.machine, 0);
        EXPECT_EQ(play.arena.solid_at(130, 150), !breakable) << breakable;
        EXPECT_EQ(rider.ride_hits, breakable ? 3 : 2) << breakable;
        EXPECT_EQ(rider.vx, breakable ? 2 : -2.2f) << breakable;
    }
}

TEST(ArenaContacts, LandingOnARotorBouncesAndCreditsTheStomper) {
    Play play;
    Player& rider = play.seat(0, 100, 120);
    rider.ride = Ride::Whirlskiff;
    rider.ride_hits = 3;
    Player& stomper = play.seat(1, 104, 90);
    stomper.vy = 1;
    play.arena.stomp_rotor(0);
    EXPECT_EQ(stomper.vy, -3.5f);
    EXPECT_EQ(rider.last_toucher, 1);
    EXPECT_EQ(rider.ride_hits, 2);
}

TEST(ArenaItems, PickUpsFollowTheRidersRules) {
    struct Case {
        const char* what;
        ItemKind kind;
        Ride ride;
        bool taken;
    };
    const Case cases[] = {
        {"a rider leaves the bracelet", ItemKind::Bracelet, Ride::Bike, false},
        {"a rider takes the rice ball", ItemKind::RiceBall, Ride::Bike, true},
        {"a rider leaves a ride", ItemKind::Boat, Ride::Bike, false},
        {"on foot a ride is taken", ItemKind::Boat, Ride::OnFoot, true},
        // Every item number from 10 up is a ride, named or not, so a rider leaves them lying.
        {"a rider leaves item 10", static_cast<ItemKind>(10), Ride::Bike, false},
        {"a rider leaves item 19", static_cast<ItemKind>(19), Ride::Bike, false},
    };
    for (const Case& c : cases) {
        Play play;
        Player& player = play.seat(0, 100, 160);
        player.ride = c.ride;
        play.arena.items.push_back({.kind = c.kind, .x = 104, .y = 160, .timer = 100, .landed = true});
        play.arena.pick_up_items(0);
        // A taken item is marked by a timer of 0 and is not erased at once, so index 0 is still
        // valid after the pick-up.
        EXPECT_EQ(play.arena.items[0].timer == 0, c.taken) << c.what;
    }
}

TEST(ArenaItems, ABigFistEndsTheShieldAndFullLivesStayFull) {
    Play play;
    Player& player = play.seat(0, 100, 160);
    player.shield = 200;
    player.lives = 5;
    play.arena.items.push_back({.kind = ItemKind::BigFist, .x = 100, .y = 160, .timer = 100, .landed = true});
    // The rice ball cannot raise five lives any further, yet it is used up and counted, so
    // items_taken is 2.
    play.arena.items.push_back({.kind = ItemKind::RiceBall, .x = 100, .y = 160, .timer = 100, .landed = true});
    play.arena.pick_up_items(0);
    EXPECT_EQ(player.shield, 0);
    EXPECT_EQ(player.fist, 600);
    EXPECT_EQ(player.lives, 5);
    EXPECT_EQ(play.arena.stats[0].items_taken, 2);
}

TEST(ArenaItems, ABagThatWrecksABikeLeavesTheListWhole) {
    Play play;
    play.seat(0, 100, 160);
    Player& rider = play.seat(1, 120, 160);
    rider.ride = Ride::Bike;
    rider.ride_hits = 1;
    play.arena.items.push_back({.kind = ItemKind::Bag, .x = 100, .y = 160, .timer = 100, .landed = true});
    // The bag's blow takes the bike's last hit, and the debris is added to the items while
    // pick_up_items is still at work on that same list. References or iterators held across the
    // blow could be left dangling as the list grows.
    play.arena.pick_up_items(0);
    EXPECT_TRUE(rider.on_foot());
    EXPECT_EQ(rider.lives, 2);
    EXPECT_EQ(play.count(ItemKind::Debris), 4);
    EXPECT_EQ(play.arena.items[0].timer, 0);
    EXPECT_EQ(play.arena.players[0].lives, 3);  // the taker is never hit
}

TEST(ArenaItems, ARiderTakesBackTheRideItLeftOnlyAfterSteppingAway) {
    Play play;
    play.floor(160);
    Player& rider = play.seat(0, 100, 160);
    rider.ride = Ride::Bike;
    rider.ride_timer = 300;
    rider.ride_hits = 2;
    play.arena.act(0, pad::kLeaveRide);
    play.arena.pick_up_items(0);
    EXPECT_TRUE(rider.on_foot());

    // The order matters: move_item has to run while the rider is away, since that is when the item
    // becomes free for its former rider again. The item also carries the ride's remaining time and
    // hits, so leaving and remounting does not renew them.
    rider.x = 140;
    play.arena.move_item(play.arena.items[0]);
    rider.x = 100;
    play.arena.pick_up_items(0);
    EXPECT_EQ(rider.ride, Ride::Bike);
    EXPECT_EQ(rider.ride_timer, 300);
    EXPECT_EQ(rider.ride_hits, 2);
}

TEST(ArenaItems, ItemsFallLandAndVanishBelowTheArena) {
    Play play;
    // The floor covers columns 0 to 40 only, which end at x 71. The item at 50 therefore lands,
    // while the one at 100 finds nothing beneath it.
    play.floor(160, 0, 40);
    Item& lands = play.arena.items.emplace_back(Item{.kind = ItemKind::Cane, .x = 50, .y = 150, .timer = 480});
    for (int i = 0; i < 10; ++i) play.arena.move_item(lands);
    EXPECT_TRUE(lands.landed);
    EXPECT_EQ(lands.y, 160);
    EXPECT_LT(lands.timer, 480);

    // This item is not in the arena's list; move_item needs only the reference. Its timer reaches
    // 0 within 40 calls despite starting at 480, because dropping below the arena ends it early.
    Item falls{.kind = ItemKind::Cane, .x = 100, .y = 150, .timer = 480};
    for (int i = 0; i < 40 && falls.timer > 0; ++i) play.arena.move_item(falls);
    EXPECT_EQ(falls.timer, 0);
    EXPECT_FALSE(falls.landed);
}

}  // namespace
}  // namespace game
