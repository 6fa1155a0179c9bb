/*
 * Checks that a chosen food's tiles reach the ROM and video memory and leave no trace when the
 * choice goes back, and that food files are loaded, or refused when damaged. The game's own test
 * sets foods.choice and calls keep_edits, which carries the choice into the machine;
 * refresh_inputs then hands the tiles to the picture's inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/file.h"
#include "core/rom_map.h"
#include "support/game.h"

TEST(Food, ChangesInVideoMemoryAtOnceAndChangesBackExactly) {
    const auto game = test::game_in_level(2);
    const tss::Vram before = game->machine.vdp.vram;
    game->refresh_inputs();
    EXPECT_EQ(game->inputs.food_tiles, nullptr);

    game->foods.choice = game::kHamburger;
    game->keep_edits();
    const auto& tiles = game->foods.chosen().tiles;
    EXPECT_NE(game->machine.vdp.vram, before);
    const tss::Vram& shown = game->machine.vdp.frame_vram;
    EXPECT_NE(std::search(shown.begin(), shown.end(), tiles.begin(), tiles.end()), shown.end());
    EXPECT_TRUE(std::equal(tiles.begin(), tiles.end(), &game->machine.rom[rom::kFoodTiles]));
    game->refresh_inputs();
    EXPECT_EQ(game->inputs.food_tiles, tiles.data());

    game->foods.choice = game::kRiceBall;
    game->keep_edits();
    EXPECT_EQ(game->machine.vdp.vram, before);
    EXPECT_EQ(game->machine.rom, game->untouched_rom);
}

TEST(Food, AFileReplacesAFoodInTheNearestColoursAndADamagedOneIsLeftAlone) {
    const test::TempFolder folder;
    Bytes image(128 * 1024);
    image[rom::kHeroPalette + 16 + 5] = 0x02;  // the only red
    game::FoodDrawing dot{.x = {6, 2, 10}};
    dot.pixels.fill(game::FoodDrawing::kClear);
    dot.pixels[1] = 0x03;
    base::write_file(folder.path("food_riceball.bin"), game::food_file(dot));
    base::write_file(folder.path("food_hamburger.bin"), Bytes{1, 2, 3});

    game::Foods foods;
    game::install_foods(foods, image);
    const auto hamburger = foods.by_choice[game::kHamburger].tiles;
    game::load_food_files(foods, image, folder.path());
    EXPECT_EQ(foods.chosen().x[0], 6);
    // The pixel's colour 0x03 is not in the palette, and 0x02 at entry 5 is nearest. 5 is binary
    // 101, so planes 0 and 2 get the second pixel's bit, 0x40.
    EXPECT_EQ(foods.chosen().tiles, (std::array<u8, 96>{0x40, 0, 0x40, 0}));  // entry 5 in the second pixel
    EXPECT_EQ(foods.by_choice[game::kHamburger].tiles, hamburger);
    EXPECT_EQ(test::read_file(folder.path("food_hamburger.bin")), (Bytes{1, 2, 3}));
}

TEST(Food, CutAndGarbledFilesAreRefused) {
    const Bytes file = game::food_file(game::hamburger_drawing());
    std::string error;
    EXPECT_EQ(game::parse_food_file(file, error), game::hamburger_drawing());
    // Each position is tried twice: with one bit flipped there, and with the file cut to that
    // length, from empty to one byte short.
    for (std::size_t at = 0; at < file.size(); ++at) {
        Bytes garbled = file;
        garbled[at] ^= 0x80;
        EXPECT_FALSE(game::parse_food_file(garbled, error)) << at;
        EXPECT_FALSE(game::parse_food_file(ByteSpan(file).first(at), error)) << at;
    }
}
