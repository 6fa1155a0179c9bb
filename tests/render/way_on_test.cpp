// How a ghost of a dropped object goes on from its trail.
#include <gtest/gtest.h>

#include <functional>

#include "render/entities/pass.h"
#include "render/frame.h"
#include "render/level_map.h"
#include "render/track/tracker.h"

namespace {

using namespace render;

constexpr u16 kWalker = 0x1111, kStride = 0x2222, kFlier = 0x3333;

/// A level with one solid cell, under which nothing else is known, and a pass over it.
struct Fixture {
    Fixture() {
        tracker.map = make_level_map(32, 32);
        // Cells measure eight pixels: column 13 covers x 104 to 111 and row 15 starts at y 120,
        // just under a walker whose trail ends at 100.75, 102.01.
        tracker.map->at(13, 15) = 0x8000;
        tracker.following = true;
    }

    /// A trail of `count` pictures along `place`, showing the layouts of `layout`.
    SlotTrack track(int count, const std::function<Point(int)>& place, const std::function<u16(int)>& layout) const {
        SlotTrack track;
        for (int picture = 0; picture < count; ++picture) track.record(place(picture), layout(picture));
        return track;
    }

    EntityState state;
    std::unique_ptr<tss::Machine> machine = std::make_unique<tss::Machine>();
    WideTracker tracker;
    std::unique_ptr<Frame> out = std::make_unique<Frame>();
    std::vector<WingRecord> records;
    // This must stay the last member: its initialiser dereferences `machine` and `out`, and
    // members are set up in declaration order. It refers to `state`, so ghosts added there later
    // are seen.
    EntityPass pass{state, *machine, tracker, *out, records, 472};
};

/// One 8 by 16 piece.
Ghost ghost_of(u8 type, Point place = {}) {
    Ghost ghost{.type = type, .place = place};
    ghost.pieces.push_back({.tall = true});
    return ghost;
}

/// The steps that the function takes in the pictures after the trail's last one.
std::vector<Point> next_steps(const std::function<Point(int)>& place, int count, int steps) {
    std::vector<Point> moves;
    // The first step leads from picture `count - 1`, the last one recorded, to picture `count`,
    // just beyond the trail.
    for (int picture = count; picture < count + steps; ++picture) moves.push_back(place(picture) - place(picture - 1));
    return moves;
}

void expect_near(const std::vector<Point>& moves, const std::vector<Point>& expected) {
    ASSERT_EQ(moves.size(), expected.size());
    for (std::size_t step = 0; step < moves.size(); ++step) {
        EXPECT_NEAR(moves[step].x, expected[step].x, 1e-4) << step;
        EXPECT_NEAR(moves[step].y, expected[step].y, 1e-4) << step;
    }
}

TEST(WayOn, AStraightWalkGoesOnAtItsSpeedWithItsAnimationAndItsFooting) {
    const Fixture fixture;
    const auto walk = [](int picture) { return Point{100 - 0.75f * static_cast<float>(picture - 40), 102.01f}; };
    // Two layouts of six pictures each; the first run is cut short by the start of the trail.
    const auto stride = [](int picture) { return (picture + 2) / 6 % 2 ? kStride : kWalker; };
    Ghost ghost = ghost_of(0x54, walk(39));
    ASSERT_TRUE(find_way_on(fixture.pass, fixture.track(40, walk, stride), ghost));
    expect_near(ghost.way_on.moves, {{-0.75f, 0}});
    // Pictures 34 to 39 show kWalker, as (34 + 2) / 6 is 6, an even number; pictures 28 to 33 give
    // 5 and show kStride.
    EXPECT_EQ(ghost.way_on.layouts, (std::vector<u16>{kStride, kWalker})) << "the current one last";
    EXPECT_EQ(ghost.way_on.layout_index, 1);
    EXPECT_EQ(ghost.way_on.layout_frames, 6);
    EXPECT_EQ(ghost.way_on.frame_count, 6) << "pictures 34 to 39";
    // The piece's top at 102.01 plus its 16 pixels puts the feet at 118.01; the cell begins at
    // 120, and the gap of 1.99 counts as 2.
    EXPECT_EQ(ghost.way_on.ground, 2) << "the solid cell is two pixels below its feet";

    // The trail stays the same, so the type alone makes the difference in footing.
    ghost.type = 0x30;
    ASSERT_TRUE(find_way_on(fixture.pass, fixture.track(40, walk, stride), ghost));
    EXPECT_EQ(ghost.way_on.ground, -1) << "a flier has no footing";
}

TEST(WayOn, AHopGoesOnAsTheMeanOfItsCycle) {
    const Fixture fixture;
    // Four pictures make one hop. The steps after picture 59 are +4, -4, -2 and +2, which add up
    // to 0, so repeating them drifts neither up nor down.
    constexpr float kHop[]{0, -4, -6, -4};
    const auto cycle = [&](int picture) {
        return Point{50 + 1.25f * static_cast<float>(picture), 80 + kHop[picture % 4]};
    };
    // Half a pixel now and then wobbles the steps, so their means only lie near the cycle's own.
    const auto hop = [&](int picture) { return cycle(picture) + Point{0, picture % 9 == 0 ? 0.5f : 0}; };
    Ghost ghost = ghost_of(0x30, hop(59));
    ASSERT_TRUE(find_way_on(fixture.pass, fixture.track(60, hop, [](int) { return kFlier; }), ghost));
    const std::vector<Point> exact = next_steps(cycle, 60, 4);
    ASSERT_EQ(ghost.way_on.moves.size(), 4u);
    for (int step = 0; step < 4; ++step) {
        EXPECT_NEAR(ghost.way_on.moves[step].x, exact[step].x, 1e-4) << step;
        // A wobbled picture puts the steps into and out of it off by 0.5; averaging over cycles
        // brings that within 0.3. x never wobbles and keeps the tight bound.
        EXPECT_NEAR(ghost.way_on.moves[step].y, exact[step].y, 0.3) << step;
    }
    EXPECT_EQ(ghost.way_on.layouts, (std::vector<u16>{kFlier}));
    EXPECT_EQ(ghost.way_on.layout_frames, 1 << 30) << "one layout never changes";
}

TEST(WayOn, AShortOrUnsteadyTrailHasNoWayOn) {
    const Fixture fixture;
    const auto walk = [](int picture) { return Point{static_cast<float>(picture), 60}; };
    // Each step is 0.1 longer than the one before, 7.75 and then 7.85 at the end, so no cycle of
    // steps repeats, however long the trail.
    const auto fall = [](int picture) { return Point{60, 0.05f * static_cast<float>(picture * picture)}; };
    Ghost ghost = ghost_of(0x54);
    // Nine pictures are too few and ten are enough, even for a perfectly steady walk.
    EXPECT_FALSE(find_way_on(fixture.pass, fixture.track(9, walk, [](int) { return kWalker; }), ghost));
    EXPECT_TRUE(find_way_on(fixture.pass, fixture.track(10, walk, [](int) { return kWalker; }), ghost));
    EXPECT_FALSE(find_way_on(fixture.pass, fixture.track(80, fall, [](int) { return kWalker; }), ghost));
}

}  // namespace

TEST(Ghosts, DrawTheirPiecesWithAllThatThePiecesCarry) {
    Fixture fixture;
    Ghost ghost{.type = 0x54, .object_id = 9, .place = {-100.5f, 60}, .going = 3};
    ghost.pieces.push_back({.x = 8,
                            .y = -16,
                            .cell = 0x42,
                            .tall = true,
                            .order = 7,
                            .from_x = 1.5f,
                            .from_y = -2,
                            .alpha = 0.25f,
                            .extra = false,
                            .raw = true,
                            .second_shift = true,
                            .object_id = 31});
    // This piece names only its cell, so the checks on `plain` show that nothing carries over from
    // the piece before it.
    ghost.pieces.push_back({.cell = 0x44});
    fixture.state.ghosts.push_back(ghost);
    update_ghosts(fixture.pass);

    ASSERT_EQ(fixture.out->sprites.size(), 2u);
    const Sprite& carried = fixture.out->sprites[0];
    // The ghost's -100.5 goes down to -101; cutting off the fraction would give -100.
    EXPECT_EQ(carried.x, -101 + 8);
    EXPECT_EQ(carried.y, 60 - 16);
    EXPECT_EQ(carried.cell, 0x42);
    EXPECT_TRUE(carried.tall);
    EXPECT_FLOAT_EQ(carried.from_x, 1.5f);
    EXPECT_FLOAT_EQ(carried.from_y, -2);
    EXPECT_TRUE(carried.raw);
    EXPECT_TRUE(carried.second_shift);
    EXPECT_EQ(carried.object_id, 31u) << "the piece's object, not the ghost's";
    // What the layer gives every sprite it adds.
    EXPECT_EQ(carried.order, 64);
    // `going` is counted from 3 to 4 before drawing, so 4 of 12 parts have faded. The piece's own
    // alpha of 0.25, order of 7 and false `extra` are not used.
    EXPECT_FLOAT_EQ(carried.alpha, 1 - 4 / 12.0f);
    EXPECT_FLOAT_EQ(carried.alpha_x, carried.x);
    EXPECT_TRUE(carried.extra);

    const Sprite& plain = fixture.out->sprites[1];
    EXPECT_EQ(plain.order, 65);
    EXPECT_EQ(plain.object_id, 0u) << "a piece from a layout belongs to no known object";
    EXPECT_FALSE(plain.raw);
    EXPECT_FALSE(plain.second_shift);
    EXPECT_FLOAT_EQ(plain.from_x, 0);
}
