// What the menus take from the player's ROM: icons and sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "core/sound_driver.h"
#include "render/icons.h"
#include "support/player.h"
#include "ui/menu_sounds.h"

namespace {

/// A picture, not a filled square: something shows through it, and what it draws has more than one colour.
bool is_a_picture(const render::Icon& icon) {
    std::set<u32> colours;
    for (const u32 pixel : icon) {
        if (pixel >> 24 != 0) colours.insert(pixel);
    }
    return colours.size() > 1 && std::ranges::any_of(icon, [](u32 pixel) { return pixel >> 24 == 0; });
}

TEST(Icons, TheCartridgeYieldsAllFifteenAndTheFoodFollowsTheChoice) {
    const ByteSpan rom = test::cartridge();
    ui::IconTable icons;
    ui::build_icons(icons, rom);
    std::set<render::Icon> pictures;
    ASSERT_TRUE(ui::icon(icons, 3));
    pictures.insert(*ui::icon(icons, 3));
    ui::make_food_icon(icons, false, rom.subspan<94609, 96>(), {4, 0, 8}, rom);
    ui::make_food_icon(icons, true, rom.subspan<94737, 96>(), {4, 0, 8}, rom);
    for (int number = 1; number <= 15; ++number) {
        ASSERT_TRUE(ui::icon(icons, number)) << number;
        EXPECT_TRUE(is_a_picture(*ui::icon(icons, number))) << number;
        pictures.insert(*ui::icon(icons, number));
    }
    EXPECT_EQ(pictures.size(), 15u);
    EXPECT_EQ(ui::icon(icons, 3), ui::icon(icons, 13));
    ui::set_food_icon(icons, true);
    EXPECT_EQ(ui::icon(icons, 3), ui::icon(icons, 14));
    for (const int number : {-1, 0, 16}) EXPECT_FALSE(ui::icon(icons, number));
}

TEST(Icons, PartsAreMirroredClippedCroppedAndCentred) {
    Bytes rom(64);  // a tile whose top-left pixel has colour 5, and a palette that makes it orange
    rom[0] = rom[2] = 0x80;
    rom[32 + 16 + 5] = 0x0B;
    const auto inked = [&](std::vector<ui::IconPart> parts) {
        ui::IconTable icons;
        ui::make_icon(icons, rom, 1, parts, 32);
        std::vector<int> places;
        for (int i = 0; i < 256 && icons.slots[1]; ++i)
            if ((*icons.slots[1])[i] == 0xFFAA00FF) places.push_back(i);
        return places;
    };
    EXPECT_EQ(inked({{0, 0, 0}, {0, 1, 0, true}}), (std::vector{7 * 16 + 4, 8 * 16 + 11}));
    EXPECT_EQ(inked({{2, 2, 0}, {17, 17, 0}, {18, 18, 0}}), (std::vector{0, 255}));
    EXPECT_TRUE(inked({{-1, 0, 0}, {0, -1, 0}, {24, 0, 0}, {0, 24, 0}, {0, 0, 62}}).empty());
}

TEST(Icons, AFoodWiderThanItsIconKeepsItsTopLeft) {
    // The first row of each tile is solid colour 1; the top tile stands at x 16, so the box is 24 x 9.
    std::array<u8, 96> tiles{};
    tiles[0] = tiles[32] = tiles[64] = 0xFF;
    Bytes rom(130206 + 32);
    rom[130206 + 16 + 1] = 0x03;
    ui::IconTable icons;
    ui::make_food_icon(icons, false, tiles, {16, 0, 8}, rom);
    ASSERT_TRUE(ui::icon(icons, 13));
    std::vector<int> inked;
    for (int i = 0; i < 256; ++i)
        if ((*ui::icon(icons, 13))[i] != 0) inked.push_back(i);
    // Cropped to 16 x 9, at row (16 - 9) / 2 = 3: the bottom tiles' row fills row 11, and the top tile is cut off.
    std::vector<int> row_11(16);
    std::iota(row_11.begin(), row_11.end(), 11 * 16);
    EXPECT_EQ(inked, row_11);
}

TEST(Icons, ShortImagesAndHostileLayoutsBuildWhatTheyCan) {
    ui::IconTable icons;
    for (const std::size_t size : {0, 35950, 35951, 36000}) {
        Bytes rom(size, 0x20);
        if (size > 35950) rom[35949] = 0x9F, rom[35950] = 0x8C;  // a layout that starts at the last byte of 36,000
        ui::build_icons(icons, rom);
        for (int number = 1; number <= 15; ++number) EXPECT_FALSE(ui::icon(icons, number));
    }
    Bytes rom = test::cartridge();
    const Bytes layout{2, 0, 0x80, 0x7F, 0x80, 32, 0x7F, 45};
    std::ranges::copy(layout, &rom[rom[35949] + 256 * rom[35950]]);
    ui::build_icons(icons, rom);
    EXPECT_FALSE(ui::icon(icons, 12));
}

TEST(Icons, ALongLayoutKeepsItsPairsAfterAllItsYOffsets) {
    // Nine entries, of which only the first is a tile: one pixel of colour 1 at the top left.
    constexpr std::size_t kLayout = 0x9000, kTile = 126921, kPalette = 130206;
    Bytes rom(kPalette + 32);
    rom[35949] = kLayout & 0xFF, rom[35950] = kLayout >> 8;
    const Bytes layout{9, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 5, 32, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 33};
    std::ranges::copy(layout, &rom[kLayout]);
    rom[kTile] = 0x80;
    rom[kTile + 32] = rom[kTile + 33] = 0xFF;  // code 33, the ninth, is never drawn
    rom[kPalette + 16 + 1] = 0x03;
    ui::IconTable icons;
    ui::build_icons(icons, rom);
    ASSERT_TRUE(ui::icon(icons, 12));
    EXPECT_EQ(std::ranges::count(*ui::icon(icons, 12), 0xFF0000FF), 1);
    EXPECT_EQ(std::ranges::count(*ui::icon(icons, 12), 0), 255);
}

TEST(Icons, Labels) {
    const std::pair<std::string_view, int> cases[]{
        {"back to title >", 11}, {"New seed", 8}, {"Rewinding", 7}, {"rewin", 0}, {" >", 0}, {"", 0}};
    for (const auto& [label, number] : cases) EXPECT_EQ(ui::icon_for_label(label), number) << label;
}

TEST(MenuSounds, TheCartridgeYieldsFourThatEndInSilenceAndPlayGoesOnUndisturbed) {
    const auto live = test::playing_level(2), twin = test::playing_level(2);
    ASSERT_TRUE(live && twin);
    const ui::MenuSounds sounds = ui::capture_menu_sounds(*live);
    EXPECT_EQ(tss::current_machine, live.get());
    EXPECT_TRUE(live->ram == twin->ram && live->psg == twin->psg && live->cpu.tstates == twin->cpu.tstates);

    EXPECT_EQ(std::set(sounds.samples.begin(), sounds.samples.end()).size(), 4u);
    for (const std::vector<s16>& sound : sounds.samples) {
        ASSERT_GT(sound.size(), 2u * 960);
        EXPECT_LT(sound.size(), 2u * 40'000);  // the level's music would last the whole second
        EXPECT_GT(std::ranges::max(sound), 1000);
        EXPECT_EQ(sound.back(), 0);
    }
    EXPECT_TRUE(ui::menu_sound(sounds, ui::MenuSound{4}).empty());
}

TEST(MenuSounds, ARunawayRoutineCostsOnlyItsSound) {
    // ld a,(request); cp 0xA8; jr z,$ ; ret
    const Bytes routine{0x3A, 0x10, 0xC1, 0xFE, 0xA8, 0x28, 0xFE, 0xC9};
    Bytes image = test::cartridge();
    std::ranges::copy(routine, &image[tss::kSoundRoutine]);
    const auto live = test::power_on(image);
    const ui::MenuSounds sounds = ui::capture_menu_sounds(*live);
    EXPECT_TRUE(ui::menu_sound(sounds, ui::MenuSound::Select).empty());
    EXPECT_EQ(ui::menu_sound(sounds, ui::MenuSound::Back).size(), 960u);
    EXPECT_EQ(tss::current_machine, live.get());

    image.resize(0x8000);
    EXPECT_TRUE(ui::capture_menu_sounds(*test::power_on(image)).samples[0].empty());
}

TEST(MenuSounds, EachCallGoesOnFromTheRegistersThatTheLastOneLeft) {
    // ld a,b; cp 0x5A; jr z,$; ld b,0x5A; ret: the second call of a recording runs away, unless B is put back
    const Bytes routine{0x78, 0xFE, 0x5A, 0x28, 0xFE, 0x06, 0x5A, 0xC9};
    Bytes image = test::cartridge();
    std::ranges::copy(routine, &image[tss::kSoundRoutine]);
    const auto live = test::power_on(image);
    ASSERT_NE(live->cpu.b, 0x5A);
    const ui::MenuSounds sounds = ui::capture_menu_sounds(*live);
    for (const std::vector<s16>& sound : sounds.samples) EXPECT_TRUE(sound.empty());
    EXPECT_NE(live->cpu.b, 0x5A);
    EXPECT_EQ(tss::current_machine, live.get());
}

TEST(MenuSounds, ARecordingEndsTenMillisecondsAfterItsLastStep) {
    std::vector<s16> samples(10'000, -2400);
    std::fill_n(samples.begin(), 2000, s16{0});
    ui::trim_recording(samples);
    ASSERT_EQ(samples.size(), 2000u + 960);
    EXPECT_EQ((std::array{samples[2479], samples[2480], samples[2957], samples[2958]}),
              (std::array<s16, 4>{-2400, -2390, -10, 0}));
}

}  // namespace
