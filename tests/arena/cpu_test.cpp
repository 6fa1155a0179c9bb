#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "arena/cpu/nav_graph.h"
#include "arena/cpu/route_probe.h"
#include "arena/cpu/think.h"
#include "arena/name_table.h"
#include "arena/rules/physics.h"
#include "base/switch.h"
#include "support/environment.h"

namespace game {
namespace {

using DigPlan = Arena::DigPlan;
using ItemKind = Arena::ItemKind;
using Link = Arena::Link;
using Nav = Arena::Nav;
using Player = Arena::Player;
using Ride = Arena::Ride;
using Stretch = Arena::Stretch;

constexpr u16 kRock = 0x8000;   ///< solid
constexpr u16 kBrick = 0xC000;  ///< solid and breakable

/// A hand-made level, and a stand-in for the frame step that moves its computer players.
struct Level {
    std::unique_ptr<Arena> arena = std::make_unique<Arena>();
    std::unique_ptr<tss::Machine> machine = std::make_unique<tss::Machine>();

    Player& player(int p) { return arena->players[static_cast<std::size_t>(p)]; }

    /// Solid cells on `row` from `first` to `last` grid column.
    void floor(int row, int first, int last, u16 word = kRock) {
        for (int column = first; column <= last; ++column) cell(row, column, word);
    }
    void cell(int row, int column, u16 word) {
        arena->solid.set(row, column, is_solid_word(word));
        arena->breakable.set(row, column, is_breakable_word(word));
        show_word(machine->vdp, {row, column}, word);
    }
    /// A 16 x 16 block by block row and column.
    void block(int row, int column, u16 word) {
        for (int q = 0; q < 4; ++q) cell(2 * row + q / 2, 2 * column + q % 2, word);
    }
    void hazard(int row, int first, int last) {
        for (int column = first; column <= last; ++column) arena->hazard.set(row, column);
    }

    Player& computer(int p, float x, float y) {
        Player& player = this->player(p);
        player.kind = PlayerKind::Computer;
        player.x = x;
        player.y = y;
        player.on_ground = true;
        player.safe = 0;
        return player;
    }

    /// Punches break the block that the fist meets; a box broken so is taken away.
    void punch(int p) {
        Player& me = player(p);
        const float x = me.x + 13.0f * me.ahead();
        for (const float y : {me.y - 14, me.y - 6}) {
            if (!arena->breakable_at(x, y)) continue;
            const int row = row_of(y) & ~1, column = column_of(x) & ~1;
            for (int q = 0; q < 4; ++q) cell(row + q / 2, column + q % 2, 0);
            const Point middle{column_left(column) + 8, row_top(row) + 8};
            std::optional<BoxKind> kind;
            std::erase_if(arena->boxes, [&](const Arena::Box& box) {
                if (box.x != middle.x || box.y != middle.y) return false;
                kind = box.kind;
                return true;
            });
            arena->note_broken_block(middle, kind, p);
            if (kind) ++boxes_broken;
            return;
        }
    }

    void step() {
        Arena& a = *arena;
        a.update_maps();
        for (int p = 0; p < kPlayers; ++p) {
            Player& me = player(p);
            if (!me.is_computer() || !me.in_play()) continue;
            u8 pad = a.make_pad(p);
            const CpuLevel level = a.cpu_level;
            a.turn_player(me, pad, level);
            if (me.ride != Ride::Whirlskiff && !me.cane_jump && !me.air_rescue && !me.nav_steered) {
                if (me.jump_hold > 0) {
                    pad |= pad::kJump;
                    me.jump_hold = me.jump_hold == 2 ? -1 : me.jump_hold - 1;
                } else if (me.jump_hold == 0 && (pad & pad::kJump) && me.on_ground) {
                    me.jump_hold = 20;
                } else if (me.jump_hold < 0) {
                    pad &= static_cast<u8>(~pad::kJump);
                    me.jump_hold = 0;
                }
            }
            a.guard(p, pad, level);
            const u8 pressed = pad & static_cast<u8>(~me.prev_pad);
            if ((pressed & pad::kPunch) && me.punch == 0 && me.cooldown == 0) {
                me.punch = 12;
                me.cooldown = 16;
                punch(p);
            }
            Arena::steer_player(me, pad, pressed);
            me.prev_pad = pad;
            a.move_player(me);
            if (me.y > 200 && !a.spots.empty()) {  // back in at a spot
                const Arena::Spot& spot = a.spots[static_cast<std::size_t>(p) % a.spots.size()];
                me.x = spot.x;
                me.y = spot.y;
                me.vx = me.vy = 0;
                me.note_entry();
                ++falls;
            }
            if (me.punch > 0) --me.punch;
            if (me.cooldown > 0) --me.cooldown;
        }
        ++a.frame;
    }

    int boxes_broken = 0;
    int falls = 0;
};

bool has_link(const Nav& nav, int from, int to, bool drop) {
    for (const Link& link : nav.links)
        if (link.from == from && link.to == to && link.drop == drop) return true;
    return false;
}

/// A floor with a pit in it, and a ledge over the floor's left part.
void ledge_and_pit(Level& level) {
    level.floor(20, 24, 47);  // x -64 to 127
    level.floor(20, 54, 71);  // beyond a 48 pixel pit
    level.floor(15, 36, 43);  // the ledge: x 32 to 95, 40 pixels up
}

TEST(NavGraph, FindsTheJumpOntoTheLedgeAndTheDropFromIt) {
    Level level;
    ledge_and_pit(level);
    level.arena->begin_nav();
    ASSERT_TRUE(level.arena->build_nav(kWholeBuild));
    const Nav& nav = level.arena->nav;
    ASSERT_EQ(nav.stretches.size(), 3u);
    const int floor = level.arena->stretch_at(0, 160), ledge = level.arena->stretch_at(64, 120),
              beyond = level.arena->stretch_at(200, 160);
    ASSERT_GE(floor, 0);
    ASSERT_GE(ledge, 0);
    ASSERT_GE(beyond, 0);
    EXPECT_FLOAT_EQ(nav.stretches[static_cast<std::size_t>(ledge)].left, 32);
    EXPECT_FLOAT_EQ(nav.stretches[static_cast<std::size_t>(ledge)].right, 96);
    EXPECT_TRUE(has_link(nav, floor, ledge, false));
    EXPECT_TRUE(has_link(nav, ledge, floor, true));
    EXPECT_TRUE(has_link(nav, floor, beyond, false));
    EXPECT_FALSE(has_link(nav, floor, ledge, true));  // nobody drops upwards
    for (const Link& link : nav.links) EXPECT_NE(link.from, link.to);
    EXPECT_EQ(level.arena->nav_serial, 1);
}

TEST(NavGraph, ALookAheadMovesItsCopyWithoutTheRealPlayersBookkeeping) {
    // A real move keeps the jitter trace's history of turns; a copy flown ahead keeps none, and the flag that says
    // so is down again once the copy has moved.
    Level level;
    level.floor(20, 24, 47);
    Arena& arena = *level.arena;
    Player& real = level.computer(0, 0, 160);
    real.facing = 0;
    arena.move_player(real);
    EXPECT_EQ(real.facing_flips, 1u);
    EXPECT_EQ(real.prev_facing, 0);

    Player copy = real;
    copy.facing = 1;
    arena.sim_step(copy, 0, CpuLevel::Normal);
    EXPECT_EQ(copy.facing_flips, 1u);
    EXPECT_EQ(copy.prev_facing, 0);
    EXPECT_FALSE(arena.simulating);
}

/// The build as its rules read, one try after another: the links, and where each share of `budget` tries stops (the
/// stretch and the take-off point that the next share begins with).
struct OneByOne {
    std::vector<Link> links;
    std::vector<std::pair<int, int>> stops;
};

/// How the reference flies one try, and where it came down.
struct Flight {
    int first = 0, hold = 0, steer = 0, delay = 0;
    bool drop = false;
};
struct Landing {
    float x = 0;
    int frames = 0;
};

OneByOne build_one_by_one(Arena& arena, int budget) {
    // As in a build, the flights land on the graph under construction and meet only the level's fixed dangers.
    const Nav& graph = arena.nav_build;
    std::swap(arena.nav.cells, arena.nav_build.cells);
    arena.nav_checks = false;
    OneByOne out;
    const auto add = [&](const Link& link) {
        for (const Link& o : out.links)
            if (o.from == link.from && o.to == link.to && o.dir == link.dir && o.speed == link.speed &&
                o.drop == link.drop && std::abs(o.take_off - link.take_off) < 12)
                return;
        out.links.push_back(link);
    };
    const auto fly = [&](const Stretch& s, float x, int dir, int speed, bool moving, const Flight& flight,
                         Landing& landing) {
        Player body;
        body.kind = PlayerKind::Computer;
        body.on_ground = true;
        body.turn_to(dir);
        body.move_dir = moving ? dir : 0;
        body.move_frames = 40;
        body.want_dir = dir;
        body.want_frames = 40;
        body.x = x;
        body.y = static_cast<float>(s.row * 8);
        body.vx = static_cast<float>(speed * dir);
        return arena.sim_jump(body, CpuLevel::Normal, flight.first, flight.hold, flight.steer, flight.delay,
                              flight.drop, landing.x, landing.frames);
    };
    int tries = 0;
    for (int from = 0; from < static_cast<int>(graph.stretches.size()); ++from) {
        const Stretch& s = graph.stretches[static_cast<std::size_t>(from)];
        const int middles = (s.last - s.first) / 2 + 1;
        for (int point = 0; point < middles + 2; ++point) {
            if (tries >= budget) {
                out.stops.emplace_back(from, point);
                tries = 0;
            }
            const float x = point < middles    ? static_cast<float>((s.first + 2 * point) * 8 - 252)
                            : point == middles ? s.left + 1
                                               : s.right - 1;
            for (const int dir : {-1, 1})
                for (const int speed : {0, 2})
                    for (const int hold : {20, 8})
                        for (const int steer : {dir, 0}) {
                            const Flight flight{dir, hold, steer, 0, false};
                            Landing landing, other;
                            ++tries;
                            const int to = fly(s, x, dir, speed, speed != 0, flight, landing);
                            if (to < 0 || to == from) continue;
                            bool steady = true;
                            for (const float near : {x - 4, x + 4}) {
                                if (near < s.left - 5 || near > s.right + 5) continue;
                                ++tries;
                                if (steady) steady = fly(s, near, dir, speed, speed != 0, flight, other) == to;
                            }
                            if (steady) add({from, to, x, landing.x, dir, speed, hold, steer, landing.frames, false});
                        }
        }
        for (const int dir : {-1, 1})
            for (const int speed : {1, 2})
                for (const int steer : {dir, 0, -dir}) {
                    const float x = dir < 0 ? s.left + 4 : s.right - 4;
                    Landing landing;
                    ++tries;
                    const int to = fly(s, x, dir, speed, true, {dir, 0, steer, steer == -dir ? 4 : 0, true}, landing);
                    if (to >= 0 && to != from)
                        add({from, to, x, landing.x, dir, speed, 0, steer, landing.frames, true});
                }
    }
    std::swap(arena.nav.cells, arena.nav_build.cells);
    arena.nav_checks = true;
    return out;
}

bool same_links(const std::vector<Link>& a, const std::vector<Link>& b) {
    return std::ranges::equal(a, b, [](const Link& x, const Link& y) {
        return x.from == y.from && x.to == y.to && x.take_off == y.take_off && x.landing == y.landing &&
               x.dir == y.dir && x.speed == y.speed && x.hold == y.hold && x.steer == y.steer && x.frames == y.frames &&
               x.drop == y.drop;
    });
}

TEST(NavGraph, EachShareOfABuildStopsAndLinksAsTriesFlownOneByOneWould) {
    Level level;
    ledge_and_pit(level);
    level.floor(10, 20, 23);  // high up, with nowhere to jump to
    Arena& arena = *level.arena;
    for (const int budget : {1, 40, 300, kWholeBuild}) {
        arena.begin_nav();
        const OneByOne expected = build_one_by_one(arena, budget);
        std::vector<std::pair<int, int>> stops;
        while (!arena.build_nav(budget)) stops.emplace_back(arena.nav_next, arena.nav_pos);
        EXPECT_EQ(stops, expected.stops) << "budget " << budget;
        EXPECT_TRUE(same_links(arena.nav.links, expected.links)) << "budget " << budget;
    }
    // The jump onto the ledge is checked from nearby, so some shares count more tries than their take-off points.
    EXPECT_GT(arena.nav.links.size(), 10u);
}

TEST(NavGraph, ARoundStartForgetsTheLastLevelsGraph) {
    // What a round draws during its countdown must not hang on the level played before it.
    Level level;
    ledge_and_pit(level);
    level.arena->begin_nav();
    ASSERT_TRUE(level.arena->build_nav(kWholeBuild));
    ASSERT_GE(level.arena->stretch_at(0, 160), 0);
    level.arena->reset_cpu_maps();
    EXPECT_EQ(level.arena->stretch_at(0, 160), -1);
    EXPECT_TRUE(level.arena->nav.links.empty());
    EXPECT_FALSE(level.arena->nav_built);
}

TEST(NavGraph, ALinkMuchLikeOneAlreadyThereIsLeftOut) {
    Level level;
    Arena& arena = *level.arena;
    const Link first{0, 1, 100, 140, 1, 2, 20, 1, 30, false};
    arena.add_link(first);
    const struct {
        float take_off;
        int speed;
        bool drop;
        bool added;
    } cases[]{{110, 2, false, false},
              {88.5f, 2, false, false},
              {112, 2, false, true},
              {100, 0, false, true},
              {100, 2, true, true}};
    for (const auto& c : cases) {
        const std::size_t before = arena.nav_build.links.size();
        Link link = first;
        link.take_off = c.take_off;
        link.speed = c.speed;
        link.drop = c.drop;
        link.hold = 8;  // neither the hold nor the steering tells two links apart
        link.steer = 0;
        arena.add_link(link);
        EXPECT_EQ(arena.nav_build.links.size() - before, c.added ? 1u : 0u) << c.take_off << " " << c.speed;
    }
}

TEST(NavGraph, AChangedGridIsRebuiltOverFramesOnceTwentyHavePassedAndTheAimsFollow) {
    Level level;
    ledge_and_pit(level);
    Arena& arena = *level.arena;
    arena.update_nav();  // no countdown: the first build runs whole
    ASSERT_TRUE(arena.nav_built);
    ASSERT_EQ(arena.nav_serial, 1);
    Player& me = level.computer(0, 200, 160);
    me.nav_aim = arena.stretch_at(64, 120);
    const Stretch old_ledge = arena.nav.stretches[static_cast<std::size_t>(me.nav_aim)];

    level.floor(10, 20, 23);  // a stretch high up, which comes first in the new graph
    arena.frame = arena.nav_start_frame + 19;
    arena.update_nav();
    EXPECT_EQ(arena.nav_next, -1);
    arena.frame += 1;
    int steps = 0;
    while (arena.nav_serial == 1 && steps < 100) {
        arena.update_nav();
        ++steps;
        ++arena.frame;
    }
    EXPECT_EQ(arena.nav_serial, 2);
    EXPECT_GT(steps, 1);  // 300 tries a frame
    const int ledge = arena.stretch_at(64, 120);
    EXPECT_EQ(me.nav_aim, ledge);
    EXPECT_NE(ledge, -1);
    const Stretch& now = arena.nav.stretches[static_cast<std::size_t>(ledge)];
    EXPECT_EQ(now.row, old_ledge.row);
    EXPECT_EQ(now.first, old_ledge.first);
    EXPECT_TRUE(arena.nav.solid == arena.solid);
}

TEST(NavGraph, KeepsOutCellsWithoutHeadroomOrUnderAHazard) {
    Level level;
    level.floor(20, 30, 45);
    level.floor(17, 34, 34);  // two free cells above column 34
    level.hazard(19, 40, 40);
    level.arena->begin_nav();
    const Nav& nav = level.arena->nav_build;
    // The single cell up on row 17 stands alone; the floor below breaks into three: 30-33, 35-39 and 41-45.
    ASSERT_EQ(nav.stretches.size(), 4u);
    EXPECT_EQ(nav.stretches[0].row, 17);
    EXPECT_EQ(nav.stretches[1].first, 30);
    EXPECT_EQ(nav.stretches[1].last, 33);
    EXPECT_EQ(nav.stretches[2].first, 35);
    EXPECT_EQ(nav.stretches[2].last, 39);
    EXPECT_EQ(nav.stretches[3].first, 41);
    EXPECT_EQ(nav.stretches[3].last, 45);
}

TEST(Follower, DropsALinkThatLeavesFromAnotherStretch) {
    // A player knocked down from the ledge still holds the ledge's link to the far floor. That link rates within 40
    // of the floor's own, but its take-off is up on the ledge: the player must follow a link from where it stands.
    Level level;
    ledge_and_pit(level);
    Arena& arena = *level.arena;
    arena.begin_nav();
    ASSERT_TRUE(arena.build_nav(kWholeBuild));
    Nav& nav = arena.nav;
    const int floor = level.arena->stretch_at(0, 160), ledge = level.arena->stretch_at(64, 120),
              beyond = level.arena->stretch_at(250, 160);
    ASSERT_GE(floor, 0);
    ASSERT_GE(ledge, 0);
    ASSERT_GE(beyond, 0);
    // Two jumps to the far floor, from the ledge's right end and from the floor's.
    nav.links = {{ledge, beyond, 90, 200, 1, 0, 20, 1, 30, false}, {floor, beyond, 100, 200, 1, 0, 20, 1, 30, false}};
    for (Stretch& stretch : nav.stretches) {
        stretch.out.clear();
        stretch.in.clear();
    }
    nav.stretches[static_cast<std::size_t>(ledge)].out = {0};
    nav.stretches[static_cast<std::size_t>(floor)].out = {1};
    nav.stretches[static_cast<std::size_t>(beyond)].in = {0, 1};
    Player& me = level.computer(0, 90, 160);
    me.nav_serial_seen = arena.nav_serial;
    me.nav_link = 0;  // rates 54 + the way on, the floor's link 60.7 + the same
    u8 pad = 0;
    arena.follow_nav(0, CpuLevel::Normal, 250, 160, -1, pad);
    EXPECT_EQ(me.nav_link, 1);
}

TEST(Follower, RemembersFailedClimbsAndGivesTheGoalUpAfterThreeOrFourAtHard) {
    // The player aims for the ledge. Coming down on the far floor is a failed climb, whose link is left alone for a
    // while; coming down on the ledge takes one failure back; a landing just after the take-off is not judged.
    for (const CpuLevel cpu_level : {CpuLevel::Normal, CpuLevel::Hard}) {
        Level level;
        ledge_and_pit(level);
        Arena& arena = *level.arena;
        arena.begin_nav();
        ASSERT_TRUE(arena.build_nav(kWholeBuild));
        const Nav& nav = arena.nav;
        const int ledge = level.arena->stretch_at(64, 120);
        ASSERT_GE(ledge, 0);
        ASSERT_GE(nav.links.size(), 7u);
        Player& me = level.computer(0, 200, 160);
        me.nav_serial_seen = arena.nav_serial;
        me.climb_goal = ledge;
        me.target = 1;
        int flights = 0;
        const auto land = [&](float x, float y, int frames_up) {
            me.x = x;
            me.y = y;
            me.vx = me.vy = 0;
            me.on_ground = true;
            me.nav_flying = true;
            me.nav_leaving = false;
            me.nav_aim = ledge;
            me.nav_link = flights++;
            arena.frame += 50;
            me.nav_take_off_frame = arena.frame - frames_up;
            u8 pad = 0;
            arena.follow_nav(0, cpu_level, 64, 120, 1, pad);
        };
        land(200, 160, 30);
        land(200, 160, 30);
        EXPECT_EQ(me.climb_fails, 2);
        land(200, 160, 1);
        EXPECT_EQ(me.climb_fails, 2) << "not judged";
        land(64, 120, 30);
        EXPECT_EQ(me.climb_fails, 1) << "landed where it aimed";
        land(200, 160, 30);
        EXPECT_EQ(me.climb_fails, 2);
        EXPECT_EQ(me.bad_links, (std::array{0, 1, 4, -1}));
        land(200, 160, 30);
        if (cpu_level == CpuLevel::Hard) {
            EXPECT_EQ(me.climb_fails, 3);
            EXPECT_EQ(me.target, 1);
            land(200, 160, 30);
            // The fifth failed link takes the place of the one that failed first.
            EXPECT_EQ(me.bad_links, (std::array{6, 1, 4, 5}));
        }
        EXPECT_EQ(me.climb_fails, 0);
        EXPECT_EQ(me.climb_skip_timer, 300);
        EXPECT_FLOAT_EQ(me.climb_skip_x, 64);
        EXPECT_FLOAT_EQ(me.climb_skip_y, 120);
        EXPECT_EQ(me.target, -1);
        EXPECT_EQ(me.give_up_target, 1);
        EXPECT_EQ(me.give_up_timer, 300);
    }
}

TEST(ComputerPlayer, ClimbsOntoTheLedgeForAnItem) {
    Level level;
    ledge_and_pit(level);
    level.computer(0, 0, 160);
    level.arena->items.push_back({ItemKind::RiceBall, 64, 120});
    level.arena->items.back().landed = true;
    const base::SwitchOverride solo{"VO_DIG_SOLO"};
    bool reached = false;
    for (int frame = 0; frame < 900 && !reached; ++frame) {
        level.step();
        const Player& me = level.player(0);
        ASSERT_TRUE(me.y < 200) << "fell at frame " << frame;
        reached = me.on_ground && me.y == 120 && std::abs(me.x - 64) < 10;
    }
    EXPECT_TRUE(reached);
}

TEST(ComputerPlayer, OnTheBikeHandsItsGoalToTheRouteFollowerPastAWalkerUnlessTheEarlierRuleFearsIt) {
    // The follower steers no rider, but a player it was handed to is no longer leaving its route.
    for (const bool old_rule : {false, true}) {
        SCOPED_TRACE(old_rule ? "earlier rule" : "present rule");
        std::optional<base::SwitchOverride> bike;
        if (old_rule) bike.emplace("VO_ARENA_BIKE_OLD");
        const base::SwitchOverride solo{"VO_DIG_SOLO"};
        Level level;
        ledge_and_pit(level);
        Player& me = level.computer(0, 0, 160);
        me.ride = Ride::Bike;
        me.nav_leaving = true;
        level.arena->items.push_back({ItemKind::RiceBall, 64, 120});
        level.arena->items.back().landed = true;
        level.arena->enemies = {{.kind = Arena::Enemy::Kind::Walker, .x = 40, .y = 160}};  // within 44 pixels
        level.step();
        EXPECT_EQ(me.nav_leaving, old_rule);
        EXPECT_FALSE(me.nav_steered);
    }
}

/// A player walking right at full speed under a low ceiling, 23 pixels before the edge of a lava pool. Let go after 8
/// frames, it slides off on frame 17 and reaches the lava on frame 20; under the ceiling a jump cannot save it.
struct LavaEdge : Level {
    LavaEdge() {
        floor(20, 20, 47);  // the edge at x 128
        for (int row = 20; row < kRows; ++row) hazard(row, 48, 70);
        floor(16, 20, 70);  // the ceiling
        Player& me = computer(0, 105, 160);
        me.vx = 2;
        me.prev_pad = pad::kRight;
    }
};

TEST(Guard, SwapsAWalkIntoAPitUnlessTheWindowIsShort) {
    constexpr std::array kCases{std::pair{CpuLevel::Easy, true}, std::pair{CpuLevel::Normal, false},
                                std::pair{CpuLevel::Hard, false}};
    for (const auto& [cpu_level, kept] : kCases) {
        LavaEdge level;
        u8 pad = pad::kRight;
        level.arena->guard(0, pad, cpu_level);
        EXPECT_EQ(pad == pad::kRight, kept) << "level " << static_cast<int>(cpu_level);
        if (!kept) {
            EXPECT_EQ(pad & pad::kRight, 0);
            EXPECT_EQ(level.player(0).guard_hold, 10);
            EXPECT_EQ(level.player(0).guard_pad, pad);
        }
    }
}

TEST(Guard, LeavesASafePadAlone) {
    LavaEdge level;
    u8 pad = pad::kLeft;
    level.arena->guard(0, pad, CpuLevel::Hard);
    EXPECT_EQ(pad, pad::kLeft);
    EXPECT_EQ(level.player(0).guard_hold, 0);
}

TEST(Guard, OnTheBikeRidesAtAWalkerUnlessTheEarlierRuleFearsIt) {
    for (const bool old_rule : {false, true}) {
        SCOPED_TRACE(old_rule ? "earlier rule" : "present rule");
        std::optional<base::SwitchOverride> bike;
        if (old_rule) bike.emplace("VO_ARENA_BIKE_OLD");
        Level level;
        level.floor(20, 0, 100);
        level.floor(16, 0, 100);  // too low a ceiling to jump the walker
        Player& me = level.computer(0, 100, 160);
        me.ride = Ride::Bike;
        me.facing = 1;
        level.arena->enemies = {{.kind = Arena::Enemy::Kind::Walker, .x = 140, .y = 160, .vx = -0.5f}};
        u8 pad = pad::kRight;
        level.arena->guard(0, pad, CpuLevel::Hard);
        EXPECT_EQ(pad, old_rule ? pad::kLeft : pad::kRight) << "a walker 40 pixels ahead, coming on";
        EXPECT_EQ(me.guard_hold, old_rule ? 10 : 0);
    }
}

TEST(Guard, CountsAWaitingCrusherAsFallingFromItsTimerOnARowEveryFourFrames) {
    // Standing under a crusher that waits 10 frames: its head leaves row 1 at frame 10 and reaches row 8, level with
    // the body, at frame 10 + 7 * 4. An easy player's window of 14 frames lets that stand.
    const base::SwitchOverride log{"VO_GUARD_LOG"};
    for (const CpuLevel cpu_level : {CpuLevel::Easy, CpuLevel::Normal, CpuLevel::Hard}) {
        Level level;
        level.floor(20, 20, 75);
        level.computer(0, 136, 160);
        level.arena->crushers = {{.col = 24, .pos = 1, .state = Arena::Crusher::State::Waiting, .timer = 10}};
        level.arena->crusher_reach[24] = 10;
        u8 pad = 0;
        testing::internal::CaptureStderr();
        level.arena->guard(0, pad, cpu_level);
        const std::string trace = testing::internal::GetCapturedStderr();
        const bool swapped = cpu_level != CpuLevel::Easy;
        EXPECT_EQ(pad != 0, swapped) << "level " << static_cast<int>(cpu_level);
        EXPECT_EQ(trace.find("guard f0 P1 at 136,160 pad 00 -> ") != std::string::npos, swapped) << trace;
        EXPECT_EQ(trace.find("(deadly in 38 -> ") != std::string::npos, swapped) << trace;
    }
}

TEST(Guard, GivesUpAfterMoreThanTwentySwapsInARow) {
    LavaEdge level;
    for (int call = 1; call <= 21; ++call) {
        u8 pad = pad::kRight;
        level.arena->guard(0, pad, CpuLevel::Hard);
        ASSERT_EQ(pad & pad::kRight, 0) << "call " << call;
        EXPECT_EQ(level.player(0).wander_timer, call == 21 ? 45 : 0) << "call " << call;
        EXPECT_EQ(level.player(0).guard_swaps, call == 21 ? 0 : call) << "call " << call;
        level.arena->frame += 29;  // each swap within 30 frames of the one before
    }
    EXPECT_FLOAT_EQ(level.player(0).wander_x, 105 - 40);  // back behind a player that wanted to go right
    EXPECT_FLOAT_EQ(level.player(0).wander_y, 160);
}

TEST(RouteProbe, JumpsGapsAndDropsByTheGrid) {
    struct Case {
        const char* what;
        int lower_column;  ///< of a one-cell floor two rows down, right of a floor that ends at column 40
        bool jump;
    };
    constexpr std::array kCases{Case{"two columns sideways is a drop", 42, false},
                                Case{"three columns sideways is a jump", 43, true}};
    for (const Case& c : kCases) {
        Level level;
        level.floor(20, 30, 40);
        level.floor(22, c.lower_column, c.lower_column);
        Waypoint way;
        ASSERT_TRUE(level.arena->route_step(cell_middle(40), 160, cell_middle(c.lower_column), 176, way)) << c.what;
        EXPECT_EQ(way.jump, c.jump) << c.what;
        EXPECT_FLOAT_EQ(way.x, cell_middle(c.lower_column)) << c.what;
    }
    Level gap;
    gap.floor(20, 30, 40);
    gap.floor(20, 42, 50);
    Waypoint way;
    ASSERT_TRUE(gap.arena->route_step(cell_middle(40), 160, cell_middle(42), 160, way));
    EXPECT_TRUE(way.jump);  // across the one-cell gap, which cannot be walked
    EXPECT_FLOAT_EQ(way.x, cell_middle(42));
    EXPECT_FALSE(gap.arena->route_step(cell_middle(31), 160, cell_middle(31), 160, way));
    EXPECT_FALSE(gap.arena->route_step(cell_middle(31), 160, cell_middle(31), 100, way));  // no floor up there
}

/// A low hall with a star box on its floor at x 136, and one loose brick above the ceiling to copy.
struct ShutInBox : Level {
    ShutInBox() {
        floor(20, 20, 75);
        floor(13, 20, 75);     // too low to jump onto what shuts the box in
        block(9, 24, kBrick);  // the box, its middle at 136,152
        arena->boxes.push_back({136, 152, BoxKind::Star});
        block(5, 17, kBrick);
        arena->spots.push_back({40, 160});
    }
};

TEST(DigRig, ShutsTheBoxInWithCopiesOfABrick) {
    const base::SwitchOverride rig{"VO_DIG_BOX", "1"};
    ShutInBox level;
    testing::internal::CaptureStderr();
    level.arena->rig_dig_box(*level.machine);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "dig box: the star box at 136,152 shut in by 5 blocks\n");
    for (const auto& [row, column] : {std::pair{8, 23}, {8, 24}, {8, 25}, {9, 23}, {9, 25}}) {
        EXPECT_TRUE(level.arena->breakable.get(2 * row, 2 * column)) << row << "," << column;
        EXPECT_EQ(name_word(level.machine->vdp, {2 * row, 2 * column - 32}), kBrick);
    }
    EXPECT_FALSE(level.arena->breakable.get(18, 52));
}

TEST(DigRig, ReachesOneToThreeBlocksEitherSideOfTheBox) {
    // Three blocks over the box, and the reach on either side of it.
    constexpr std::array kCases{std::pair{"0", 5}, std::pair{"-2", 5}, std::pair{"wide", 5}, std::pair{"2", 7},
                                std::pair{"5", 9}};
    for (const auto& [value, blocks] : kCases) {
        const base::SwitchOverride rig{"VO_DIG_BOX", value};
        ShutInBox level;
        testing::internal::CaptureStderr();
        level.arena->rig_dig_box(*level.machine);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "dig box: the star box at 136,152 shut in by " + std::to_string(blocks) + " blocks\n")
            << "VO_DIG_BOX=" << value;
    }
}

TEST(DigRig, IsAskedAtEachRoundStart) {
    const auto shut_in = [] {
        ShutInBox level;
        testing::internal::CaptureStderr();
        level.arena->rig_dig_box(*level.machine);
        testing::internal::GetCapturedStderr();
        return level.arena->breakable.get(2 * 9, 2 * 23);
    };
    EXPECT_FALSE(shut_in());
    const test::InEnvironment rig{"VO_DIG_BOX", "1"};
    EXPECT_TRUE(shut_in());
}

TEST(ComputerPlayer, DigsToTheShutInBoxAndBreaksIt) {
    const base::SwitchOverride rig{"VO_DIG_BOX", "1"};
    const base::SwitchOverride solo{"VO_DIG_SOLO"};
    const base::SwitchOverride check{"VO_DIG_CHECK"};
    ShutInBox level;
    level.arena->rig_dig_box(*level.machine);
    level.computer(0, 40, 160);
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 1800 && level.boxes_broken == 0; ++frame) level.step();
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(level.boxes_broken, 1);
    EXPECT_NE(trace.find("dig check f0: star box at 136,152 2 blocks to dig\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("P1 (cpu) breaks the star box at 136,152: it came shut in, 2 dug to it\n"), std::string::npos)
        << trace;
}

TEST(ComputerPlayer, AtTheDigStandPointPunchesStepsUpToTheBlockOrJumps) {
    // The player stands 5 pixels short of its stand point, facing the box on its right; its fist reaches x 113.
    struct Case {
        const char* what;
        int block_column;  ///< of the plan's next block, level with the head; -1 for none
        u8 pad;
    };
    constexpr std::array kCases{Case{"the fist meets the block", 23, pad::kPunch},
                                Case{"the block lies beyond the fist", 24, pad::kRight},
                                Case{"no block is left to break", -1, pad::kJump}};
    for (const Case& c : kCases) {
        Level level;
        level.floor(20, 20, 75);
        Player& me = level.computer(0, 100, 160);
        me.facing = 1;
        me.dig_side = -1;
        DigPlan& plan = level.arena->dig_plans[0];
        plan.stand_x = 105;
        plan.stand_y = 160;
        if (c.block_column >= 0) {
            level.block(9, c.block_column, kBrick);
            plan.next_row = 18;
            plan.next_col = 2 * c.block_column;
        }
        u8 pad = 0;
        Think t{*level.arena, 0, me, pad, plan};
        t.gx = plan.stand_x;
        t.gy = plan.stand_y;
        t.kind = GoalKind::Box;
        t.digging = true;
        EXPECT_EQ(run_steering(t), Next::Finish) << c.what;
        EXPECT_EQ(pad, c.pad) << c.what;
    }
}

TEST(DigPlan, AnEasyPlayerDigsThroughTwoBlocksOnlyForOneBoxInThree) {
    struct Case {
        CpuLevel level;
        u32 seed;  ///< the box's sum is seed * 31 + 592, divisible by 3 exactly when seed mod 3 is 2
        bool digs;
    };
    constexpr std::array kCases{Case{CpuLevel::Easy, 2, true}, Case{CpuLevel::Easy, 3, false},
                                Case{CpuLevel::Easy, 4, false}, Case{CpuLevel::Normal, 3, true},
                                Case{static_cast<CpuLevel>(-1), 3, true}};  // an unknown level digs as the hard one
    const base::SwitchOverride rig{"VO_DIG_BOX", "1"};
    for (const Case& c : kCases) {
        ShutInBox level;
        level.arena->rig_dig_box(*level.machine);
        level.arena->seed = c.seed;
        level.computer(0, 40, 160);
        level.arena->update_maps();
        level.arena->plan_dig(0, c.level);
        const DigPlan& plan = level.arena->dig_plans[0];
        EXPECT_EQ(plan.active, c.digs) << "seed " << c.seed;
        ASSERT_EQ(plan.dig_boxes.size(), 1u);
        if (!c.digs) continue;
        EXPECT_EQ(plan.to_go, 2);
        EXPECT_FLOAT_EQ(plan.box_x, 136);
        EXPECT_GE(plan.budget, 240);
        EXPECT_LE(plan.budget, 1200);
    }
}

TEST(DigCheck, RebuildsAtOnceThenForABrokenBlockOrANewGraphAtMostEveryTenFrames) {
    ShutInBox level;
    level.computer(0, 40, 160);
    std::vector<int> checks, graphs;
    for (int frame = 0; frame < 120; ++frame) {
        level.arena->frame = frame;
        if (frame == 3)
            for (int q = 0; q < 4; ++q) level.cell(10 + q / 2, 34 + q % 2, 0);  // the loose brick breaks
        const int serial = level.arena->nav_serial, count = level.arena->dig_checks;
        level.arena->update_maps();
        if (level.arena->nav_serial != serial) graphs.push_back(frame);
        if (level.arena->dig_checks != count) checks.push_back(frame);
    }
    // The first graph comes whole in the first frame; the one for the broken block is built in pieces from frame 20.
    ASSERT_EQ(graphs.size(), 2u);
    EXPECT_EQ(graphs[0], 0);
    EXPECT_GT(graphs[1], 20);
    EXPECT_EQ(checks, (std::vector<int>{0, 10, graphs[1]}));
}

TEST(DigCheck, ReportsABoxOpenFromOneSideAsOpenAndOnlyOnce) {
    const base::SwitchOverride check{"VO_DIG_CHECK"};
    ShutInBox level;
    level.block(9, 23, kBrick);                // walls the box in on the left
    level.arena->spots.push_back({200, 160});  // and a way in on its right
    level.computer(0, 40, 160);
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 15; ++frame) {
        level.arena->frame = frame;
        if (frame == 3)
            for (int q = 0; q < 4; ++q) level.cell(18 + q / 2, 46 + q % 2, 0);  // the wall breaks: a new map
        level.arena->update_maps();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "dig check f0: star box at 136,152 open\n");
    EXPECT_EQ(level.arena->dig_checks, 2);
}

TEST(DigPlan, NeverDigsToABoxThatOneSideReachesWithoutDigging) {
    struct Case {
        float x;  ///< where the player stands: right of the box, or left of it, where bricks wall it in
        bool open;
    };
    for (const Case c : {Case{200, true}, Case{40, false}}) {
        ShutInBox level;
        for (const auto& [row, column] : {std::pair{9, 23}, {8, 23}, {8, 24}}) level.block(row, column, kBrick);
        level.computer(0, c.x, 160);
        level.arena->update_maps();
        level.arena->plan_dig(0, CpuLevel::Hard);
        const DigPlan& plan = level.arena->dig_plans[0];
        EXPECT_EQ(plan.active, !c.open) << "from x " << c.x;
        EXPECT_EQ(plan.dig_boxes.size(), c.open ? 0u : 1u) << "from x " << c.x;
        ASSERT_EQ(plan.open_sides.size(), c.open ? 1u : 0u) << "from x " << c.x;
        if (c.open) {
            EXPECT_EQ(plan.open_sides[0].side, 1);
        }
    }
}

TEST(DigSearch, CountsTheBlocksBesideTheBox) {
    ShutInBox level;
    level.block(9, 25, kBrick);  // on the right
    level.block(9, 26, kBrick);
    level.block(8, 24, kBrick);
    level.block(9, 23, kBrick);  // on the left
    level.arena->build_dig_map();
    const Arena::DigSearch& right = level.arena->dig_search(136, 152, 1);
    ASSERT_FALSE(right.goals.empty());
    const int start = level.arena->dig_node_at(40, 160);
    ASSERT_GE(start, 0);
    EXPECT_LT(right.dist[static_cast<std::size_t>(start)], 1e8f);
    std::vector<int> blocks;
    level.arena->dig_route(right, start, blocks, nullptr);
    const float right_frames = right.dist[static_cast<std::size_t>(start)];  // `right` dies at the next search
    // From the left the way goes through the left brick; round to the right it needs more.
    EXPECT_GE(blocks.size(), 2u);
    const Arena::DigSearch& left = level.arena->dig_search(136, 152, -1);
    std::vector<int> left_blocks;
    level.arena->dig_route(left, start, left_blocks, nullptr);
    EXPECT_EQ(left_blocks, std::vector<int>{block_id(18, 46)});
    EXPECT_LT(left.dist[static_cast<std::size_t>(start)], right_frames);
    // The same box and side again comes from the cache.
    EXPECT_EQ(&level.arena->dig_search(136.5f, 152, -1), &level.arena->dig_searches[1]);
}

TEST(DigMap, ListsTheBlocksOfAWalkOrADropFromTheFeetUp) {
    struct Case {
        const char* what;
        int from_row;               ///< the floor that the step leaves at column 29, for column 30 of row 20
        int low_brick, high_brick;  ///< block rows of two bricks stacked over block column 15, in the step's way
        float cost;
    };
    constexpr std::array kCases{Case{"a walk", 20, 9, 8, 120 + 16.0f / 3.0f},
                                Case{"a drop", 14, 6, 5, 120 + 40 + 2 * 6}};
    for (const Case& c : kCases) {
        Level level;
        level.floor(20, 20, 40);
        level.floor(c.from_row, 20, 29);
        level.block(c.low_brick, 15, kBrick);
        level.block(c.high_brick, 15, kBrick);
        level.arena->build_dig_map();
        const Arena& map = *level.arena;
        const int from = map.dig_node_at(cell_middle(29), row_top(c.from_row));
        const int to = map.dig_node_at(cell_middle(30), 160);
        ASSERT_GE(from, 0) << c.what;
        ASSERT_GE(to, 0) << c.what;
        const std::vector<Arena::DigEdge>& moves = map.dig_edges[static_cast<std::size_t>(from)];
        const auto move = std::ranges::find_if(moves, [&](const Arena::DigEdge& edge) { return edge.to == to; });
        ASSERT_NE(move, moves.end()) << c.what;
        EXPECT_FLOAT_EQ(move->cost, c.cost) << c.what;
        ASSERT_EQ(move->blocks, 2) << c.what;
        // The brick at the feet comes first, so that it is the first one punched.
        EXPECT_EQ(move->block[0], c.low_brick * 64 + 15) << c.what;
        EXPECT_EQ(move->block[1], c.high_brick * 64 + 15) << c.what;
    }
}

TEST(Targets, OnTheWhirlskiffAimsForAPlace110PixelsBesideTheTargetOnTheFieldsSide) {
    struct Case {
        const char* what;
        float me_x, target_x;
        float goal_x;
    };
    constexpr std::array kCases{
        Case{"on the player's own side", 100, -150, -40},
        Case{"the far side is past the left edge", -200, -100, 10},
        Case{"the far side is past the right edge", 450, 400, 290},
    };
    for (const Case& c : kCases) {
        Level level;
        level.floor(20, 0, 95);
        Player& me = level.computer(0, c.me_x, 120);
        me.ride = Ride::Whirlskiff;
        level.computer(1, c.target_x, 160);
        u8 pad = 0;
        level.arena->cpu_think(0, pad);
        EXPECT_EQ(me.target, 1) << c.what;
        EXPECT_FLOAT_EQ(me.goal_x, c.goal_x) << c.what;
        EXPECT_FLOAT_EQ(me.goal_y, 168) << c.what;
    }
}

/// P1 between two people on one floor, P2 50 pixels to its right and P3 50 to its left.
struct Crowd : Level {
    Crowd() {
        floor(20, 20, 75);
        computer(0, 100, 160);
        for (const auto& [p, x] : {std::pair{1, 150.0f}, std::pair{2, 50.0f}}) {
            Player& other = player(p);
            other.kind = PlayerKind::Human;
            other.x = x;
            other.y = 160;
            other.on_ground = true;
        }
    }
};

TEST(Targets, EqualScoresGoToTheLowerIndexAndTeammatesAreSpared) {
    constexpr std::array kCases{std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 1}};
    for (const auto& [teams, expected] : kCases) {
        Crowd level;
        level.arena->teams = teams;
        u8 pad = 0;
        level.arena->cpu_think(0, pad);
        EXPECT_EQ(level.player(0).target, expected) << "teams " << teams;
    }
}

TEST(Targets, OneThatIsNeverCloserIsGivenUpOnThe121stFrame) {
    Crowd level;
    level.player(2).kind = PlayerKind::None;
    level.player(1).x = 300;  // and it never comes nearer, nor does P1 move
    int calls = 0;
    do {
        u8 pad = 0;
        level.arena->cpu_think(0, pad);
        ++calls;
        ++level.arena->frame;
    } while (level.player(0).target == 1 && calls < 200);
    // The first frame sets the closest distance; 121 more without getting 6 pixels closer.
    EXPECT_EQ(calls, 122);
    EXPECT_EQ(level.player(0).give_up_target, 1);
    EXPECT_EQ(level.player(0).give_up_timer, 300);
}

struct Goal {
    GoalKind kind;
    float x, y;
};

/// The goal stages alone for P0, neither greedy nor cunning: after chasing P1 at `distance` when one is given, else
/// with no target.
Goal run_goal_stages(Level& level, std::optional<float> distance) {
    Arena& arena = *level.arena;
    Player& me = level.player(0);
    u8 pad = 0;
    Think think{arena, 0, me, pad, arena.dig_plans[0]};
    think.gx = 128;
    think.gy = me.y;
    if (distance) {
        const Player& target = level.player(1);
        me.target = think.opponent = 1;
        think.kind = GoalKind::Player;
        think.cost = *distance;
        think.gx = target.x;
        think.gy = target.y;
    }
    run_goals(think);
    return {think.kind, think.gx, think.gy};
}

TEST(Goals, AnItemReplacesTheGoalOnlyWhenItWeighsLessThanFourFifthsOfIt) {
    // The target is 50 away. A rice ball or a 1-up weighs 0.35 of its distance with fewer than 3 lives, else all of
    // it, and must weigh less than 0.8 of the goal that it replaces.
    struct Case {
        const char* what;
        int lives;
        std::vector<std::pair<ItemKind, float>> items;  ///< kind and x, on the player's floor
        GoalKind kind;
        float x;
    };
    const std::vector<Case> cases{
        {"a rice ball 100 away weighs 35 with 2 lives", 2, {{ItemKind::RiceBall, 100}}, GoalKind::Item, 100},
        {"and 100 with 3", 3, {{ItemKind::RiceBall, 100}}, GoalKind::Player, 50},
        {"a 1-up after it at 79 weighs 27.65",
         2,
         {{ItemKind::RiceBall, 100}, {ItemKind::OneUp, 79}},
         GoalKind::Item,
         79},
        {"one at 81 weighs 28.35", 2, {{ItemKind::RiceBall, 100}, {ItemKind::OneUp, 81}}, GoalKind::Item, 100},
    };
    for (const Case& c : cases) {
        Level level;
        level.floor(20, 20, 60);
        level.computer(0, 0, 160).lives = c.lives;
        level.computer(1, 50, 160);
        for (const auto& [kind, x] : c.items) {
            level.arena->items.push_back({kind, x, 160});
            level.arena->items.back().landed = true;
        }
        const Goal goal = run_goal_stages(level, 50.0f);
        EXPECT_EQ(goal.kind, c.kind) << c.what;
        EXPECT_FLOAT_EQ(goal.x, c.x) << c.what;
    }
}

TEST(Goals, ABoxIsApproachedFromBesideItOrFromBehindABreakableBlock) {
    // The box's middle is at x 72. Its stand points lie 18 pixels to either side, or 34 past a breakable block, on a
    // floor no more than 44 pixels below the box; the player, at x -40, takes the nearer.
    struct Case {
        const char* what;
        int box_row;  ///< of 16-pixel blocks
        u16 left_block;
        GoalKind kind;
        float x;
        int side;
    };
    constexpr std::array kCases{
        Case{"on its left", 9, 0, GoalKind::Box, 54, -1},
        Case{"behind a brick on its left", 9, kBrick, GoalKind::Box, 38, -1},
        Case{"on its right, past a rock", 9, kRock, GoalKind::Box, 90, 1},
        Case{"40 pixels above the floor", 7, 0, GoalKind::Box, 54, -1},
        Case{"56 above it, from neither side", 6, 0, GoalKind::Middle, 128, 0},
    };
    for (const Case& c : kCases) {
        Level level;
        level.floor(20, 20, 60);
        level.computer(0, -40, 160);
        if (c.left_block != 0) level.block(c.box_row, 19, c.left_block);
        level.arena->boxes.push_back({72, static_cast<float>(c.box_row * 16 + 8), BoxKind::Question});
        const Goal goal = run_goal_stages(level, std::nullopt);
        EXPECT_EQ(goal.kind, c.kind) << c.what;
        EXPECT_FLOAT_EQ(goal.x, c.x) << c.what;
        if (c.kind == GoalKind::Box) {
            EXPECT_FLOAT_EQ(goal.y, 160) << c.what;
            EXPECT_EQ(level.player(0).dig_side, c.side) << c.what;
        }
    }
}

/// Floors at three heights with a pit between, breakable blocks and a box; four computer players of every kind.
struct Melee : Level {
    explicit Melee(u32 rng) {
        floor(22, 24, 44);
        floor(22, 52, 72);
        floor(17, 30, 38);
        floor(17, 58, 66);
        floor(12, 42, 54);
        for (const int column : {40, 56}) {
            block(10, column / 2, kBrick);
        }
        arena->boxes.push_back({88, 168, BoxKind::Question});
        arena->spots = {{-40, 176}, {40, 136}, {200, 176}, {136, 96}};
        arena->rng = rng;
        arena->seed = rng;
        for (int p = 0; p < kPlayers; ++p) {
            const Arena::Spot& spot = arena->spots[static_cast<std::size_t>(p)];
            computer(p, spot.x, spot.y);
            arena->personas[static_cast<std::size_t>(p)] = static_cast<Arena::Persona>(p);
        }
    }
};

TEST(ComputerPlayers, ReplayTheSameFromTheSameDraws) {
    for (const CpuLevel cpu_level : {CpuLevel::Easy, CpuLevel::Hard}) {
        std::array<std::vector<float>, 2> paths;
        for (std::vector<float>& path : paths) {
            Melee level(12345);
            level.arena->cpu_level = cpu_level;
            for (int frame = 0; frame < 1500; ++frame) {
                level.step();
                for (const Player& player : level.arena->players) {
                    ASSERT_TRUE(std::isfinite(player.x) && std::isfinite(player.y));
                    path.push_back(player.x);
                    path.push_back(player.y);
                }
            }
            path.push_back(static_cast<float>(level.arena->rng));
        }
        EXPECT_EQ(paths[0], paths[1]) << "level " << static_cast<int>(cpu_level);
    }
}

/// P1 with the bracelet faces P2 on the same floor.
struct Duel : Level {
    explicit Duel(bool wall) {
        floor(20, 20, 75);
        if (wall) floor(17, 44, 44);  // at the shot's height, between them
        arena->cpu_level = CpuLevel::Hard;
        Player& me = computer(0, 60, 160);
        me.bracelet = 600;
        Player& other = player(1);
        other.kind = PlayerKind::Human;
        other.x = 160;
        other.y = 160;
        other.on_ground = true;
    }
};

TEST(Shooting, AHardPlayerFiresWithinThreeFrames) {
    std::array<int, 4> delays{};
    for (u32 seed = 1; seed <= 64; ++seed) {
        Duel duel(false);
        duel.arena->rng = seed * 2654435761u;
        int fired = -1;
        for (int frame = 0; frame < 10 && fired < 0; ++frame) {
            u8 pad = 0;
            duel.arena->cpu_shoot(0, pad);
            if (pad & pad::kPunch) fired = frame;
            duel.player(0).prev_pad = pad;
            ++duel.arena->frame;
        }
        ASSERT_GE(fired, 0) << "seed " << seed;
        ASSERT_LE(fired, 3) << "seed " << seed;
        ++delays[static_cast<std::size_t>(fired)];
    }
    for (const int count : delays) EXPECT_GT(count, 0);
}

TEST(Shooting, NeverFiresThroughAWall) {
    Duel duel(true);
    for (int frame = 0; frame < 200; ++frame) {
        u8 pad = 0;
        duel.arena->cpu_shoot(0, pad);
        ASSERT_EQ(pad & pad::kPunch, 0) << "frame " << frame;
        ++duel.arena->frame;
    }
}

TEST(Shooting, TurnsToAnOpponentBehind) {
    for (const CpuLevel cpu_level : {CpuLevel::Normal, CpuLevel::Hard}) {
        Duel duel(false);
        duel.arena->cpu_level = cpu_level;
        duel.player(1).x = -40;  // behind P1, which faces right
        u8 pad = pad::kRight;
        duel.arena->cpu_shoot(0, pad);
        EXPECT_EQ(pad, pad::kLeft) << "level " << static_cast<int>(cpu_level);
    }
    // An easy one turns on about one frame in four.
    int turns = 0;
    for (u32 seed = 1; seed <= 400; ++seed) {
        Duel duel(false);
        duel.arena->cpu_level = CpuLevel::Easy;
        duel.arena->rng = seed * 2654435761u;
        duel.player(1).x = -20;  // and near enough for it
        u8 pad = 0;
        duel.arena->cpu_shoot(0, pad);
        turns += pad == pad::kLeft;
    }
    EXPECT_GT(turns, 60);
    EXPECT_LT(turns, 140);
}

TEST(Shooting, LetsGoOfFireForAFrameBeforeFiring) {
    Duel duel(false);
    duel.player(0).prev_pad = pad::kPunch;
    duel.player(0).fire_at = 0;
    duel.player(0).shot_target = 1;
    u8 pad = pad::kPunch;
    duel.arena->cpu_shoot(0, pad);
    EXPECT_EQ(pad & pad::kPunch, 0);
    duel.player(0).prev_pad = pad;
    duel.arena->cpu_shoot(0, pad);
    EXPECT_NE(pad & pad::kPunch, 0);
}

TEST(Shooting, AimsOnlyAtAnOpponentInPlayWhoseBodyTheShotMeets) {
    struct Case {
        const char* what;
        void (*set)(Duel&);
        bool fires;
    };
    const std::array kCases{
        Case{"standing", [](Duel&) {}, true},
        Case{"crouching below the shot", [](Duel& duel) { duel.player(1).crouch = true; }, false},
        Case{"crouching on a step, its head at the shot",
             [](Duel& duel) {
                 duel.floor(18, 50, 54);
                 duel.player(1).y = 144;
                 duel.player(1).crouch = true;
             },
             true},
        Case{"on the shooter's team", [](Duel& duel) { duel.arena->teams = 1; }, false},
        Case{"shielded", [](Duel& duel) { duel.player(1).shield = 100; }, false},
        Case{"powdered", [](Duel& duel) { duel.player(1).powder = 100; }, false},
        Case{"invincible", [](Duel& duel) { duel.player(1).safe = 100; }, false},
        Case{"launched", [](Duel& duel) { duel.player(1).launch_frames = 10; }, false},
        Case{"out", [](Duel& duel) { duel.player(1).out = 1; }, false},
    };
    for (const Case& c : kCases) {
        Duel duel(false);
        c.set(duel);
        bool fired = false;
        for (int frame = 0; frame < 20 && !fired; ++frame) {
            u8 pad = 0;
            duel.arena->cpu_shoot(0, pad);
            fired = pad & pad::kPunch;
            duel.player(0).prev_pad = pad;
            ++duel.arena->frame;
        }
        EXPECT_EQ(fired, c.fires) << c.what;
    }
}

TEST(Shooting, AnEasyPlayerWaitsAndSpacesItsShotsAndOnlyAtCloseRange) {
    for (u32 seed = 1; seed <= 16; ++seed) {
        Duel duel(false);
        duel.arena->cpu_level = CpuLevel::Easy;
        duel.arena->rng = seed * 2654435761u;
        std::vector<int> shots;
        for (int frame = 0; frame < 400; ++frame) {
            u8 pad = 0;
            duel.arena->cpu_shoot(0, pad);
            if (pad & pad::kPunch) shots.push_back(frame);
            duel.player(0).prev_pad = pad;
            ++duel.arena->frame;
        }
        ASSERT_GE(shots.size(), 2u) << "seed " << seed;
        EXPECT_GE(shots[0], 30) << "seed " << seed;
        EXPECT_LE(shots[0], 64) << "seed " << seed;
        for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 120 + 30) << "seed " << seed;
    }
    Duel far(false);
    far.arena->cpu_level = CpuLevel::Easy;
    far.player(1).x = 170;  // 110 pixels away
    for (int frame = 0; frame < 200; ++frame) {
        u8 pad = 0;
        far.arena->cpu_shoot(0, pad);
        ASSERT_EQ(pad & pad::kPunch, 0) << "frame " << frame;
        far.player(0).prev_pad = pad;
        ++far.arena->frame;
    }
}

}  // namespace
}  // namespace game
