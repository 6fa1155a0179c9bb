/*
 * Checks the arena's grid of 8-pixel cells and what is drawn over it: which points a cell holds,
 * when crushers hurt, how cells map to the scrolled name table, and how the shower and the
 * trapdoor change the screen. The grid has 24 rows and 96 columns with x 0 at column 32, while the
 * screen shows columns 32 to 63 only. Many cases therefore sit just inside or outside one of these
 * two ranges.
 */
#include <gtest/gtest.h>

#include <limits>

#include "arena/name_table.h"
#include "arena/rules/traps.h"
#include "fixtures.h"

namespace {

using namespace game;

TEST(ArenaGrid, PointsBelongToTheCellsThatHoldThem) {
    const auto arena = test::empty_arena();
    arena->solid.set(0, 0);
    arena->solid.set(23, 95);
    arena->solid.set(5, 32);
    struct Case {
        float x, y;
        bool solid;
    };
    // The column is x / 8 + 32 rounded down: 511.9 gives 95 and -0.01 gives 31. Cutting towards
    // zero instead would put -256.01 into column 0, which is solid here.
    const Case cases[]{
        {-256, 0, true},                            // the first cell
        {-256.01f, 0, false},                       // column -1
        {511.9f, 191.9f, true}, {512, 191, false},  // column 96
        {-250, 192, false},                         // row 24
        {-250, -0.01f, false},  {0, 40, true},      // x = 0 is column 32
        {-0.01f, 40, false},    {7.99f, 47.99f, true},
    };
    for (const Case& c : cases) EXPECT_EQ(arena->solid_at(c.x, c.y), c.solid) << c.x << "," << c.y;
}

TEST(ArenaGrid, FarPointsLieInNoCell) {
    const auto arena = test::empty_arena();
    // With every cell solid, a false answer can only mean that the point was found to lie outside
    // the grid.
    for (auto& row : arena->solid.cells) row.fill(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a NaN or a value too large for an int is undefined in C++, so the range has to be
    // checked on the float. NaN fails every comparison, so asking only whether it is too small or
    // too large would let it through. The last x lies 256 below the least 32-bit int.
    for (const auto& [x, y] : {std::pair{-1e10f, 40.0f},
                               {1e10f, 40.0f},
                               {0.0f, -1e10f},
                               {0.0f, 1e10f},
                               {nan, 40.0f},
                               {0.0f, nan},
                               {-2147483904.0f, 40.0f}})
        EXPECT_FALSE(arena->solid_at(x, y)) << x << "," << y;
    EXPECT_TRUE(arena->solid_at(-256, 191.99f));
}

TEST(ArenaGrid, CrushersHurtOnlyWhileTheyMove) {
    const auto arena = test::empty_arena();
    arena->crushers.push_back({.col = 20, .pos = 3, .state = Arena::Crusher::State::Waiting});
    // Crusher columns are blocks of 16 pixels: 20 * 16 - 256 is 64. Position 3 puts the crusher at
    // y 48 to 64.
    const float left = block_left(20);  // 64
    EXPECT_FALSE(arena->crusher_at(left + 8, 56));
    arena->crushers[0].state = Arena::Crusher::State::Falling;
    EXPECT_TRUE(arena->crusher_at(left + 8, 56));
    EXPECT_FALSE(arena->crusher_at(left - 2, 56));  // strictly inside
    // The reach goes two pixels past the left edge, with the limit itself excluded; above and
    // below, 48 and 64 don't count either.
    EXPECT_TRUE(arena->crusher_at(left - 1.9f, 56));
    EXPECT_FALSE(arena->crusher_at(left + 8, 48));
    EXPECT_FALSE(arena->crusher_at(left + 8, 64));
}

TEST(ArenaNameTable, CellsOffTheScreenAreNeitherReadNorWritten) {
    tss::Vdp vdp;
    test::plain_vdp(vdp);
    vdp.regs[8] = 8;  // the picture moves 8 pixels right
    show_word(vdp, {0, 32}, 0x1234);
    EXPECT_EQ(name_word(vdp, {0, 31}), 0x1234);  // (0 - 8) / 8 rounds down to -1, which wraps
    for (const Cell off : {Cell{0, 31}, Cell{0, 64}, Cell{24, 40}}) {
        // Columns 31 and 64 lie just beside the screen and row 24 just below it. A read there
        // gives 0 instead of a neighbour's word.
        EXPECT_FALSE(table_cell(vdp, off));
        EXPECT_EQ(shown_word(vdp, off), 0);
    }
    // Only rows below the screen are off it: a row above wraps to the name table's last row.
    const auto above = table_cell(vdp, {-1, 40});
    ASSERT_TRUE(above);
    EXPECT_EQ(above->row, 27);
}

/// A screen of backdrop, one row of the band of the shower with a box in its middle column.
struct ShowerFixture {
    std::unique_ptr<Arena> arena = test::empty_arena();
    std::unique_ptr<tss::Machine> machine = std::make_unique<tss::Machine>();
    tss::Vdp& vdp = machine->vdp;
    static constexpr int kRow = 10;
    // Differs from all four backdrop words, which is how the shower can tell that the level drew
    // something here.
    static constexpr u16 kBox = 0x0155;
    // The low part is the pattern number that the tests pass to cover_shower_row, so both must
    // stay 67.
    static constexpr u16 kShowerWord = 67 | 0x7000;
    static constexpr BlockWords kBackdrop{0x0010, 0x0011, 0x0012, 0x0013};

    ShowerFixture() {
        // Sets where the name table starts and clears the scroll, so it has to come before the
        // show_word calls below.
        test::plain_vdp(vdp);
        test::put_backdrop(*arena, kBackdrop);
        arena->shower_col0 = 40;
        arena->shower_col1 = 42;
        for (int column = 40; column <= 42; ++column)
            show_word(vdp, {kRow, column}, word_for(kBackdrop, {kRow, column}));
        // Must follow the loop, which has just written backdrop into this cell too.
        show_word(vdp, {kRow, 41}, kBox);
    }
};

TEST(ArenaShower, CoversBackdropAndLeavesWhatTheLevelDrewThere) {
    ShowerFixture f;
    f.arena->cover_shower_row(*f.machine, f.kRow, 67);
    EXPECT_EQ(shown_word(f.vdp, {f.kRow, 40}), f.kShowerWord);
    // Row 10 and column 40 are both even, so the word kept is the first of the backdrop's four.
    EXPECT_EQ(f.arena->shower_words[f.kRow][40], 0x0010);
    EXPECT_EQ(shown_word(f.vdp, {f.kRow, 41}), f.kBox);
    EXPECT_FALSE(f.arena->shower.get(f.kRow, 41));
    EXPECT_TRUE(f.arena->shower.get(f.kRow, 42));

    // Covering again rewrites the cell and keeps the first word.
    show_word(f.vdp, {f.kRow, 40}, 0x0099);
    // 0x0099 is not a backdrop word, but the cell already belongs to the shower, so it is covered
    // all the same. Keeping that word would lose the backdrop's 0x0010.
    f.arena->cover_shower_row(*f.machine, f.kRow, 67);
    EXPECT_EQ(shown_word(f.vdp, {f.kRow, 40}), f.kShowerWord);
    EXPECT_EQ(f.arena->shower_words[f.kRow][40], 0x0010);
}

TEST(ArenaTrapdoor, BeyondTheGridItStillShowsButChangesNoCell) {
    auto arena = test::empty_arena();
    auto machine = std::make_unique<tss::Machine>();
    test::plain_vdp(machine->vdp);
    // The grid's last column is 95, so both columns of the door lie beyond it.
    arena->trap_col = 50;  // grid columns 100 and 101
    arena->trap_width = 1;
    arena->trap_row = 10;
    arena->trap_state = TrapState::Opening;
    arena->trap_words.assign(8, 0x8100);
    arena->trap_solid.assign(8, 1);
    // Six frames are enough for the door to go from Opening to Open.
    for (int frame = 0; frame < 6; ++frame) arena->apply_block_edits(*machine);
    EXPECT_EQ(arena->trap_state, TrapState::Open);
    // Comparing the whole grid with a fresh one also catches a stray write: column 100 taken
    // without a check could land in column 4 of the next row.
    EXPECT_EQ(arena->solid, Arena::Grid{});
}

}  // namespace
