// The computer players' last-moment rules: enemies, the ghost, walls and jumps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "arena/arena.h"
#include "arena/cpu/think.h"

namespace game {
namespace {

using Enemy = Arena::Enemy;
using Player = Arena::Player;

/// One computer player standing at x 100 on a floor at y 160 that runs from x -96 to 343.
struct Floor {
    std::unique_ptr<Arena> arena = std::make_unique<Arena>();

    Floor() {
        solid(20, 20, 75);
        Player& me = player();
        me.kind = PlayerKind::Computer;
        me.x = 100;
        me.y = 160;
        me.on_ground = true;
        me.facing = 1;
    }
    Player& player() { return arena->players[0]; }
    // Both end columns are included.
    void solid(int row, int first, int last) {
        for (int column = first; column <= last; ++column) arena->solid.set(row, column);
    }
    /// The reflexes on `pad`, with no goal of their own to chase.
    u8 reflexes(u8 pad) {
        Player& me = player();
        // Think refers to the local pad, so what run_reflexes changes there is what gets returned.
        Think think{*arena, 0, me, pad, arena->dig_plans[0]};
        think.gx = me.x;
        think.gy = me.y;
        run_reflexes(think);
        return pad;
    }
};

TEST(Reflexes, JumpsAnEnemyComingAlongTheFloorFromTheRightDistance) {
    struct Case {
        Enemy::Kind kind;
        float dx;
        bool jumps;
    };
    // The pairs sit on either side of each limit: a spiky enemy is jumped at 39 but not at 40, a
    // walker at 29 but not at 30. The flyer at 29 shows that the kind matters as well as the
    // distance.
    constexpr std::array kCases{Case{Enemy::Kind::Spiky, 39, true},   Case{Enemy::Kind::Spiky, 40, false},
                                Case{Enemy::Kind::Walker, 39, false}, Case{Enemy::Kind::Walker, 29, true},
                                Case{Enemy::Kind::Walker, 30, false}, Case{Enemy::Kind::Flyer, 29, false}};
    for (const Case& c : kCases) {
        Floor level;
        level.arena->enemies = {{.kind = c.kind, .x = 100 + c.dx, .y = 160, .vx = -0.5f}};
        EXPECT_EQ(level.reflexes(pad::kRight), c.jumps ? pad::kRight | pad::kJump : pad::kRight)
            << "kind " << static_cast<int>(c.kind) << " at " << c.dx;
    }
}

TEST(Reflexes, TurnsToAWalkerAtBodyHeightThenPunchesOnAFreshPress) {
    Floor level;
    // The walker is 20 pixels behind the player, which faces right, and is coming closer.
    level.arena->enemies = {{.kind = Enemy::Kind::Walker, .x = 80, .y = 160, .vx = 0.5f}};
    Player& me = level.player();
    // Only the direction is swapped; the jump bit survives. The punch has to wait until the player
    // faces left.
    EXPECT_EQ(level.reflexes(pad::kRight | pad::kJump), pad::kLeft | pad::kJump);
    me.facing = 0;
    EXPECT_EQ(level.reflexes(pad::kRight), pad::kPunch);
    // A button still held from the last frame makes no fresh press, so the pad is emptied for a
    // frame. A punch under way, below, empties it too.
    me.prev_pad = pad::kPunch;
    EXPECT_EQ(level.reflexes(pad::kRight), 0);
    me.prev_pad = 0;
    me.punch = 5;
    EXPECT_EQ(level.reflexes(pad::kRight), 0);
}

TEST(Reflexes, StepsAwayFromTheGhostOrJumpsAtItWhenAWallIsInTheWay) {
    struct Case {
        bool wall;  ///< 8 pixels to the left, the way away from the ghost
        float ghost_dx;
        u8 pad;
    };
    // With the ghost 30 pixels to the right, left is the way out. A wall there turns the player
    // towards the ghost, with a jump at 30 but none yet at 45. At 57 the pad is left alone.
    constexpr std::array kCases{Case{false, 30, pad::kLeft}, Case{true, 30, pad::kRight | pad::kJump},
                                Case{true, 45, pad::kRight}, Case{false, 57, 0}};
    for (const Case& c : kCases) {
        Floor level;
        if (c.wall) level.solid(19, 43, 43);  // x 88 to 95, at the body's height
        level.arena->items = {{.kind = Arena::ItemKind::Ghost, .x = 100 + c.ghost_dx, .y = 148, .timer = 600}};
        EXPECT_EQ(level.reflexes(0), c.pad) << (c.wall ? "a wall, the ghost at " : "the ghost at ") << c.ghost_dx;
    }
}

TEST(Reflexes, PressingIntoAWallJumpsEveryTwentyFramesThenWandersBack) {
    struct Case {
        const char* what;
        int top_row;  ///< of the obstacle at x 104 to 111, down to row 19 or only that row
        bool crawls;
    };
    // Both obstacles start at row 17. The wall fills rows 17 to 19 down to the floor, while the
    // ceiling leaves rows 18 and 19 open, 16 pixels to crawl through.
    constexpr std::array kCases{Case{"a wall", 17, false}, Case{"a low ceiling", 17, true}};
    for (const Case& c : kCases) {
        Floor level;
        level.solid(c.top_row, 45, 45);
        if (!c.crawls)
            for (int row = c.top_row + 1; row < 20; ++row) level.solid(row, 45, 45);
        std::vector<int> jumps, crawls;
        // Nothing moves the player between calls, so each frame counts as pressing in vain. Frame
        // 61 starts the 45 frames of wandering, towards x 100 - 48 = 52, and clears the count.
        for (int frame = 1; frame <= 61; ++frame) {
            const u8 pad = level.reflexes(pad::kRight);
            // The local pad does not get in the way of pad::kJump, because a name before :: is
            // looked up only among namespaces, types and templates.
            if (pad & pad::kJump) jumps.push_back(frame);
            if (pad & pad::kDown) crawls.push_back(frame);
            EXPECT_EQ(level.player().wander_timer, frame == 61 ? 45 : 0) << c.what << ", frame " << frame;
        }
        const std::vector<int> every_twenty{13, 33, 53};
        EXPECT_EQ(jumps, c.crawls ? std::vector<int>() : every_twenty) << c.what;
        // Holding down from frame 13 to frame 61 makes 61 - 13 + 1 = 49 frames.
        EXPECT_EQ(crawls.size(), c.crawls ? 49u : 0u) << c.what;
        EXPECT_FLOAT_EQ(level.player().wander_x, 52) << c.what;
        EXPECT_EQ(level.player().stuck_frames, 0) << c.what;
    }
}

TEST(Reflexes, AJumpTowardsAPitIsCalledOffUnlessItCrossesOrClimbs) {
    struct Case {
        const char* what;
        bool gap_jump, climb;
        bool kept;
    };
    constexpr std::array kCases{Case{"into the pit", false, false, false}, Case{"a gap jump", true, false, true},
                                Case{"a climb onto the ledge", false, true, true}};
    for (const Case& c : kCases) {
        Floor level;
        // Clears the long floor that the constructor laid, which would otherwise cover the pit.
        level.arena->solid = {};
        level.solid(20, 20, 45);  // the floor ends at x 111, 11 pixels ahead
        level.solid(15, 46, 50);  // a ledge at y 120, 20 to 60 pixels ahead
        Player& me = level.player();
        u8 pad = pad::kRight | pad::kJump;
        // Built by hand because reflexes() sets neither the two flags nor a goal away from the
        // player.
        Think think{*level.arena, 0, me, pad, level.arena->dig_plans[0]};
        // The goal lies on the ledge in all three cases, so the flags alone decide whether the
        // jump is kept.
        think.gx = 120;
        think.gy = 120;
        think.gap_jump = c.gap_jump;
        think.climb = c.climb;
        run_reflexes(think);
        // Calling off takes away the jump bit only; the player still presses right.
        EXPECT_EQ(pad, c.kept ? pad::kRight | pad::kJump : pad::kRight) << c.what;
    }
}

}  // namespace
}  // namespace game
