#include <gtest/gtest.h>

#include "arena/field_edits.h"
#include "fixtures.h"

namespace {

using namespace arena;

TEST(ArenaGrid, PointsBelongToTheCellsThatHoldThem) {
    Field field;
    field.solid.set(0, 0);
    field.solid.set(23, 95);
    field.solid.set(5, 32);
    struct Case {
        float x, y;
        bool solid;
    };
    const Case cases[]{
        {-256, 0, true},                            // the first cell
        {-256.01f, 0, false},                       // column -1
        {511.9f, 191.9f, true}, {512, 191, false},  // column 96
        {-250, 192, false},                         // row 24
        {-250, -0.01f, false},  {0, 40, true},      // x = 0 is column 32
        {-0.01f, 40, false},    {7.99f, 47.99f, true},
    };
    for (const Case& c : cases) EXPECT_EQ(field.solid_at(c.x, c.y), c.solid) << c.x << "," << c.y;
}

TEST(ArenaGrid, CrushersHurtOnlyWhileTheyMove) {
    Field field;
    field.crushers.push_back({.col = 20, .pos = 3, .state = Crusher::State::Waiting});
    const float left = block_left(20);  // 64
    EXPECT_FALSE(field.crusher_at(left + 8, 56));
    field.crushers[0].state = Crusher::State::Falling;
    EXPECT_TRUE(field.crusher_at(left + 8, 56));
    EXPECT_FALSE(field.crusher_at(left - 2, 56));  // strictly inside
    EXPECT_TRUE(field.crusher_at(left - 1.9f, 56));
    EXPECT_FALSE(field.crusher_at(left + 8, 48));
    EXPECT_FALSE(field.crusher_at(left + 8, 64));
}

TEST(ArenaNameTable, CellsOffTheScreenAreNeitherReadNorWritten) {
    tss::Vdp vdp;
    test::plain_vdp(vdp);
    vdp.regs[8] = 8;  // the picture moves 8 pixels right
    show_word(vdp, {0, 32}, 0x1234);
    EXPECT_EQ(name_word(vdp, {0, 31}), 0x1234);  // (0 - 8) / 8 rounds down to -1, which wraps
    for (const Cell off : {Cell{0, 31}, Cell{0, 64}, Cell{24, 40}}) {
        EXPECT_FALSE(name_cell(vdp, off));
        EXPECT_EQ(shown_word(vdp, off), 0);
    }
}

/// A screen of backdrop, one row of the band of the shower with a box in its middle column.
struct ShowerFixture {
    Field field;
    tss::Vdp vdp;
    static constexpr int kRow = 10;
    static constexpr u16 kBox = 0x0155;

    ShowerFixture() {
        test::plain_vdp(vdp);
        field.backdrop = {0x0010, 0x0011, 0x0012, 0x0013};
        field.shower.col0 = 40;
        field.shower.col1 = 42;
        for (int column = 40; column <= 42; ++column)
            show_word(vdp, {kRow, column}, backdrop_word(field, {kRow, column}));
        show_word(vdp, {kRow, 41}, kBox);
    }
};

TEST(ArenaShower, CoversBackdropAndLeavesWhatTheLevelDrewThere) {
    ShowerFixture f;
    cover_shower_row(f.field, f.vdp, f.kRow, kShowerTile);
    EXPECT_EQ(shown_word(f.vdp, {f.kRow, 40}), kShowerTile | kShowerFlags);
    EXPECT_EQ(f.field.shower.words[f.kRow][40], 0x0010);
    EXPECT_EQ(shown_word(f.vdp, {f.kRow, 41}), f.kBox);
    EXPECT_FALSE(f.field.shower.covered.get(f.kRow, 41));
    EXPECT_TRUE(f.field.shower.covered.get(f.kRow, 42));

    // Covering again rewrites the cell and keeps the first word.
    show_word(f.vdp, {f.kRow, 40}, 0x0099);
    cover_shower_row(f.field, f.vdp, f.kRow, kShowerTile);
    EXPECT_EQ(shown_word(f.vdp, {f.kRow, 40}), kShowerTile | kShowerFlags);
    EXPECT_EQ(f.field.shower.words[f.kRow][40], 0x0010);
}

/// A trapdoor one block wide over two rows of floor, at block column 20 and block row 10.
struct TrapFixture {
    std::unique_ptr<Arena> arena = test::empty_arena();
    tss::Vdp vdp;

    explicit TrapFixture(int block_column = 20) {
        test::plain_vdp(vdp);
        Field& field = arena->field;
        field.backdrop = {1, 2, 3, 4};
        Trapdoor& trap = field.trap;
        trap.col = block_column;
        trap.width = 1;
        trap.row = 10;
        for (int row = 20; row < kRows; ++row)
            for (int column = 2 * block_column; column < 2 * block_column + 2; ++column) {
                field.solid.set(row, column);
                show_word(vdp, {row, column}, 0x8100);
                trap.cells.push_back({0x8100, true});
            }
    }

    void frames(int count) {
        for (int frame = 0; frame < count; ++frame) apply_block_edits(*arena, vdp);
    }
};

TEST(ArenaTrapdoor, OpensAColumnEveryThirdFrameStaysOpenAndShutsAgain) {
    TrapFixture f;
    Trapdoor& trap = f.arena->field.trap;
    f.frames(1);  // shut: nothing moves
    EXPECT_EQ(trap.state, Trapdoor::State::Shut);
    trap.state = Trapdoor::State::Opening;
    f.frames(2);
    EXPECT_TRUE(f.arena->field.solid.get(20, 40));
    f.frames(1);
    EXPECT_FALSE(f.arena->field.solid.get(20, 40));
    EXPECT_EQ(shown_word(f.vdp, {21, 40}), 3);  // the backdrop's bottom left
    EXPECT_TRUE(f.arena->field.solid.get(20, 41));
    f.frames(3);
    EXPECT_EQ(trap.state, Trapdoor::State::Open);
    f.frames(kTrapOpenFrames - 1);
    EXPECT_EQ(trap.state, Trapdoor::State::Open);
    f.frames(1);
    EXPECT_EQ(trap.state, Trapdoor::State::Shutting);

    // A player in the next column holds it open.
    Player& player = f.arena->players[0];
    player.kind = PlayerKind::Human;
    player.x = column_left(40) + 2;
    player.y = 170;
    f.frames(30);
    EXPECT_FALSE(f.arena->field.solid.get(20, 40));
    player.x = 300;
    f.frames(6);
    EXPECT_EQ(trap.state, Trapdoor::State::Shut);
    EXPECT_TRUE(f.arena->field.solid.get(23, 41));
    EXPECT_EQ(shown_word(f.vdp, {23, 41}), 0x8100);
}

TEST(ArenaTrapdoor, ShuttingOverTheShowerLeavesNoHiddenFloor) {
    TrapFixture f;
    Field& field = f.arena->field;
    field.shower.covered.set(22, 40);
    field.trap.state = Trapdoor::State::Shutting;
    f.frames(6);
    EXPECT_FALSE(field.shower.covered.get(22, 40));
    EXPECT_TRUE(field.solid.get(22, 40));
}

TEST(ArenaTrapdoor, BeyondTheGridItStillShowsButChangesNoCell) {
    TrapFixture f(50);  // grid columns 100 and 101, x 544: off the screen too
    f.arena->field.trap.state = Trapdoor::State::Opening;
    f.frames(6);
    EXPECT_EQ(f.arena->field.trap.state, Trapdoor::State::Open);
    EXPECT_EQ(f.arena->field.solid, Grid{});
}

}  // namespace
