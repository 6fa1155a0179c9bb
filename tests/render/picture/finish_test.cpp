/*
 * Checks how a finished picture is put together from console state: HUD values, drawn words,
 * fades, held pictures, tint, rounded ground, materials, sprite motion and the pattern atlas. A
 * test pokes ram, rom, name table, colours or settings into a Stage, plays pictures with run or
 * next, then reads the resulting frame; two tests call a helper function directly instead. The
 * results depend on how many pictures came before, since fades, holds, the tint and the caches
 * carry over from one to the next. That is why the counts are exact and why loops over cases build
 * a new stage each time round.
 */
#include <gtest/gtest.h>

#include <optional>

#include "base/switch.h"
#include "core/rom_map.h"
#include "render/picture/stage.h"
#include "render/tile_keys.h"

namespace test {
namespace {

using namespace render;
using enum ram::Mode;

/// A font in which every letter is its top-left pixel, with a second pixel that another plane takes out again.
void install_font(Stage& stage) {
    // The font is packed one bit plane after another. For a letter, 0x81 announces one literal
    // row, here first_row, and 0x07, 0x00 stands for seven empty rows, which makes the eight rows
    // of a cell. The zero after 64 letters ends the plane. First rows 0xC0 and 0x40 overlap in the
    // second pixel, so only the first pixel is left as ink and a test can count letters by
    // counting pixels.
    Bytes packed;
    for (const u8 first_row : {0xC0, 0x40}) {
        for (int letter = 0; letter < 64; ++letter) packed.insert(packed.end(), {0x81, first_row, 0x07, 0x00});
        packed.push_back(0);
    }
    std::ranges::copy(packed, &stage.machine->rom[0x172B1]);
}

TEST(Hud, ValuesShowFromTheThirdPictureOfPlay) {
    Stage stage;
    // Lives are held as decimal digits in hex, so 0x12 reads as 12. The money word 0x1234 gets a
    // further zero behind it and shows as 12340, yet a zero word shows a single 0. The stage
    // counts from zero, so 2 gives 3/12.
    stage.machine->ram_at(ram::kLives) = 0x12;
    stage.machine->set_ram_word(ram::kMoney, 0x1234);
    stage.inputs.run_stage = 2;
    EXPECT_FALSE(stage.run(2).overlay.money_on);
    const Overlay& overlay = stage.next().overlay;
    EXPECT_TRUE(overlay.money_on && overlay.lives_on && overlay.stage_on);
    EXPECT_EQ(overlay.money, "12340");
    EXPECT_EQ(overlay.lives, 12);
    EXPECT_EQ(overlay.stage_text, "3/12");

    stage.machine->set_ram_word(ram::kMoney, 0);
    EXPECT_EQ(stage.next().overlay.money, "0");
    stage.set_state(ram::running(TextBox));
    EXPECT_FALSE(stage.next().overlay.money_on);
}

TEST(Hud, ThePricePinOfTheShopHasItsPictureWithTheHudSettingOff) {
    Stage stage;
    stage.set_state(ram::running(LifeLost));
    stage.machine->ram_at(ram::kLives) = 1;
    stage.set_name(10, 10, 0xD7);
    stage.set_name(10, 18, 0xD3);
    std::fill_n(&stage.machine->rom[rom::kBagTiles], 4, 0xFF);  // a row of colour 15 across the bag's first tile
    // Colour 31 is entry 15 of the second palette, the one the solid row uses. Console value 0x30
    // is full blue, which in an icon word, with red in the top byte and alpha in the lowest, reads
    // 0x0000FFFF.
    stage.set_colour(31, 0x30);
    stage.inputs.hud = false;
    const Overlay& overlay = stage.run(3).overlay;
    EXPECT_EQ(overlay.pin_x, 186);
    EXPECT_EQ(overlay.pin_y, 139);
    EXPECT_FALSE(overlay.money_on || overlay.lives_on);
    // The bag's first tile stands one pixel in from the left.
    EXPECT_EQ(overlay.money_icon[1], 0x0000FFFFu) << "the pin shows the bag, not an empty picture";
}

TEST(Hud, AFoodWiderThanTheIconShowsItsMiddle) {
    // The first row of each tile is solid: colour 2 for the top tile, colour 1 for the other two.
    std::array<u8, kFoodTileBytes> tiles{};
    // A tile row is four bytes, one per plane. Byte 1 is the second plane of the first row, which
    // gives colour 2; bytes 32 and 64 are the first plane of the next two tiles, which gives
    // colour 1. Colours 17 and 18 then make these red and green.
    tiles[1] = 0xFF;
    tiles[32] = tiles[64] = 0xFF;
    Stage stage;
    stage.set_colour(17, 0x03);
    stage.set_colour(18, 0x0C);
    stage.inputs.run_stage = 0;
    stage.inputs.food_tiles = tiles.data();
    stage.inputs.food_top_x = 16;  // the box is 22 x 9: columns 2 to 23, rows 0 to 8
    const Icon& icon = stage.run(3).overlay.stage_icon;
    // Offsets (16 - 22) / 2 = -3 and (16 - 9) / 2 = 3: icon column 0 is work column 5.
    const auto at = [&](int x, int y) { return icon[y * kIconSize + x]; };
    // The top tile starts at work column 16, so its left edge is icon column 16 - 5 = 11 and
    // column 10 is still empty. The bottom tiles cover work columns 2 to 17, cut at the left and
    // ending at icon column 12, and work row 8 lands on icon row 3 + 8 = 11.
    EXPECT_EQ(at(10, 3), 0u);
    EXPECT_EQ(at(11, 3), 0x00FF00FFu) << "the top tile's left edge, work column 16";
    EXPECT_EQ(at(15, 3), 0x00FF00FFu);
    EXPECT_EQ(at(0, 11), 0xFF0000FFu);
    EXPECT_EQ(at(12, 11), 0xFF0000FFu) << "the last column of the bottom tiles, work column 17";
    EXPECT_EQ(at(13, 11), 0u);
}

TEST(Hud, AShakeRunsItsTenStepsOnce) {
    Stage stage;
    stage.machine->ram_at(0xC31A) = 15;
    // The value in ram stays at 15 all the while, so the zeros after the tenth step show that a
    // value that merely stays does not start the shake again.
    for (const int x : {2, -2, 2, -1, 1, -1, 1, 0, -1, 0, 0, 0, 0}) EXPECT_EQ(stage.next().view_x, x);
    // A picture with the value at 0 lets the next 15 count as a new shake. Without it the final 0
    // would prove nothing about the setting, since the first shake is already spent.
    stage.machine->ram_at(0xC31A) = 0;
    stage.next();
    stage.machine->ram_at(0xC31A) = 15;
    stage.inputs.shake = false;
    EXPECT_EQ(stage.next().view_x, 0);
}

TEST(Words, MessageGrowsWithTheGamesPointerWhileItsWindowIsOpen) {
    Stage stage;
    install_font(stage);
    stage.look_at(16, 0);
    // Fills the message's window, columns 6 to 9 of rows 5 and 6, with the cell the game keeps
    // there while the window is open. The address passed to show_message is that of the window's
    // first cell, at two bytes a cell and 32 cells a row.
    for (int at = 0; at < 8; ++at) stage.set_name(6 + at % 4, 5 + at / 4, 0x10B0);
    stage.show_message({true, 0x3800 + (5 * 32 + 6) * 2, 0x7200, 4, 2}, {{0, 0, 0, 0, 'A'}, {1, 0, 1, 0, 'b'}});
    const auto letters_at = [&](u16 pointer) {
        stage.machine->set_ram_word(ram::kMessagePointer, pointer);
        stage.next();
        return std::ranges::count(stage.frame().canvas, 0x8400AAFFu);
    };
    // A letter appears once the pointer has gone past its place in the text: 0x7201 shows the
    // letter at offset 0, and 0x7202 the one at offset 1 too. A pointer at or before the start,
    // such as 0x71FF, shows none.
    EXPECT_EQ(letters_at(0x7200), 0);
    EXPECT_EQ(letters_at(0x7201), 1);
    // Cell column 6 is pixel 48, less the 16 the view is scrolled, and row 5 is pixel 40. The ink
    // sits two pixels higher than the cell's top, at 38.
    EXPECT_EQ(stage.word(6 * 8 - 16, 5 * 8 - 2), 0x8400AAFFu);
    EXPECT_EQ(letters_at(0x7202), 2);
    EXPECT_EQ(letters_at(0x71FF), 0);
    // Cell (9, 6) is the last of the window and holds neither letter. Losing it still takes away
    // both, because the message is drawn only while its whole window stands in the name table.
    stage.set_name(9, 6, kSky);
    EXPECT_EQ(letters_at(0x7202), 0);
}

/// The screen scrolled down by a cell with its right columns locked, and a window cell at name-table column 24, the
/// first of those columns, in row 10. A letter there has its ink at name-table pixel (192, 78).
struct LockedColumns : Stage {
    static constexpr u32 kLetter = 0x8400AAFF;

    LockedColumns() {
        install_font(*this);
        for (tss::LineRecord& line : machine->vdp.lines) {
            // Bit 7 of register 0 keeps the eight rightmost columns of the console's screen from
            // scrolling vertically. It is set in the record of each line along with the scroll of
            // 8, so the lock and the scroll apply over the full height.
            line.regs[0] |= 0x80;
            line.vscroll = 8;
        }
        set_name(24, 10, 0x10B0);
    }

    // Counts ink pixels, which equals the number of letters because install_font leaves one pixel
    // per letter. A count of 1 therefore also rules out a second copy at the other scroll
    // position.
    long letters() const { return std::ranges::count(frame().canvas, kLetter); }
};

TEST(Words, MessageInTheLockedColumnsKeepsToTheUnscrolledRows) {
    LockedColumns stage;
    stage.show_message({true, 0x3800 + (10 * 32 + 24) * 2, 0x7200, 1, 1}, {{0, 0, 0, 0, 'A'}});
    stage.machine->set_ram_word(ram::kMessagePointer, 0x7201);
    stage.next();
    EXPECT_EQ(stage.word(192, 78), LockedColumns::kLetter);
    EXPECT_EQ(stage.letters(), 1);

    // Scrolled left on its scrolled line, the letter lies left of the lock, and only there.
    stage.machine->vdp.lines[70].regs[8] = 0xF0;
    stage.next();
    EXPECT_EQ(stage.word(176, 70), LockedColumns::kLetter);
    EXPECT_EQ(stage.letters(), 1);
}

TEST(Words, EndingFollowsTheScrollInTheLockedColumnsToo) {
    LockedColumns stage;
    const std::vector<endtext::Placement> letters{{10, 24, 0, 'A'}};
    // The snapshot is a bare pointer to the local vector, so it has to be cleared before the
    // vector goes out of scope, or later pictures on this thread would read freed memory. The
    // frame checked afterwards is already drawn.
    endtext::set_thread_snapshot(&letters);
    stage.next();
    endtext::set_thread_snapshot(nullptr);
    EXPECT_EQ(stage.word(192, 70), LockedColumns::kLetter);
    EXPECT_EQ(stage.letters(), 1);
}

TEST(Words, TitleMenuLineIsDrawnOverAMessage) {
    Stage stage;
    install_font(stage);
    stage.following = false;
    stage.set_state(ram::running(Title));
    stage.inputs.title_cursor = 0;
    stage.set_name(14, 21, 0x10B0);
    stage.show_message({true, 0x3800 + (21 * 32 + 14) * 2, 0x7200, 1, 1}, {{0, 0, 0, 0, 'A'}});
    stage.machine->set_ram_word(ram::kMessagePointer, 0x7201);
    stage.run(3);
    EXPECT_EQ(stage.word(112, 166), stage.word(112, 159)) << "the menu line is cleared after the message";
}

TEST(Words, BannerIsCentredOverTheMapOfARun) {
    Stage stage;
    install_font(stage);
    stage.set_state(ram::running(LevelStart));
    stage.inputs.run_stage = 0;
    stage.inputs.map_run_label = "AB";
    stage.next();
    EXPECT_NE(stage.word(120, 8), 0x84FFFFFFu) << "the picture is still flat";
    // One changed pixel is enough for the console's picture to stop being flat, and the banner
    // waits for that. Two letters of 8 pixels centred on 256 start at (256 - 16) / 2 = 120, with
    // the second at 128.
    stage.machine->vdp.picture[99] ^= 1;
    stage.next();
    EXPECT_EQ(stage.word(120, 8), 0x84FFFFFFu);
    EXPECT_EQ(stage.word(128, 8), 0x84FFFFFFu);
}

TEST(Words, FontThatRunsPastTheImageIsRefused) {
    Bytes rom(0x172B1 + 4);
    EXPECT_TRUE(unpack_rom_font(rom));
    // In the last byte of the image, 0x85 announces five literal bytes of which none are there.
    // The zeros tested before it open no run, so they unpack.
    rom.back() = 0x85;
    EXPECT_FALSE(unpack_rom_font(rom));
}

struct Meadow : Stage {
    Meadow() {
        use_art();
        add_backdrop(kSkyBlue, 0);
        add_floor();
    }
};

TEST(Fades, PauseFadesThePictureOutInTwelveFramesAndItsOwnScreenInInSixteen) {
    Meadow stage;
    // Copied, so that the picture from before the pause can be compared with the one still held
    // when the fade has ended, twelve pictures later.
    const auto played = std::make_unique<Frame>(stage.run(5));
    stage.set_state(ram::running(Paused));
    stage.set_colour(kRock, 0x03);
    EXPECT_LT(stage.run(11).eye, 1);
    EXPECT_EQ(stage.next().eye, 1);
    EXPECT_TRUE(stage.frame().canvas == played->canvas);
    // Five pictures of play and twelve of the fade: held pictures are numbered like others.
    EXPECT_EQ(stage.frame().number, 17u);

    EXPECT_GT(stage.run(15).eye, 0);
    EXPECT_EQ(stage.next().eye, 0);
    EXPECT_EQ(stage.run(30).eye, 0);
    // The pause screen comes up in the console's own colours: kRock was set to 0x03, full red, as
    // the pause began.
    EXPECT_EQ(stage.word(100, 170) & kRgbMask, 0xFF0000u);
}

TEST(Fades, TheCrownFadesOutLikeThePauseAndTheirOldRulesShowBothLive) {
    const struct {
        ram::Mode mode;
        bool crown;
        const char* old_rule;
        float eye;  ///< after twelve pictures
    } cases[]{
        {Paused, false, nullptr, 1}, {Paused, false, "VO_PAUSE_FADE_OLD", 0},
        {Room, true, nullptr, 1},    {Room, true, "VO_CROWN_FADE_OLD", 0},
        {Room, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << (c.crown ? " with the crown " : " ")
                                        << (c.old_rule ? c.old_rule : ""));
        std::optional<base::SwitchOverride> old_rule;
        // The switch is set before the stage exists and is restored after the stage has gone, at
        // the end of the round, so it cannot leak into the next case.
        if (c.old_rule) old_rule.emplace(c.old_rule);
        Meadow stage;
        stage.run(5);
        stage.set_state(ram::running(c.mode));
        stage.machine->ram_at(ram::kRoomFlags) = c.crown;
        if (c.mode == Paused) stage.set_colour(kRock, 0x03);  // the item screen keeps the game's own look
        // A fade in progress stands at 11/12 after eleven pictures; where no fade is expected the
        // minimum is 0.
        EXPECT_FLOAT_EQ(stage.run(11).eye, std::min(c.eye, 11.0f / 12));
        EXPECT_EQ(stage.next().eye, c.eye);
    }
}

TEST(Fades, ChangeOfScreensHoldsThePictureAndFadesInSixFrames) {
    Meadow stage;
    stage.run(5);
    stage.set_display(false);
    EXPECT_LT(stage.run(5).eye, 1);
    EXPECT_EQ(stage.next().eye, 1);
    EXPECT_EQ(stage.level_rgb(300, 170), 0xAA5500u);

    stage.set_display(true);
    EXPECT_FALSE(stage.run(7).overlay.lives_on) << "the HUD waits for the picture";
    EXPECT_TRUE(stage.next().overlay.lives_on);
}

TEST(Holds, AnEmptiedScreenIsCoveredForThreeFrames) {
    for (const ram::Mode mode : {Play, Shop}) {
        Meadow stage;
        stage.set_state(ram::running(mode));
        stage.run(5);
        stage.fill(0, 20, 128, 4, kSky);
        stage.fill(5, 5, 1, 1, kRock);
        stage.look_at(0, 0);
        // With the floor gone, the rock at cell (5, 5) is the only ground in view, and its absence
        // at pixel (40, 40) tells that an older picture is covering the change. Three pictures are
        // held and the fourth shows it. The sand put there afterwards shows at once, although the
        // screen is just as empty.
        for (const bool held : {true, true, true, false}) {
            stage.next();
            EXPECT_EQ(stage.level_rgb(40, 40) != 0xAA5500, held);
        }
        stage.fill(5, 5, 1, 1, kSand);
        stage.look_at(0, 0);
        stage.next();
        EXPECT_EQ(stage.level_rgb(40, 40), 0xFFAA00u) << "and not again";
    }
}

TEST(Holds, TheShopsFirstPictureIsHeldUntilTheLevelIsFollowedThere) {
    Meadow stage;
    stage.builder->tracker.frames_settled = 10;
    stage.set_state(ram::entering(Play));
    stage.run(3);
    stage.fill(5, 5, 1, 1, kRock);
    stage.look_at(0, 0);
    stage.set_state(ram::running(Play));
    stage.next();
    EXPECT_NE(stage.level_rgb(40, 40), 0xAA5500u) << "held, though the level is followed from the first";
    stage.next();
    EXPECT_EQ(stage.level_rgb(40, 40), 0xAA5500u) << "and no longer once it has been";
}

TEST(Tint, CrossfadesAndTurnsBackFromWhereItIs) {
    Meadow stage;
    stage.pack.backdrops[0].group_a[3] = 0.5f;
    stage.run(60);
    stage.set_state(ram::entering(Play));
    EXPECT_FLOAT_EQ(stage.run(7).tint_mix, 0.25f);
    EXPECT_EQ(stage.frame().tint[3], 0.5f);
    stage.set_state(ram::running(Play));
    // Turning back swaps the two tints, so the mix becomes 1 - 0.25 = 0.75 and the blended colour
    // does not jump. The tint that was the start is now the target, which is why 0.5 moves from
    // tint to tint_b.
    EXPECT_FLOAT_EQ(stage.next(0).tint_mix, 0.75f);
    EXPECT_EQ(stage.frame().tint_b[3], 0.5f);
}

TEST(Rounding, OuterCornersAreCutAndInnerOnesFilled) {
    const base::SwitchOverride no_block_tops{"VO_NO_ROUND"};
    for (const u8 level : {1, 2}) {
        Meadow stage;
        stage.set_level(level);
        stage.fill(40, 16, 4, 4, kRock | kGround);
        stage.fill(34, 4, 4, 4, kRock | kGround);
        stage.next();
        // The block covers pixels 320 to 351 by 128 to 159 and rests on the floor at 160; the
        // other floats at 272 to 303 by 32 to 63. On level 1 an outer corner pixel opens, and the
        // open pixel at (319, 159), between block and floor, is filled. Two pixels further in or
        // out nothing changes, and level 2 keeps its corners square.
        EXPECT_EQ(is_open(stage.level_word(320, 128)), level == 1);
        EXPECT_EQ(is_open(stage.level_word(303, 63)), level == 1);
        EXPECT_FALSE(is_open(stage.level_word(322, 130)));
        EXPECT_EQ(is_open(stage.level_word(319, 159)), level != 1);
        EXPECT_TRUE(is_open(stage.level_word(317, 157)));
    }
}

TEST(Rounding, GroundIsJudgedByThePatternsOfTheVideoMemoryEvenWhileTheMapsOwnAreKept) {
    const base::SwitchOverride no_block_tops{"VO_NO_ROUND"};
    for (const bool hole_now : {false, true}) {
        SCOPED_TRACE(hole_now ? "a hole in the pattern now" : "a hole in the pattern kept from play");
        Meadow stage;
        stage.set_level(1);
        stage.fill(40, 16, 4, 4, kRock | kGround);
        const auto set_rock = [&](bool hole) {
            stage.set_tile(kRock, [=](int column, int row) { return hole && column == 3 && row == 3 ? 0 : kRock; });
        };
        // The two pictures get opposite patterns, so the result shows which one was judged. A rock
        // pattern with a hole at (3, 3) does not count as solid ground, so its corners are neither
        // cut nor filled.
        set_rock(!hole_now);
        stage.next();  // play: the map's patterns are kept
        stage.set_state(ram::running(Interlude));
        set_rock(hole_now);
        stage.next();
        EXPECT_EQ(is_open(stage.level_word(320, 128)), !hole_now) << "the outer corner is cut";
        EXPECT_EQ(is_open(stage.level_word(319, 159)), hole_now) << "the inner corner is filled";
    }
}

TEST(Rounding, FreeStandingBlockLosesItsTopCorners) {
    Meadow stage;
    stage.fill(40, 18, 2, 2, kRock | kGround);
    stage.fill(44, 18, 2, 2, kRock | 0xC000);
    stage.next();
    EXPECT_TRUE(is_open(stage.level_word(320, 144)));
    EXPECT_TRUE(is_open(stage.level_word(335, 144)));
    EXPECT_FALSE(is_open(stage.level_word(352, 144))) << "a breakable block stays square";
}

TEST(Rounding, TraceNamesEveryBlockInsideTheMapUnknownCellsIncluded) {
    const base::SwitchOverride debug{"VO_ROUND_DEBUG"};
    Meadow stage;
    stage.fill(40, 18, 2, 2, kRock | kGround);
    stage.fill(40, 19, 1, 1, 0xFFFF);
    testing::internal::CaptureStderr();
    stage.next();
    // The text is matched in full up to the line break, so a change to the trace's wording,
    // spacing or order fails here. Capturing has to start before the picture is drawn, as the
    // trace is written during drawing.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("round? 536,160 flags 4 4 7 4 side sky 1 1\n"),
              std::string::npos);
}

TEST(Materials, DetailsComeBackOnlyNearOtherDrawing) {
    Meadow stage;
    stage.set_tile(20, [](int column, int row) { return column == 0 && row == 4 ? kSnow : kRock; });
    stage.pack.materials.push_back({.width = 1, .height = 1, .jitter = true, .pixels = {0xFF111111}});
    // The key is made from the pattern's 32 bytes in video memory, so set_tile has to come first.
    stage.pack.tiles[key_any(&stage.machine->vdp.frame_vram[20 * 32])] = {ArtPack::Kind::Material};
    stage.fill(40, 2, 8, 2, 20);
    stage.fill(39, 2, 1, 2, kSand);
    for (int picture = 0; picture < 2; ++picture) {
        stage.next();
        // The white pixel at (320, 20) survives because the sand of column 39 ends right beside
        // it, at 319. The same pixel of the pattern two cells on, at (336, 20), has nothing but
        // the material around it and is covered. The second round checks that a repeated picture
        // gives the same result.
        EXPECT_EQ(stage.level_rgb(320, 20), 0xFFFFFFu);
        EXPECT_EQ(stage.level_rgb(321, 21), 0xAA5500u) << "the detail's outline";
        EXPECT_EQ(stage.level_rgb(320, 24), 0xAA5500u) << "the very edge";
        EXPECT_EQ(stage.level_rgb(322, 24), 0x111111u);
        EXPECT_EQ(stage.level_rgb(336, 20), 0x111111u);
    }
}

TEST(Bags, KeepTheGamesDrawingAndGetLinesOnTheirBrightFaces) {
    Meadow stage;
    stage.set_tile(20, [](int column, int row) { return column < 4 && row < 4 ? kSnow : kRock; });
    stage.redraw(20, [](int) { return 0xFF123456; });
    stage.machine->set_ram_word(ram::kBlockTable, 0x8000);
    // Bytes 0x00, 0x81 form the pointer 0x8100, low byte first. Since the table at 0x8000 lies at
    // 0x14000 in the image, it leads to 0x14100, where the block's four cell words 0x4014 to
    // 0x4017 are. The cell put in the level is the first of them.
    const u8 entry[]{0x00, 0x81}, words[]{20, 0x40, 21, 0x40, 22, 0x40, 23, 0x40};
    std::ranges::copy(entry, &stage.machine->rom[0x14000 + 20]);
    std::ranges::copy(words, &stage.machine->rom[0x14100]);
    stage.fill(40, 2, 1, 1, 0x4000 | 20);
    stage.next();
    // The bright face covers 320 to 323 by 16 to 19. Its inside stays white instead of taking the
    // redrawn 0x123456, while its right column and bottom row get the darker line.
    EXPECT_EQ(stage.level_word(321, 17), 0x9CFFFFFFu);
    EXPECT_EQ(stage.level_rgb(323, 18), 0xCECECEu);
    EXPECT_EQ(stage.level_rgb(321, 19), 0xCECECEu);
}

TEST(Motion, ASpriteThatMovedHasMovedFromWhereItWas) {
    constexpr u16 kTable = 0x3F00;
    Stage stage;
    stage.set_colour(16 + kRock, 0x03);
    for (tss::LineRecord& line : stage.machine->vdp.lines) line.regs[5] = kTable >> 7;
    stage.machine->vdp.regs[5] = kTable >> 7;
    const auto place = [&](int x, int y) {
        tss::Vram& vram = stage.machine->vdp.frame_vram;
        // The console shows a sprite one line below its stored y, hence y - 1. The end mark in the
        // next slot leaves a list of just this sprite.
        vram[kTable] = static_cast<u8>(y - 1);
        vram[kTable + 1] = tss::kSpriteListEnd;
        vram[kTable + tss::kSpritePairsOffset] = static_cast<u8>(x);
        vram[kTable + tss::kSpritePairsOffset + 1] = kRock;
    };
    place(100, 80);
    ASSERT_EQ(stage.next().sprites.size(), 1u);
    place(103, 78);
    const Frame& moved = stage.next();
    ASSERT_EQ(moved.sprites.size(), 1u);
    EXPECT_EQ(moved.sprites[0].x, 103);
    // from_x and from_y hold the new place less the old one: 103 - 100 = 3 and 78 - 80 = -2.
    EXPECT_EQ(std::pair(moved.sprites[0].from_x, moved.sprites[0].from_y), std::pair(3.0f, -2.0f));
}

TEST(Motion, TheHerosPatternsAreCountedOnlyFromAWholeRecordOfTheImage) {
    constexpr int kSet = 10;
    struct Case {
        const char* what;
        std::size_t image_size;
        int limit;
    };
    // The set's record begins at 0x10040 with a count of 5, and the first set's with a count of 3.
    const Case cases[]{
        {"the whole image", rom::kWorkingSize, 5},
        {"an image that ends before the set's pointer", rom::kHeroTileSets + 2 * kSet, 0},
        {"one that ends within it", rom::kHeroTileSets + 2 * kSet + 1, 0},
    };
    for (const Case& c : cases) {
        Stage stage;
        Bytes& rom = stage.machine->rom;
        rom[rom::kHeroTileSets] = 3;
        rom[rom::kHeroTileSets + 2 * kSet] = 0x40;
        rom[rom::kHeroTileSets + 2 * kSet + 1] = 0x80;
        rom[rom::kHeroTileSets + 0x40] = 5;
        // Shortened last, because the bytes written before it lie at places the shorter images no
        // longer have. The limit then has to be 0, not a count taken from half a pointer.
        rom.resize(c.image_size);
        stage.machine->ram_at(ram::kHeroTileSet) = kSet;
        EXPECT_EQ(stage.next().sprite_tile_limit, c.limit) << c.what;
    }
}

TEST(Atlas, TheMotorbikesPatternsComeFromTheImageWhileItIsAboutUnlessTheOldRuleShowsTheExplosion) {
    constexpr u8 kBike = 0x0C, kExplosion = 0x03;
    const struct {
        const char* what;
        bool bike_now, bike_before, arena;
        const char* old_rule;
        // One byte short: the 14 patterns of 32 bytes start at 0x1D429, or 119849, and end at
        // 119849 + 448 = 120297.
        bool repaired;
        std::size_t image_size = rom::kWorkingSize;
    } cases[]{
        {"no motorbike", false, false, false, nullptr, false},
        {"an image that ends a byte short of the patterns", true, true, false, nullptr, false, 120'296},
        {"a motorbike", true, true, false, nullptr, true},
        {"one picture after it has gone", false, true, false, nullptr, true},
        {"a motorbike in an arena round", true, true, true, nullptr, false},
        {"a motorbike under the old rule", true, true, false, "VO_BIKE_BOOM_OLD", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<base::SwitchOverride> old_rule;
        if (c.old_rule) old_rule.emplace(c.old_rule);
        Stage stage;
        stage.inputs.arena = c.arena;
        stage.set_colour(tss::kSpritePalette + 1, kBike);
        stage.set_colour(tss::kSpritePalette + 2, kExplosion);
        // The image holds patterns 17 to 30 of value 1; video memory has the explosion, of value 2, over them.
        for (int byte = 0; byte < 14 * kPatternBytes; ++byte)
            stage.machine->rom[0x1D429 + byte] = byte % 4 == 0 ? 0xFF : 0;
        stage.machine->rom.resize(c.image_size);
        for (int pattern = 17; pattern <= 31; ++pattern) stage.set_tile(pattern, [](int, int) { return 2; });
        u8& slot_type = stage.machine->ram_at(ram::kEntities + 5 * ram::entity::kSize);
        slot_type = c.bike_before ? 0x83 : 0;
        stage.next();
        // The slot changes between the two pictures, so the case with the motorbike only before
        // shows that the repair lasts one picture beyond it.
        slot_type = c.bike_now ? 0x83 : 0;
        const Frame& frame = stage.next();
        for (const int pattern : {17, 30}) {
            EXPECT_EQ(frame.atlas[atlas_index(pattern, 7) + 7],
                      (c.repaired ? console_rgb(kBike) : console_rgb(kExplosion)) | kOpaque)
                << pattern;
        }
        EXPECT_EQ(frame.atlas[atlas_index(31, 0)], console_rgb(kExplosion) | kOpaque) << "beyond the motorbike's";
    }
}

TEST(Atlas, ItsCacheServesScaleOneOnlyAndIsLeftAsItIsWhileTheTraceRuns) {
    const auto any_kept = [](const Stage& stage) {
        return std::ranges::any_of(stage.builder->atlas.entries,
                                   [](const auto& entry) { return entry.key.has_value(); });
    };
    Stage doubled;
    doubled.use_art(2);
    doubled.set_colour(tss::kSpritePalette + kGrass, kWhite);
    const Frame& fine = doubled.next();
    EXPECT_FALSE(any_kept(doubled)) << "at scale 2";
    // The scale-2 atlas is 256 pixels wide with 16 patterns of 16 pixels to a row. The four points
    // tested are the pattern's first pixel, its right and lower neighbours and its last pixel, so
    // a pattern drawn at half size would fail.
    const int corner = kGrass / 16 * 16 * 256 + kGrass % 16 * 16;  // of the pattern in the scale-2 atlas
    for (const int at : {corner, corner + 1, corner + 256, corner + 15 * 256 + 15})
        EXPECT_EQ(fine.atlas_hi[at], console_rgb(kWhite) | kOpaque) << at;

    Stage stage;
    stage.use_art();
    stage.next();
    const std::optional<AtlasCache::Key> kept = stage.builder->atlas.entries[kGrass].key;
    ASSERT_TRUE(kept);
    {
        const base::SwitchOverride trace{"VO_ATLAS_DEBUG", "500"};
        stage.set_colour(tss::kSpritePalette + kGrass, kWhite);
        // While the trace runs the pattern is drawn anew with the white, but the cache entry keeps
        // the old key. The picture after the block sees a key that no longer matches and replaces
        // it.
        EXPECT_EQ(stage.next().atlas[atlas_index(kGrass, 0)], console_rgb(kWhite) | kOpaque);
        EXPECT_EQ(stage.builder->atlas.entries[kGrass].key, kept);
    }
    stage.next();
    EXPECT_NE(stage.builder->atlas.entries[kGrass].key, kept) << "the trace is over: the record is made anew";
}

TEST(Atlas, APatternStopsFlashingWithItsMarkWhileAnotherGoesOn) {
    constexpr u32 kAlpha = 0xFF000000, kFlashingAlpha = 0xFE000000;
    constexpr int kCleared = kGrass, kStill = kSand;  // both filled with their colour index
    Stage stage;
    stage.use_art();
    stage.inputs.arena = true;
    for (const int cell : {kCleared, kStill}) {
        // One mask bit stands for each of the 64 pixels. Both patterns are filled with their own
        // index, so that index is the value to match. A flashing pixel is marked by alpha 0xFE in
        // place of 0xFF.
        stage.inputs.arena_flash_masks[cell] = ~u64{0};
        stage.inputs.arena_flash_values[cell] = static_cast<u8>(cell);
    }
    const auto alpha = [&](int cell) { return stage.frame().atlas[atlas_index(cell, 3) + 4] & kAlpha; };
    stage.next();
    ASSERT_EQ(alpha(kCleared), kFlashingAlpha);
    stage.inputs.arena_flash_masks[kCleared] = 0;
    stage.inputs.arena_flash_values[kCleared] = 0;
    for (int picture = 0; picture < 3; ++picture) {
        stage.next();
        EXPECT_EQ(alpha(kCleared), kAlpha) << picture;
        EXPECT_EQ(alpha(kStill), kFlashingAlpha) << picture;
    }
}

TEST(Atlas, ArenaTilesShadeThePlayersColourByItsEightLevels) {
    constexpr u32 kTrim = 0x123456;
    const struct {
        int code;
        u32 body, shaded;
    } cases[]{
        {1, 0xFFFFFF, kTrim},    {2, 0xFFAC57, 0x745734}, {3, 0x0000FF, 0x3434FF}, {3, 0xFFFF57, 0xFFFF74},
        {3, 0x000000, 0x343400}, {3, 0x003400, 0x005700}, {3, 0x000057, 0x000057}, {5, 0x340034, 0x340034},
        {5, 0x5700CE, 0x3400AC}, {6, 0xFFAC00, 0xAC7400}, {4, 0x300000, 0x340000}, {2, 0x2A0000, 0x000000},
        {4, 0x1A1A1A, 0x000000},
    };
    for (const auto& [code, body, shaded] : cases) {
        EXPECT_EQ(arena_tile_colour(code, body, kTrim), shaded | kOpaque) << code << " " << std::hex << body;
    }
}

}  // namespace
}  // namespace test
