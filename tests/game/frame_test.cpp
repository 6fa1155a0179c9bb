#include <gtest/gtest.h>

#include "arena/arena.h"
#include "core/ram_map.h"
#include "render/canvas.h"
#include "support/allocations.h"
#include "support/game.h"

// As the program steps it when a second core builds the pictures: in a wide view, with rewind recording.
TEST(FrameStep, AllocatesNothingOnceWarm) {
    const auto game = test::game_in_level(2);
    game->view_width = 688;
    game->inputs.widescreen = true;
    game->machine.samples.reserve(4096);
    int frame = 0;
    for (; frame < 1500; ++frame) test::hold(*game, test::restless_pads(frame));  // the rewind ring is full by then

    const std::size_t before = support::allocations();
    for (; frame < 1800; ++frame) test::hold(*game, test::restless_pads(frame));
    EXPECT_EQ(support::allocations() - before, 0u);
    EXPECT_GT(game->patches.state.spawn.screen, 0);  // the wide view's patch was at work
}

// The game record keeps the whole canvas in its inputs; each of its builds paints what is seen, with a margin.
TEST(FrameStep, EachBuildNarrowsTheWholeCanvasToTheView) {
    const auto game = test::game_in_level(2);
    game->inputs.widescreen = true;
    game->build_in_step = true;
    struct Case {
        int width;
        bool painted_at_minus_100;  ///< game x -100 lies beyond the view's margin of 24 at 256, within it at 688
    };
    for (const Case c : {Case{688, true}, Case{256, false}, Case{0, true}}) {
        game->view_width = c.width;
        test::hold(*game, 0, 30);
        EXPECT_EQ(std::pair(game->inputs.view_left, game->inputs.view_right), std::pair(-216, 472)) << c.width;
        const u32 word = game->current->canvas[render::game_index(-100, 100)];
        EXPECT_EQ((word & render::kPainted) != 0, c.painted_at_minus_100) << c.width;
    }
}

// A picture shows the sprites of the frame before its own, so it moves by the words that frame left. They go to the
// builder with the number of the picture that frame made, which the builder looks for one below its own.
TEST(FrameStep, HandsTheBuilderTheWordsThatItsPictureShows) {
    const auto game = test::game_in_level(2);
    test::hold(*game, tss::pad::kRight, 40);
    const std::array<u16, 2> left{game->machine.ram_word(ram::kScrollX),
                                  game->machine.ram_word(ram::kHero + ram::entity::kXFraction)};
    const u32 last_picture = game->machine.vdp.frame_number;
    test::hold(*game, tss::pad::kRight);
    EXPECT_TRUE(game->inputs.sub_valid);
    EXPECT_EQ(game->inputs.sub_words, left);
    EXPECT_EQ(game->inputs.sub_number, last_picture);
    EXPECT_EQ(game->inputs.sub_number + 1, game->machine.vdp.frame_number);
}

// Outside a round the arena's lists and tables are cleared, and its two colours and its shift still follow it.
TEST(FrameStep, PassesTheArenasColoursAndShiftInEveryMode) {
    const auto game = test::game_in_level(2);
    game->arena.fist_colours = {5, 9};
    const std::array<int, 2> shake = std::exchange(game::arena_shake, {2, -1});
    test::hold(*game, 0);
    game->refresh_inputs();
    game::arena_shake = shake;
    const render::BuildInputs& inputs = game->inputs;
    EXPECT_FALSE(inputs.arena);
    EXPECT_TRUE(inputs.arena_lines.empty() && inputs.arena_sprites.empty());
    EXPECT_TRUE(std::ranges::all_of(inputs.tile_overrides, [](const u8* tile) { return tile == nullptr; }));
    EXPECT_EQ(inputs.arena_pair, (std::array<int, 2>{5, 9}));
    EXPECT_EQ(std::pair(inputs.arena_view_x, inputs.arena_view_y), std::pair(2, -1));
}
