/*
 * Drives the picture builder with a simulated console and checks what it decides about a scene:
 * extents and camera steps, scenery, the title's changes, the lake's rooms, water lines and
 * lightning, and at the end the decoded tiles and the store of map cells. A test writes memory,
 * registers, tiles or map cells, builds pictures, mainly through Stage's next() and run(), and
 * reads the resulting Frame or single pixels. The Builder carries state from one picture to the
 * next, so the number and order of these calls matter. Where a test names a switch, it covers the
 * picture with and without it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "base/switch.h"
#include "render/paint/fallbacks.h"
#include "render/picture/stage.h"
#include "render/scene/backdrops.h"
#include "render/title/picture_pack.h"
#include "render/title/pictures.h"
#include "support/files.h"
#include "support/picture_stream.h"

namespace test {
namespace {

using namespace render;
using enum ram::Mode;

TEST(Scene, ExtentsAndStepsFollowTheCamera) {
    Stage stage{64};
    stage.look_at(100, 0);
    EXPECT_EQ(stage.next().level_left, -100);
    stage.look_at(116, 0);
    EXPECT_EQ(stage.next().cam_dx, 16);
    EXPECT_EQ(stage.frame().line_dx[0], -16);
    stage.look_at(133, 0);
    EXPECT_EQ(stage.next().cam_dx, 0) << "17 pixels are a jump";
    EXPECT_EQ(stage.frame().line_dx[0], 0);
    // The map is 64 cells or 512 pixels wide. Its left edge would lie at -240 but is cut off at
    // the view's left end, -216; its right edge lies at 512 - 240 = 272, inside the view.
    stage.look_at(240, 0);
    EXPECT_EQ(stage.next().level_left, -216);
    EXPECT_EQ(stage.frame().level_right, 272);

    // Without following there is no map to extend the picture, so the extents shrink to the
    // console's own 256 pixels.
    stage.following = false;
    EXPECT_EQ(stage.next().level_left, 0);
    EXPECT_EQ(stage.frame().level_right, 256);
    EXPECT_EQ(stage.frame().map, nullptr);
}

TEST(Scene, TheViewWidthSetsThePaintedPartWithAMarginOnEachSide) {
    struct Case {
        int width, left, right;
    };
    // The width beyond 256 is shared by both sides, and each side gets 24 pixels more. For 400
    // that is (400 - 256) / 2 + 24 = 96, hence -96 on the left and 256 + 96 = 352 on the right.
    for (const Case& c : {Case{256, -24, 280}, Case{688, -240, 496}, Case{400, -96, 352}}) {
        BuildInputs inputs;
        set_view_width(inputs, c.width);
        EXPECT_EQ(std::pair(inputs.view_left, inputs.view_right), std::pair(c.left, c.right)) << c.width;
    }
    BuildInputs unchanged;
    // A width of 0 is no request for an empty view: it leaves the default extents in place.
    set_view_width(unchanged, 0);
    EXPECT_EQ(std::pair(unchanged.view_left, unchanged.view_right), std::pair(kWideLeft, kWideRight));
}

TEST(Scene, VerticalStepWrapsWithTheNameTable) {
    Stage stage{32, 96};
    stage.look_at(0, 220);
    stage.next();
    stage.look_at(0, 226);
    EXPECT_EQ(stage.next().scroll_dy, -6);
}

TEST(Scene, BackdropStaysStillWhenTheMapIsSwapped) {
    Stage stage;
    stage.look_at(300, 0);
    stage.next();
    stage.builder->tracker.map = make_level_map(128, 24);
    // The new map counts its columns from another origin, so the camera jumps from 300 to 324
    // although nothing moves on the screen. The backdrop's own camera has to absorb those 24
    // pixels, or the scenery would jump.
    stage.builder->tracker.camera_x += 24;
    EXPECT_EQ(stage.next().bd_cam_x, 300);
}

TEST(Scene, TitleBeginsWithTwoBlankPictures) {
    Stage stage;
    stage.following = false;
    stage.set_state(ram::running(Title));
    // The third picture is the first one shown. Tests that need a visible title therefore build at
    // least three pictures before they look.
    for (const bool shown : {false, false, true}) {
        EXPECT_EQ(stage.next().display_on, shown);
        EXPECT_EQ(stage.word(0, 0) != 0, shown);
    }
}

TEST(Scene, WithArtThreeFramesAfterTheTitleAreBlankEvenIfItsScreenStaysLit) {
    struct Case {
        bool with_art;
        int step;
        std::vector<bool> shown;  ///< picture by picture after the title, whose screen stays in video memory
    };
    for (const Case& c : {Case{true, 1, {false, false, false, true, true}}, Case{true, 2, {false, true, true}},
                          Case{false, 1, {true, true, true, true}}}) {
        SCOPED_TRACE(testing::Message() << "art " << c.with_art << ", step " << c.step);
        Stage stage;
        stage.following = false;
        if (c.with_art) stage.use_art();
        stage.set_state(ram::running(Title));
        ASSERT_TRUE(stage.run(4).display_on);
        stage.set_state(ram::entering(LevelStart));
        // The blank time is counted in frames, not pictures. With step 1 the pictures fall on
        // frames 1, 2 and 3, all blank; with step 2 the first falls on frame 2 and is blank, and
        // the second falls on frame 4 and is shown.
        for (const bool shown : c.shown) EXPECT_EQ(stage.next(c.step).display_on, shown);
    }
}

TEST(Scene, TitleChangesLastTheirFramesAndRunOnFromTheLastItemToTheFirst) {
    for (const bool with_art : {false, true}) {
        Stage stage;
        stage.following = false;
        if (with_art) stage.use_art();
        stage.set_state(ram::running(Title));
        stage.inputs.title_cursor = 4;
        stage.run(3);
        const TitleState& title = stage.builder->carried.title;
        ASSERT_EQ(title.title_shown, 4);
        stage.run(40);
        ASSERT_FALSE(title.changing());

        stage.inputs.title_cursor = 0;
        int changing = 0;
        // Forty pictures outlast both expected lengths, so the count covers the whole change and
        // not just its beginning.
        for (int picture = 0; picture < 40; ++picture) changing += stage.next().valid && title.changing();
        EXPECT_EQ(changing, with_art ? 34 : 36);
        EXPECT_EQ(title.title_direction, 1);
        // The items form a ring: from 4 to 0 was a step forward, direction 1, and so the way back
        // from 0 to 4 is a step backward rather than four forward.
        stage.inputs.title_cursor = 4;
        stage.next();
        EXPECT_EQ(title.title_direction, -1);
    }
}

TEST(Scene, TitleCaptionStartsOnceTheGameHasShownItsSixPictures) {
    Stage stage;
    stage.following = false;
    stage.set_state(ram::running(Title));
    const TitleState& title = stage.builder->carried.title;
    // The count reaches 6 on the fourth picture, which sets the caption's time to 0; the two after
    // it bring it to 2. A count that falls below 6 again stops the caption altogether.
    for (const int shown : {0, 5, 5, 6, 6, 6}) {
        stage.machine->ram_at(ram::kTitlePicturesShown) = static_cast<u8>(shown);
        stage.next();
    }
    EXPECT_EQ(title.caption_time, 2);
    stage.machine->ram_at(ram::kTitlePicturesShown) = 5;
    stage.next();
    EXPECT_EQ(title.caption_time, TitleState::kIdle);
}

/// The title on its pale ground, with an art pack that has the sea behind the run's item.
Stage title_with_art() {
    Stage stage;
    stage.following = false;
    stage.set_colour(kSky, kPaleYellow);
    stage.use_art();
    // Both flags are set so that a test can see the title drop kWater while it keeps kClampsRows.
    stage.add_backdrop(0x30, 5).layers[0].flags = layer_flag::kWater | layer_flag::kClampsRows;
    stage.set_state(ram::running(Title));
    return stage;
}

TEST(Scene, TitleSceneryIsNeverShownAsWaterUnlessTheOldRuleKeepsIt) {
    for (const bool old_rule : {false, true}) {
        SCOPED_TRACE(old_rule);
        const std::optional<base::SwitchOverride> water =
            old_rule ? std::optional<base::SwitchOverride>{std::in_place, "VO_TITLE_WATER_OLD"} : std::nullopt;
        Stage stage = title_with_art();
        stage.inputs.title_cursor = 1;
        // Forty-five pictures reach past the blank start and past the change of item, so the frame
        // shows the settled scenery.
        const Frame& frame = stage.run(45);
        ASSERT_FALSE(stage.builder->carried.title.changing());
        ASSERT_NE(frame.backdrop, nullptr);
        const ArtPack::Layer& sea = frame.backdrop->layers.at(0);
        EXPECT_EQ(sea.pixels.at(0) & kRgbMask, 0x100000u) << "the sea's own pixels";
        EXPECT_EQ(sea.row_offset, 7);
        EXPECT_EQ(sea.flags, old_rule ? layer_flag::kWater | layer_flag::kClampsRows : layer_flag::kClampsRows);
    }
}

TEST(Scene, APackLoadedAnewInPlaceShowsTitleSceneryMadeFromItsOwnArt) {
    // The title's scenery is made from the pack's, once for each builder; a pack loaded anew in place keeps its
    // address, and the renderer, which keeps the scenery that it made for a backdrop's address, tells it by its serial.
    Stage stage = title_with_art();
    stage.inputs.title_cursor = 1;  // the sea, borrowed from the pack
    PictureStream stream;
    BuildJob job{.inputs = stage.inputs};
    const auto next = [&] {
        ++stage.machine->vdp.frame_number;
        return stream.run_job(*stage.machine, job).backdrop;
    };
    for (int picture = 0; picture < 45; ++picture) next();
    const ArtPack::Backdrop* shown = stream.current()->backdrop;
    ASSERT_NE(shown, nullptr);
    // The title must show a copy and not an element of the pack's own vector. Otherwise the
    // changes below would reach the picture by themselves, and the test could not tell whether the
    // copy is made anew.
    ASSERT_FALSE(shown >= stage.pack.backdrops.data() &&
                 shown < stage.pack.backdrops.data() + stage.pack.backdrops.size())
        << "the title's copy of the sea";
    ASSERT_EQ(shown->layers.at(0).pixels.at(0) & kRgbMask, 0x100000u);
    for (const u32 sea : {0x200000u, 0x300000u, 0x400000u}) {
        // Loaded again in place, with a sea of another colour.
        u32& pixel = stage.pack.backdrops.back().layers.at(0).pixels.at(0);
        pixel = (pixel & ~kRgbMask) | sea;
        // The backdrop keeps its address and only its pixels change, so the serial is the one sign
        // of a new load. Three loads in a row show that each new serial is noticed, not just the
        // first.
        ++stage.pack.serial;
        const ArtPack::Backdrop* now = next();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->layers.at(0).pixels.at(0) & kRgbMask, sea) << "made from the new load";
        EXPECT_EQ(stream.current()->backdrop_serial, stage.pack.serial) << "the renderer's scenery follows the load";
    }
}

TEST(Scene, TitleSceneryFadesInFromNoneWhenTheItemBeforeHadNone) {
    Stage stage = title_with_art();
    stage.pack.backdrops.clear();  // neither the sea nor the title's own
    stage.add_backdrop(kWaterBlue, 0);
    stage.inputs.title_cursor = 1;
    ASSERT_EQ(stage.run(45).backdrop, nullptr);
    stage.inputs.title_cursor = 4;
    const Frame& frame = stage.next();
    const ArtPack::Backdrop* night = &*stage.builder->title_backdrops.title_slots->at(4);
    EXPECT_EQ(frame.backdrop, nullptr);
    EXPECT_EQ(frame.backdrop_b, nullptr);
    EXPECT_EQ(frame.backdrop_c, night);
    EXPECT_TRUE(frame.backdrop_lit);
    // The picture above and these 17 make 18 with the new scenery in backdrop_c. The next one ends
    // the change, and the scenery moves over to backdrop.
    EXPECT_EQ(stage.run(17).backdrop_c, night);
    EXPECT_EQ(stage.next().backdrop, night) << "the change is over";
    EXPECT_EQ(stage.frame().backdrop_c, nullptr);
}

TEST(Scene, TitlePicturesSlidingInFlashTheirFramesAtTheEndOnlyUnderTheOldRule) {
    const TitleRect& first = kTitleRects[4];  // they go in the order 4, 2, 3, 1, 0
    constexpr u32 kFlash = 0x84FFFFFF;
    for (const bool old_rule : {false, true}) {
        SCOPED_TRACE(old_rule);
        const base::SwitchOverride flash{"VO_TITLE_FLASH_OLD", old_rule ? "1" : "0"};
        Stage stage = title_with_art();
        ui::IconPack pictures;
        std::string error;
        ASSERT_TRUE(ui::load_icon_pack(pictures, test::cartridge(), error)) << error;
        stage.inputs.icon_pack = ui::icon_pack(pictures);
        stage.inputs.title_cursor = 0;
        stage.run(45);
        stage.inputs.title_cursor = 1;
        std::string flashed;  // by the slide's frame
        // The string gets one character for each frame of the slide, and the check on title_time
        // keeps the two in step. Under the old rule the flash falls on times 14 and 15.
        for (int time = 0; time <= 17; ++time) {
            stage.next();
            ASSERT_EQ(stage.builder->carried.title.title_time, time);
            // These four points are the corners of a one-pixel frame just outside the rectangle,
            // whose right and bottom are already the first pixels beyond it.
            const bool all_round = stage.word(first.left - 1, first.top - 1) == kFlash &&
                                   stage.word(first.right, first.bottom) == kFlash &&
                                   stage.word(first.left - 1, first.bottom - 1) == kFlash &&
                                   stage.word(first.right, first.top) == kFlash;
            flashed += all_round ? 'F' : '.';
        }
        EXPECT_EQ(flashed, old_rule ? "..............FF.." : "..................");
    }
}

/// The map of the lake's rooms, with art: a cave with water in its door room.
Stage lake_map() {
    Stage stage;
    stage.following = false;
    stage.use_art();
    stage.set_level(17);
    stage.set_colour(kSky, kCaveRed);
    stage.fill(0, 12, 128, 12, kWater);  // more than an eighth of the cave's count
    stage.fill(0, 0, 1, 1, kRock);       // a corner of another colour: the map, not one of its rooms
    stage.look_at(0, 0);
    return stage;
}

TEST(Scene, TheLakeMapsDoorRoomGlowsUnderAVignetteAsItsSwitchesAllow) {
    // Each of the first two switches takes away one effect and leaves the other: no vignette but a
    // glow, or a vignette without a glow. While the map is still being set up neither appears,
    // unless VO_SMEER_MAP_OLD brings both back.
    const struct {
        const char* old_rule;
        bool entering;  ///< the game is still setting the map up
        float vignette;
        bool glow;
    } cases[]{
        {nullptr, false, 0.55f, true},
        {"VO_ROOM_VIGNETTE_OLD", false, 0, true},
        {"VO_SMEER_GLOW_OLD", false, 0.55f, false},
        {nullptr, true, 0, false},
        {"VO_SMEER_MAP_OLD", true, 0.55f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.old_rule ? c.old_rule : "present rules")
                                        << (c.entering ? ", entering" : ""));
        std::optional<base::SwitchOverride> old_rule;
        // The override is made only for a case that names a switch. It ends with the loop's turn,
        // so it cannot leak into the next case.
        if (c.old_rule) old_rule.emplace(c.old_rule);
        Stage stage = lake_map();
        stage.set_state(c.entering ? ram::entering(Play) : ram::running(Play));
        const Frame& frame = stage.run(3);
        EXPECT_FLOAT_EQ(frame.vignette, c.vignette);
        const Light& door = frame.lights[0];
        EXPECT_EQ(std::tuple(door.x, door.y, door.width, door.height),
                  c.glow ? std::tuple(224.0f, 160.0f, 64.0f, 64.0f) : std::tuple(0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(frame.lights[1].width, 0) << "no treasure glows in the door's room";
    }
}

TEST(Scene, TheDoorOnTheLakeMapOpensOnTheGoldRoomAsLineZeroShowsItUnlessTheOldRuleLeavesIt) {
    const struct {
        bool old_rule;
        bool lower_lines_scrolled;  ///< every line but the first shows the name table 40 pixels further right
    } cases[]{{false, false}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "old rule " << c.old_rule << ", lower lines scrolled "
                                        << c.lower_lines_scrolled);
        const base::SwitchOverride door_view{"VO_DOOR_VIEW_OLD",
                                             c.old_rule ? std::optional<std::string>{"1"} : std::nullopt};
        Stage stage = lake_map();
        stage.add_backdrop(kCaveRed, 35, 0x100000);  // the gold room, seen through the door
        stage.set_colour(kNight, kSkyBlue);
        stage.fill(10, 4, 2, 3, kNight);  // the door: cells that show nothing but colour 0x30
        stage.look_at(0, 0);
        if (c.lower_lines_scrolled) {
            for (int line = 1; line < kGameHeight; ++line) stage.machine->vdp.lines[line].regs[8] = 40;
        }
        stage.set_state(ram::running(Play));
        stage.run(3);
        for (const auto& [x, y] : {std::pair{80, 32}, {95, 55}, {84, 40}}) {
            // The layer's pixels encode their place and repeat every 60 columns. For (95, 55) that
            // is 256 × 55 = 0x3700 plus 95 % 60 = 0x23, so the pixel must be 0x103723. The first
            // two points are the door's opposite corners.
            const u32 beyond = 0x100000 + 256 * y + x % 60;
            EXPECT_EQ(stage.word(x, y) & kRgbMask, c.old_rule ? console_rgb(kSkyBlue) & kRgbMask : beyond)
                << x << ", " << y;
        }
        if (c.lower_lines_scrolled) {
            EXPECT_EQ(stage.word(125, 40) & kRgbMask, console_rgb(kSkyBlue) & kRgbMask)
                << "where line 40 shows the door, line 0 shows none";
        }
    }
}

TEST(Scene, TheGoldRoomsWallOnTheLakeMapOpensOnTheDoorRoomUnlessTheOldRuleLeavesItOut) {
    const struct {
        const char* old_rule;
        int blank_tile;  ///< of the wall's five, still empty
        bool wall;
    } cases[]{{nullptr, -1, true}, {"VO_GOLD_WALL_OLD", -1, false}, {nullptr, 61, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.old_rule ? c.old_rule : "present rules") << ", blank tile "
                                        << c.blank_tile);
        std::optional<base::SwitchOverride> gold_wall;
        if (c.old_rule) gold_wall.emplace(c.old_rule);
        Stage stage = lake_map();
        // This covers exactly the cells that lake_map() filled with water. If some water stayed,
        // the room could still pass for the one with the door.
        stage.fill(0, 12, 128, 12, kSand);  // gold, not water: the gold room
        stage.look_at(0, 0);
        stage.add_backdrop(kCaveRed, 34, 0x100000);  // the door room, seen through the wall
        // The five tiles are drawn in the machine's tile memory, apart from the wall's words in
        // the image. One that is still empty is enough to keep the whole wall from being shown.
        for (int tile = 57; tile <= 61; ++tile)
            stage.set_tile(tile, [&](int, int) { return tile == c.blank_tile ? 0 : kRock; });
        // The wall's picture in the image: 4 by 6 tiles, each of colour 0x30.
        stage.set_colour(kNight, kSkyBlue);
        for (int word = 0; word < 24; ++word) stage.machine->rom[0x14420 + 2 * word] = kNight;
        stage.set_state(ram::running(Play));
        stage.run(3);
        for (const auto& [x, y] : {std::pair{-48, 112}, {-40, 120}, {-17, 159}}) {
            // Adding 256 keeps the remainder from being negative to the left of the screen. For
            // (-48, 112) it gives 208 % 60 = 28, so the pixel must be 0x10701C.
            const u32 beyond = 0x100000 + 256 * y + (x + 256) % 60;
            EXPECT_EQ(stage.word(x, y) & kRgbMask, c.wall ? beyond : console_rgb(0x0B) & kRgbMask) << x << ", " << y;
        }
        // One point above the wall, one to its left and one to its right, each a single pixel
        // outside its 32 by 48 pixels. They keep the room's colour in all cases.
        for (const auto& [x, y] : {std::pair{-40, 111}, {-49, 120}, {-16, 120}})
            EXPECT_EQ(stage.word(x, y) & kRgbMask, console_rgb(0x0B) & kRgbMask)
                << "beside the wall: " << x << ", " << y;
    }
}

TEST(Scene, TheGoldRoomsWallTakesTileZeroForAWordThatTheImageDoesNotHoldWhole) {
    // Image words 0x14420 + 2 × (4 × (row / 8) + 3 − column / 8), mirrored; the image ends inside the first row's
    // first.
    std::vector<u8> rom(0x14427);
    // Column 8 takes word 3 - 1 = 2, at 0x14424: 0x0134, which becomes 0x0334 with the mirror bit
    // 0x0200. Column 0 takes word 3, of which only the low byte is in the image, and (24, 8) takes
    // word 4, which lies wholly beyond it. Both give tile 0 with the mirror bit.
    rom[0x14424] = 0x34, rom[0x14425] = 0x01;
    rom[0x14426] = 0x12;
    const struct {
        int column, row;
        u16 word;
    } cases[]{{8, 0, 0x0334}, {0, 0, 0x0200}, {24, 8, 0x0200}};
    for (const auto& c : cases) EXPECT_EQ(gold_door_word(rom, c.column, c.row), c.word) << c.column << ", " << c.row;
}

TEST(Scene, SpritesAreClippedAtTheBlankedColumnUnlessTheWidePictureDrawsIt) {
    // The clip at 8 is lifted only when all three conditions meet: the lake map, narrow following
    // and the present rule. Each of the other cases breaks one of them.
    const struct {
        bool lake, narrow_follow, old_rule;
        int clip;
    } cases[]{
        {false, true, false, 8},
        {true, true, false, kNoSpriteClip},
        {true, true, true, 8},
        {true, false, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.lake ? "lake map" : "a screen") << (c.narrow_follow ? ", narrow" : "")
                                        << (c.old_rule ? ", old rule" : ""));
        const base::SwitchOverride column{"VO_SPRITE_COLUMN_OLD",
                                          c.old_rule ? std::optional<std::string>{"1"} : std::nullopt};
        Stage stage = c.lake ? lake_map() : Stage{};
        stage.following = false;
        for (tss::LineRecord& line : stage.machine->vdp.lines) line.regs[0] |= 0x20;  // the game blanks column 0
        stage.inputs.narrow_follow = c.narrow_follow;
        EXPECT_EQ(stage.run(3).sprite_clip_x, c.clip);
    }
}

TEST(Scene, AfterTheCrashTheHeroSwimsInOpenWaterUnlessTheOldRuleKeepsTheLevels) {
    // The first case gets the scenery of variant 0 instead of the level's own. The others each
    // change one condition, the switch, following or the level, and get the level's own back.
    const struct {
        int level;
        bool following, old_rule;
        u8 variant;  ///< of the backdrop shown
    } cases[]{{5, true, false, 0}, {5, true, true, 5}, {5, false, false, 5}, {6, true, false, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.following ? "" : ", not following")
                                        << (c.old_rule ? ", old rule" : ""));
        const base::SwitchOverride crash_water{"VO_CRASHWATER_OLD",
                                               c.old_rule ? std::optional<std::string>{"1"} : std::nullopt};
        Stage stage;
        stage.following = c.following;
        stage.use_art();
        stage.set_level(static_cast<u8>(c.level));
        stage.add_backdrop(kWaterBlue, 0, 0x100000);
        stage.add_backdrop(kWaterBlue, static_cast<u8>(c.level), 0x200000);
        stage.fill(0, 0, 128, 24, kWater);
        stage.look_at(0, 0);
        const Frame& frame = stage.run(3);
        ASSERT_NE(frame.backdrop, nullptr);
        EXPECT_EQ(frame.backdrop->variant, c.variant);
    }
}

TEST(Scene, ColourWithSceneryWinsAndLevelStartHasNone) {
    Stage stage;
    stage.fill(0, 4, 128, 20, kRock);
    stage.look_at(0, 0);
    EXPECT_EQ(stage.next().backdrop_rgb, 0xAA5500u);

    Stage painted;
    painted.use_art();
    painted.add_backdrop(kSkyBlue, 0);
    const auto* own = &painted.add_backdrop(kSkyBlue, 2);
    // Rock fills 20 of the 24 rows and would win by count, as it does on the plain stage above.
    // Here only the sky's colour has scenery, so the sky wins although it covers just four rows.
    painted.fill(0, 4, 128, 20, kRock);
    painted.look_at(0, 0);
    EXPECT_EQ(painted.next().backdrop, own);
    EXPECT_EQ(painted.frame().backdrop_rgb, 0x0000FFu);
    painted.set_state(ram::entering(Play));
    EXPECT_EQ(painted.next().backdrop, nullptr);
}

TEST(Scene, TheForestShopShowsItsSceneryWithTheDisplayDarkToo) {
    Stage stage;
    stage.use_art();
    const auto* sky = &stage.add_backdrop(kSkyBlue, 0);
    const auto* forest = &stage.add_backdrop(0x04, 0);
    // The dark display hides the scenery except for the shop on the forest's level. The last case
    // shows the limit: with another dominant colour even that shop gets nothing while the display
    // is dark.
    const struct {
        int level;
        bool shop, on;
        u8 dominant;
        const ArtPack::Backdrop* shown;
    } cases[]{
        {kForestShopLevel, true, true, kSkyBlue, forest},
        {kForestShopLevel, true, false, kSkyBlue, forest},
        {kForestShopLevel, false, false, kSkyBlue, nullptr},
        {7, true, false, kSkyBlue, nullptr},
        {7, true, true, kSkyBlue, sky},
        {kForestShopLevel, true, false, kPaleYellow, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.shop ? ", shop" : "") << (c.on ? ", on" : "")
                                        << ", dominant " << int{c.dominant});
        // The test calls choose_backdrops() directly instead of building a whole picture, so it
        // has to fill in by hand the scene fields that would otherwise be set before that step.
        Frame out;
        Planes planes;
        Build build{*stage.machine, stage.inputs, stage.builder->tracker, nullptr, out, planes};
        Scene& scene = build.scene;
        stage.set_colour(kSky, c.dominant);
        scene.video = {stage.machine->vdp.frame_vram.data(), stage.machine->vdp.lines.data(), nullptr};
        scene.art = &stage.pack;
        scene.level = c.level;
        scene.mode = Shop;
        scene.shop = c.shop;
        for (int colour = 0; colour <= kColourMask; ++colour)
            scene.level_backdrops[colour] = stage.pack.backdrop(colour, c.level);
        out.display_on = c.on;
        choose_backdrops(build);
        EXPECT_EQ(out.backdrop, c.shown);
    }
}

TEST(Scene, TextBoxKeepsTheBackgroundColourAndTheMapsPatterns) {
    Stage stage;
    stage.set_tile(200, [](int, int) { return kSand; });
    // Column 40 starts at pixel 320, to the right of the 256-pixel screen. What is read there
    // comes from the map and not from the name table that the box overwrites.
    stage.fill(40, 0, 1, 24, 200);
    stage.run(5);
    stage.set_state(ram::running(TextBox));
    stage.set_tile(200, [](int, int) { return kSnow; });
    // The box covers 20 of the screen's 24 rows with another colour. Counted afresh, that colour
    // would become the background, so the one from before the box has to be kept.
    for (int at = 0; at < 20 * 32; ++at) stage.set_name(at % 32, at / 32, kNight);
    EXPECT_EQ(stage.next().backdrop_rgb, 0x0000FFu);
    EXPECT_EQ(stage.word(320, 0) & kRgbMask, 0xFFAA00u);

    stage.run(3);
    // One picture and then three more were built in the box, so a step of -3 returns to its first
    // one. The map's patterns must not have been lost on the way.
    stage.next(-3);
    EXPECT_EQ(stage.word(320, 0) & kRgbMask, 0xFFAA00u) << "after a rewind to the box's first picture";
}

struct Lake : Stage {
    Lake() : Stage{128, 72} {
        set_level(1);
        machine->ram_at(ram::kScrollFlags) = ram::scroll::kRight;
        use_art();
        add_backdrop(kSkyBlue, 1);
        add_backdrop(kWaterBlue, 0);
        // The tile lies in row 4, which starts at y = 32, and its first five lines are sky. The
        // water therefore begins at 32 + 5 = 37, while the reported surface is the start of the
        // 8-pixel row, 32.
        set_tile(20, [](int, int row) { return row < 5 ? kSky : kWater; });
        fill(0, 4, 128, 1, 20);
        fill(0, 5, 128, 67, kWater);
        look_at(256, 0);
        add_floor();
    }
};

TEST(Water, SurfaceIsRoundedDownAndRememberedBelowIt) {
    Lake lake;
    EXPECT_EQ(lake.next().water_y, 32) << "the water begins at 37";
    EXPECT_EQ(lake.frame().backdrop_c, &lake.pack.backdrops[1]);
    EXPECT_EQ(lake.word(-100, 20) >> 24, 0xB0u);
    EXPECT_EQ(lake.word(-100, 60) >> 24, 0xB1u);
    // The camera goes far below the surface, which then lies at 32 - 200 = -168 and can no longer
    // be found on the screen. The right answer depends on the height remembered from before.
    lake.look_at(256, 200);
    EXPECT_EQ(lake.next().water_y, 32 - 200);
}

TEST(Water, APictureWithoutArtKeepsTheRememberedSurface) {
    Lake lake;
    EXPECT_EQ(lake.next().water_y, 32);
    // The picture without art reports no line, but it must not erase the remembered height. The
    // camera is then placed deep under water, so that the surface cannot simply be found again.
    lake.inputs.art = nullptr;
    lake.following = false;
    EXPECT_EQ(lake.next().water_y, kNoLine);
    lake.inputs.art = &lake.pack;
    lake.following = true;
    lake.look_at(256, 200);
    EXPECT_EQ(lake.next().water_y, 32 - 200);
}

TEST(Water, ADarkPictureKeepsTheRememberedSurface) {
    Lake lake;
    EXPECT_EQ(lake.next().water_y, 32);
    // The dark picture in between must neither clear the remembered surface nor replace it; the
    // last check is again made at a depth where only the memory can answer.
    lake.set_display(false);
    lake.following = false;
    lake.next();
    lake.set_display(true);
    lake.following = true;
    lake.look_at(256, 200);
    EXPECT_EQ(lake.next().water_y, 32 - 200);
}

TEST(Water, AnInterludeKeepsTheSkyOverTheWater) {
    Lake lake;
    const ArtPack::Backdrop& water = lake.add_backdrop(kWaterBlue, 1);  // the commoner colour, then, stays dominant
    lake.set_state(ram::running(Interlude));
    const Frame& frame = lake.next();
    EXPECT_EQ(frame.backdrop, &water);
    EXPECT_EQ(frame.backdrop_b, &lake.pack.backdrops[0]);
    EXPECT_EQ(frame.backdrop_c, &water);
    EXPECT_FALSE(frame.backdrop_lit) << "the sky and the water meet at the water line, not by colour";
}

TEST(Water, OnlyWaterLevelsAndNotTheirSubAreasHaveASurface) {
    Lake dry;
    dry.set_level(2);
    EXPECT_EQ(dry.next().water_y, kNoLine);

    Lake cave;
    // The word at 0x66D6 points to the header at 0x10, and the byte at 0x11 belongs to the level's
    // own row table. While RAM holds the same 0x44 the hero is in the main area; 0x46 marks a
    // sub-area, which has no surface.
    cave.machine->rom[0x66D6] = 0x10;
    cave.machine->rom[0x11] = 0x44;
    cave.machine->set_ram_word(ram::kRowTable, 0x44);
    EXPECT_EQ(cave.next().water_y, 32);
    cave.machine->set_ram_word(ram::kRowTable, 0x46);
    EXPECT_EQ(cave.next().water_y, kNoLine);

    Lake cut_short;  // an image that ends before the level's header address
    cut_short.machine->rom.resize(0x66D6);
    // With the pointer cut off, a reader that took it as 0 would find 0x46 here, one byte into the
    // supposed header, and mistake the level for a sub-area.
    cut_short.machine->rom[1] = 0x46;
    cut_short.machine->set_ram_word(ram::kRowTable, 0x44);
    EXPECT_EQ(cut_short.next().water_y, 32) << "no header, so no sub-area";
}

TEST(Water, FillsGapsInTheMapBelowTheSurface) {
    Lake lake;
    // The unknown cells span columns 10 to 13, pixels 80 to 111, over the map's full height. Above
    // the surface the gap stays empty; below it the gap is painted as water.
    lake.fill(10, 0, 4, 72, kUnknownCell);
    lake.next();
    EXPECT_EQ(lake.level_word(84, 10), 0u);
    EXPECT_EQ(lake.level_rgb(84, 100), 0x00AAFFu);
}

TEST(Water, CrestsOfTheScreenGoOnIntoTheSides) {
    Lake lake;
    lake.set_tile(21, [](int column, int row) { return row < 5 ? kSky : row == 5 && column == 2 ? kSnow : kWater; });
    // Crests sit in the even columns only. With the camera at 256, screen x = -94 is map pixel
    // 162, two pixels into column 20, and 322 is two pixels into column 72. At 330 the map shows
    // column 73, which has no crest.
    for (int column = 0; column < 128; column += 2) lake.fill(column, 4, 1, 1, 21);
    lake.look_at(256, 0);
    lake.next();
    for (int y = 30; y < 37; ++y) EXPECT_EQ(lake.word(-94, y), 0xB00000FFu) << "sky, though below the water line";
    EXPECT_EQ(lake.word(-94, 37) & kRgbMask, 0xFFFFFFu);
    EXPECT_EQ(lake.word(322, 37) & kRgbMask, 0xFFFFFFu);
    EXPECT_EQ(lake.word(330, 37) & kRgbMask, 0x00AAFFu);
}

TEST(Scene, ABoltStrikesOnceAndFlickers) {
    Stage stage;
    stage.use_art();
    stage.add_backdrop(kSkyBlue, 0).layers[0].extra1 = 0.5f;
    stage.add_floor();
    EXPECT_EQ(stage.next().bolt_x, -1);
    stage.machine->ram_at(ram::kEntities + 64) = 0x41;
    std::string lit;
    // The entity's byte stays at 0x41 throughout the loop, so the dark end of the string also
    // shows that a lasting entity does not set off a second strike.
    for (int age = 0; age < 15; ++age) lit += stage.next().bolt_x == 0 ? '#' : '.';
    EXPECT_EQ(lit, "#######..###...");
    EXPECT_EQ(stage.frame().bolt[1], 250) << "it starts below the cloud";
}

TEST(Scene, LightningComesOnlyFromTheFarthestDriftingLayerEvenWhenThatLayerIsEmpty) {
    for (const float empty_drift : {0.0f, 0.5f}) {
        SCOPED_TRACE(empty_drift);
        Stage stage;
        stage.use_art();
        ArtPack::Backdrop& sky = stage.add_backdrop(kSkyBlue, 0);
        sky.layers[0].extra1 = 0.5f;
        sky.layers[0].factor1 = 0.5f;
        // The empty layer goes in front after the sky's values are set, because from then on
        // layers[0] is the empty one and the sky is layer 1. Its smaller factor makes it the
        // farther of the two.
        sky.layers.insert(sky.layers.begin(), ArtPack::Layer{.factor1 = 0.25f, .extra1 = empty_drift});
        stage.add_floor();
        stage.next();
        stage.machine->ram_at(ram::kEntities + 64) = 0x41;
        // bolt_x is the index of the layer that the bolt comes from. If the empty layer does not
        // drift, the sky at index 1 gets the bolt; if it drifts, it takes the bolt's place and,
        // having no pixels, shows none.
        EXPECT_EQ(stage.next().bolt_x, empty_drift == 0 ? 1 : -1);
    }
}

TEST(Scene, LakeRoomsGetTheirBackdropLightAndView) {
    Stage stage;
    stage.following = false;
    stage.set_level(17);
    stage.set_colour(kNight, kCaveRed);
    stage.use_art();
    stage.add_backdrop(kCaveRed, 0);
    const auto* door_room = &stage.add_backdrop(kCaveRed, 34);
    const auto* gold_room = &stage.add_backdrop(kCaveRed, 35, 0x200000);
    stage.fill(0, 0, 32, 24, kNight);
    stage.fill(0, 0, 32, 1, kRock);
    stage.fill(0, 20, 32, 4, kWater);
    // This patch is the opening to the other room, at pixels 32 to 63 by 80 to 127. In the water
    // room, (33, 81) must show the gold room's pixel: 0x200000 + 0x5100 + 0x21 = 0x205121.
    stage.fill(4, 10, 4, 6, kSky);
    stage.look_at(0, 0);
    EXPECT_EQ(stage.next().backdrop, door_room);
    EXPECT_FLOAT_EQ(stage.frame().vignette, 0.55f);
    EXPECT_EQ(stage.frame().lights[0].x, 224);
    EXPECT_EQ(stage.word(33, 81) & kRgbMask, 0x200000u + 81 * 256 + 33);

    stage.fill(0, 20, 32, 4, kSand);
    stage.look_at(0, 0);
    stage.machine->ram_at(ram::kEntities + 96) = 0x52;
    // The treasure's light does not come at once: seven pictures pass without it, and the eighth
    // is the first to have it.
    EXPECT_EQ(stage.run(7).lights[1].width, 0);
    EXPECT_EQ(stage.next().lights[1].step[3], 1);
    EXPECT_EQ(stage.frame().backdrop, gold_room);
}

TEST(Scene, PaleScreenKeepsPicturesOfLevelsOutOfTheBackdrop) {
    Stage stage;
    stage.following = false;
    stage.set_state(ram::running(Paused));
    stage.set_colour(kNight, kPaleYellow);
    std::ranges::copy(stage.machine->vdp.cram, &stage.machine->rom[0x2674]);
    stage.use_art();
    stage.fill(0, 0, 32, 24, kNight);
    stage.fill(2, 2, 6, 6, kSky);
    // The order of the fills matters. This cell has the page's pale colour but lies inside the sky
    // picture, so it must count as part of that picture and not as a hole through which the
    // backdrop shows.
    stage.fill(4, 4, 1, 1, kNight);
    stage.fill(20, 2, 6, 6, kRock);
    stage.look_at(0, 0);
    stage.next();
    EXPECT_EQ(stage.word(100, 100) >> 24, 0xA0u);
    EXPECT_EQ(stage.word(20, 20) >> 24, 0x84u);
    EXPECT_EQ(stage.word(34, 34) >> 24, 0x84u) << "a cloud in the picture";
    EXPECT_EQ(stage.word(170, 20) >> 24, 0x80u);
}

TEST(Tiles, OnlyChangedTilesAreDecodedAgainAndTheirColourMasksFollow) {
    tss::Vram vram{};
    const auto paint = [&](int tile, int index) {  // colour index `index` in the tile's left half, 0 in its right
        for (int row = 0; row < 8; ++row) {
            // Each row has four bytes, one for each bit of the colour index, and 0xF0 sets the
            // left four pixels. Index 5 has bits 0 and 2, so planes 0 and 2 get 0xF0.
            for (int plane = 0; plane < 4; ++plane)
                vram[tile * kPatternBytes + row * 4 + plane] = index >> plane & 1 ? 0xF0 : 0;
        }
    };
    paint(3, 5);
    paint(4, 15);
    TileSet set;
    u32 version = 0;
    decode_tiles(set, vram, version);
    EXPECT_EQ(version, 512u) << "every tile on first use";
    const auto used = [&](int tile) {
        std::string marks;
        // A mask has one bit for each row. Both colours of a painted tile appear in all eight
        // rows, so 0xFF is expected; '?' would reveal a mask that covers only some rows.
        for (const u8 mask : set.colour_mask(tile)) marks += mask == 0xFF ? 'x' : mask == 0 ? '.' : '?';
        return marks;
    };
    EXPECT_EQ(used(3), "x....x..........");
    EXPECT_EQ(used(4), "x..............x");
    EXPECT_EQ(set.tile(3)[3], 5);
    EXPECT_EQ(set.tile(3)[4], 0);

    paint(3, 2);
    decode_tiles(set, vram, version);
    EXPECT_EQ(version, 513u);
    // The first pass numbered the tiles 1 to 512, so tile 3 had version 4 and tile 4 still has 5.
    // Only the repainted tile gets the next number, 513.
    EXPECT_EQ(set.versions[3], 513u);
    EXPECT_EQ(set.versions[4], 5u);
    EXPECT_EQ(used(3), "x.x.............");
    EXPECT_EQ(set.colours[3], 0b101);
}

TEST(Cells, AnAnimatedCellKeepsItsFirstSightAndFollowsItsLastAndAnotherMapsStoreComesBackWithARewind) {
    Stage stage;
    stage.set_tile(20, [](int, int) { return kRock; });
    stage.fill(2, 2, 1, 1, 20);
    const u32 first_picture = stage.next().number;
    const CellStore& cells = stage.builder->cells;
    const int index = stage.map->width * 2 + 2;
    const u64 first_serial = stage.map->serial;
    ASSERT_EQ(cells.cell_serial, first_serial);
    EXPECT_EQ(cells.cell_state[index], kCellSteady);
    EXPECT_EQ(cells.cell_pattern[index], cells.cell_first_pattern[index]);
    const Pattern rock = cells.cell_pattern[index];

    // Two further sights are needed to tell the first pattern from the last: rock must stay as the
    // first, sand must end up as the last, and snow in between is kept in neither.
    for (const int colour : {kSnow, kSand}) {
        stage.set_tile(20, [=](int, int) { return colour; });
        stage.next();
    }
    EXPECT_EQ(cells.cell_state[index], kCellAnimated);
    EXPECT_EQ(cells.cell_first_pattern[index], rock);
    Pattern sand;
    std::copy_n(&stage.machine->vdp.frame_vram[20 * kPatternBytes], kPatternBytes, sand.begin());
    EXPECT_EQ(cells.cell_pattern[index], sand) << "the pattern of the last sight";

    stage.map = make_level_map(stage.map->width, stage.map->height);
    // The tracker has to get the same new map as the stage. Its new serial is what makes the
    // builder put the old store aside and start an empty one.
    stage.builder->tracker.map = stage.map;
    stage.fill(0, 0, stage.map->width, stage.map->height, kSky);
    stage.next();
    EXPECT_EQ(cells.cell_serial, stage.map->serial);
    EXPECT_EQ(cells.cell_state[index], kCellSteady) << "seen afresh on the new map";
    // The replaced store is journalled as a single record with cell -1 and the whole store in
    // `all`, not as one record for each cell. Only records of the newest picture are counted.
    int replaced = 0;
    for (std::size_t at = 0; at < cells.cell_journal.size(); ++at) {
        const CellChange& change = cells.cell_journal[at];
        replaced += change.number == stage.frame().number && change.cell == -1 && change.all;
    }
    EXPECT_EQ(replaced, 1) << "the old store goes to the journal as one record";

    // Restoring to the number after the first picture undoes the three later ones, the swap of
    // maps as well as both redrawn tiles. The cell is therefore steady again and has its rock
    // pattern back.
    restore(*stage.builder, first_picture + 1);
    EXPECT_EQ(cells.cell_serial, first_serial) << "the old store, whole";
    EXPECT_EQ(cells.cell_state[index], kCellSteady) << "as it was after the first picture";
    EXPECT_EQ(cells.cell_pattern[index], rock);
}

}  // namespace
}  // namespace test
