// Whole pictures of the test cartridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ranges>

#include "base/switch.h"
#include "cartridge/stage.h"
#include "render/builder.h"
#include "render/title/pictures.h"
#include "support/allocations.h"
#include "support/picture_stream.h"
#include "support/player.h"
#include "support/sample_art.h"

namespace test {
namespace {

using namespace render;

/// Runs one frame of a player who pushes on, jumps, punches and now and then looks at his items.
void play_on(tss::Machine& machine, int frame) {
    const bool leftward = machine.ram_at(ram::kLevel) == 13;
    const int buttons = (frame % 50 < 30 ? tss::pad::kButton1 : 0) | (frame % 16 < 2 ? tss::pad::kButton2 : 0);
    machine.quiet = false;
    machine.pause = frame == 200 || frame == 230;
    hold(machine, static_cast<u8>((leftward ? tss::pad::kLeft : tss::pad::kRight) | buttons));
}

/// The console's picture differs from the canvas only under sprites, in the hidden column and in the box's face.
testing::AssertionResult shows_the_consoles_background(const Frame& frame, const tss::Vdp& vdp) {
    std::vector<bool> covered(vdp.picture.size());
    const tss::VdpRegisters& regs = vdp.lines[0].regs;
    const u8* table = &vdp.frame_vram[regs.sprite_table()];
    for (int sprite = 0; sprite < tss::kSpriteCount && table[sprite] != tss::kSpriteListEnd; ++sprite) {
        for (int at = 0; at < 8 * regs.sprite_height(); ++at) {
            const int x = table[tss::kSpritePairsOffset + 2 * sprite] + at % 8 - (regs.sprites_shifted() ? 8 : 0);
            const int y = tss::sprite_top(table[sprite]) + at / 8;
            if (x >= 0 && x < kGameWidth && y >= 0 && y < kGameHeight) covered[y * kGameWidth + x] = true;
        }
    }
    for (int y = 0; y < kGameHeight; ++y) {
        for (int x = 8; x < kGameWidth; ++x) {
            const u32 rgb = frame.canvas[game_index(x, y)] & kRgbMask;
            if (covered[y * kGameWidth + x] || rgb == 0xFF55FF || (rgb | kOpaque) == vdp.picture[y * kGameWidth + x])
                continue;
            return testing::AssertionFailure() << "frame " << frame.number << " at " << x << ", " << y;
        }
    }
    return testing::AssertionSuccess();
}

#ifdef VASKORLO_SANITIZED
constexpr int kPlayedLevels[]{1, 16};
#else
constexpr int kPlayedLevels[]{1, 2, 3, 5, 6, 8, 11, 13, 16, 17};
#endif

TEST(Cartridge, PlainPictureIsTheConsolesOwnWideOrNarrow) {
    for (const int level : kPlayedLevels) {
        const auto machine = playing_level(level);
        PictureStream stream;
        BuildJob job;
        for (int frame = 0; frame < 400; ++frame) {
            play_on(*machine, frame);
            job.inputs.widescreen = frame < 300;
            if (frame % 3 != 0 || machine->ram_at(ram::kGameState) != ram::running(ram::Mode::Play)) continue;
            ASSERT_TRUE(shows_the_consoles_background(stream.run_job(*machine, job), machine->vdp))
                << "level " << level;
        }
    }
}

TEST(Cartridge, TheWaterLevelsGoOnBeyondTheirLeftEndsAsTheirFirstBlockColumn) {
    // The reef's level is closed by a wall of rock, and the bay's ground rows carry on into it unbroken, so beyond the
    // map's left end both repeat their first 16 pixels on every line.
    for (const int level : {3, 5}) {
        const auto machine = playing_level(level);
        PictureStream stream;
        for (int frame = 0; frame < 40; ++frame) {
            hold(*machine, 0);
            stream.run_job(*machine, {});
        }
        const Frame& frame = *stream.current();
        ASSERT_EQ(frame.cam_x, 0) << "level " << level;
        for (int y = 0; y < kGameHeight; ++y) {
            for (int x = -200; x < 0; ++x) {
                ASSERT_EQ(frame.canvas[game_index(x, y)] & kRgbMask, frame.canvas[game_index(x & 15, y)] & kRgbMask)
                    << "level " << level << " at " << x << ", " << y;
            }
        }
    }
}

TEST(Cartridge, TheRowCacheChangesNoPicturePlainOrWithArt) {
    for (const int level : kPlayedLevels) {
        const auto machine = playing_level(level);
        const ArtPack art = sample_art(*machine);
        PictureStream cached, direct;
        BuildJob job;
        for (int frame = 0; frame < 320; ++frame) {
            play_on(*machine, frame);
            if (frame % 8 != 0) continue;
            job.inputs.art = frame < 80 ? nullptr : &art;
            const Frame& fast = cached.run_job(*machine, job);
            const base::SwitchOverride no_cache{"VO_NO_PUT_CACHE"};
            ASSERT_TRUE(direct.run_job(*machine, job).canvas == fast.canvas)
                << "level " << level << ", frame " << frame;
        }
    }
}

TEST(Cartridge, ScreensThatReplaceALevelAtItsStartDoNotShowItBesideThem) {
    for (const ram::Mode mode : {ram::Mode::Shop, ram::Mode::Room, ram::Mode::Paused}) {
        const auto machine = playing_level(17);
        PictureStream stream;
        for (int frame = 0; frame < 100; ++frame) {
            if (frame == 10) machine->ram_at(ram::kGameState) = ram::entering(mode);
            hold(*machine, 0);
            stream.run_job(*machine, {});
        }
        ASSERT_TRUE(stream.current()->display_on);
        EXPECT_EQ(stream.current()->map, nullptr) << static_cast<int>(mode);
    }
}

/// Level 2 in play, and a stream that builds its pictures with the sample art or without.
struct LevelTwoPictures {
    std::unique_ptr<tss::Machine> machine = playing_level(2);
    ArtPack art = sample_art(*machine);
    PictureStream stream;
    BuildJob job;

    explicit LevelTwoPictures(bool with_art) { job.inputs.art = with_art ? &art : nullptr; }
};

TEST(Cartridge, ReplayingAfterARewindGivesThePicturesAgain) {
    for (const bool with_art : {false, true}) {
        LevelTwoPictures level{with_art};
        const auto& machine = level.machine;
        PictureStream& stream = level.stream;
        const BuildJob& job = level.job;
        std::unique_ptr<tss::Machine> at_90;
        std::vector<std::vector<u32>> canvases;
        for (int frame = 0; frame <= 100; ++frame) {
            if (frame == 90) at_90 = std::make_unique<tss::Machine>(*machine);
            play_on(*machine, frame);
            const Frame& built = stream.run_job(*machine, job);
            if (frame >= 90) canvases.emplace_back(built.canvas.begin(), built.canvas.end());
        }
        *machine = *at_90;
        for (int frame = 90; frame <= 100; ++frame) {
            play_on(*machine, frame);
            ASSERT_TRUE(std::ranges::equal(stream.run_job(*machine, job).canvas, canvases[frame - 90]))
                << "art " << with_art << ", frame " << frame;
        }
    }
}

TEST(Cartridge, ARewindBeyondTheHistoryFindsTheLevelAgain) {
    const auto machine = playing_level(2);
    PictureStream stream, fresh;
    std::unique_ptr<tss::Machine> early;
    for (int frame = 0; frame < static_cast<int>(kHistoryFrames) + 100; ++frame) {
        if (frame == 20) early = std::make_unique<tss::Machine>(*machine);
        hold(*machine, frame % 200 < 150 ? tss::pad::kRight : tss::pad::kLeft);
        stream.run_job(*machine, {});
    }
    *machine = *early;
    for (int frame = 0; frame < 30; ++frame) {
        hold(*machine, tss::pad::kRight);
        const Frame& back = stream.run_job(*machine, {});
        const Frame& anew = fresh.run_job(*machine, {});
        ASSERT_NE(back.map, nullptr) << frame;
        ASSERT_EQ(std::pair(back.cam_x, back.cam_y), std::pair(anew.cam_x, anew.cam_y)) << frame;
    }
}

TEST(Cartridge, ATakenBagAndABrokenBlockStayGoneBehindTheHeroUntilARewind) {
    constexpr int kBagColumn = 8, kBlockColumn = 12, kRow = 18;  // in cells; the screen's name table starts the level
    constexpr int kBag = 2, kBreakable = 6;                      // the kinds of block in a word's top bits
    const std::string air(32, ' '), ground(32, '#');
    const auto machine = playing_level(2, install(Stage{.rows = {"    $ x" + air.substr(7), ground, ground}}));
    ASSERT_TRUE(machine);
    const auto game_word = [&](int column) { return machine->ram_word(ram::kNameTableCopy + kRow * 64 + 2 * column); };
    ASSERT_EQ(game_word(kBagColumn) >> 13, kBag);
    ASSERT_EQ(game_word(kBlockColumn) >> 13, kBreakable);

    PictureStream stream;
    stream.run_job(*machine, {});
    const tss::Machine before = *machine;
    const u16 bag = game_word(kBagColumn), block = game_word(kBlockColumn);
    std::optional<u16> bag_left, block_left;  // what the game shows in their place once they are gone
    const auto step = [&](u8 pads) {
        hold(*machine, pads);
        if (!bag_left && game_word(kBagColumn) >> 13 != kBag) bag_left = game_word(kBagColumn);
        if (!block_left && game_word(kBlockColumn) >> 13 != kBreakable) block_left = game_word(kBlockColumn);
        stream.run_job(*machine, {});
    };
    // Up to the block, taking the bag; then punches until the block breaks; then on until both lie behind.
    for (int frame = 0; frame < 60; ++frame) step(tss::pad::kRight);
    for (int frame = 0; frame < 240 && !block_left; ++frame) step(frame % 8 == 0 ? tss::pad::kButton2 : 0);
    for (int frame = 0; frame < 600 && stream.tracker()->camera_x <= 160; ++frame) step(tss::pad::kRight);
    ASSERT_TRUE(bag_left && block_left);
    const WideTracker& tracker = *stream.tracker();
    ASSERT_TRUE(tracker.following);
    ASSERT_GT(tracker.camera_x, 8 * kBlockColumn + 16) << "both lie beside the game's picture";
    EXPECT_EQ(tracker.cell(kBagColumn, kRow), *bag_left);
    EXPECT_EQ(tracker.cell(kBlockColumn, kRow), *block_left);

    // Going back to before them brings both back.
    *machine = before;
    hold(*machine, 0);
    stream.run_job(*machine, {});
    ASSERT_TRUE(stream.tracker()->following);
    EXPECT_EQ(stream.tracker()->cell(kBagColumn, kRow), bag);
    EXPECT_EQ(stream.tracker()->cell(kBlockColumn, kRow), block);
}

TEST(Cartridge, AnArtSwitchKeepsTheLevelAndItsObjects) {
    constexpr int kSwitch = 200;
    const auto machine = playing_level(2);
    const ArtPack art = sample_art(*machine);
    PictureStream switched, always;  // the art comes on at kSwitch, or is there from the start
    BuildJob later, from_start;
    from_start.inputs.art = &art;
    const auto extra_sprites = [](const Frame& frame) {
        return std::ranges::count_if(frame.sprites, [](const Sprite& sprite) { return sprite.extra; });
    };
    u64 serial = 0;
    for (int frame = 0; frame < kSwitch + 40; ++frame) {
        play_on(*machine, frame);
        later.inputs.art = frame >= kSwitch ? &art : nullptr;
        const Frame& now = switched.run_job(*machine, later);
        const Frame& same = always.run_job(*machine, from_start);
        ASSERT_NE(now.map, nullptr) << frame;
        if (frame < kSwitch) {
            serial = switched.tracker()->map->serial;
            continue;
        }
        EXPECT_EQ(switched.tracker()->map->serial, serial) << frame;
        EXPECT_EQ(std::pair(now.cam_x, now.cam_y), std::pair(same.cam_x, same.cam_y)) << frame;
        EXPECT_EQ(extra_sprites(now), extra_sprites(same)) << frame;
    }
}

TEST(Cartridge, AnObjectFirstSeenBesideThePictureFadesInOverTwelvePictures) {
    constexpr int kFadePictures = 12;
    const std::string air(32, ' '), ground(32, '#');
    Stage stage{.rows = {air, ground, ground}};
    stage.lists = {{}, {1, 0x54, 0x20, 0x30, 0}};  // a walker near the start of the second screen
    const auto machine = playing_level(2, install(stage));
    ASSERT_TRUE(machine);
    PictureStream stream;
    std::vector<std::vector<float>> alphas;  // of the added sprites, picture by picture from the first
    for (int frame = 0; frame < 150 && alphas.size() < kFadePictures + 2; ++frame) {
        hold(*machine, tss::pad::kRight);
        const Frame& built = stream.run_job(*machine, {});
        std::vector<float> shown;
        for (const Sprite& sprite : built.sprites) {
            if (!sprite.extra) continue;
            shown.push_back(sprite.alpha);
            if (alphas.empty()) {
                EXPECT_GE(sprite.x, kGameWidth + 32) << "first seen well beside the picture";
            }
        }
        if (!shown.empty() || !alphas.empty()) alphas.push_back(shown);
    }
    ASSERT_EQ(alphas.size(), kFadePictures + 2u);
    for (int picture = 0; picture < kFadePictures + 2; ++picture) {
        const float expected = std::min(1.0f, static_cast<float>(picture + 1) / kFadePictures);
        ASSERT_FALSE(alphas[picture].empty()) << picture;
        for (const float alpha : alphas[picture]) EXPECT_FLOAT_EQ(alpha, expected) << picture;
    }
}

TEST(Cartridge, ThePauseScreenFadesInWithArtUnlessTheOldRuleShowsItAtOnce) {
    for (const bool old_rule : {false, true}) {
        SCOPED_TRACE(old_rule);
        const base::SwitchOverride pause_fade{"VO_PAUSE_FADE_OLD",
                                              old_rule ? std::optional<std::string>{"1"} : std::nullopt};
        const auto machine = playing_level(2);
        const ArtPack art = sample_art(*machine);
        PictureStream stream;
        BuildJob job;
        job.inputs.art = &art;
        for (int frame = 0; frame < 30; ++frame) {
            hold(*machine, 0);
            stream.run_job(*machine, job);
        }
        tap_pause(*machine);
        std::vector<float> fades;
        for (int frame = 0; frame < 60; ++frame) {
            hold(*machine, 0);
            fades.push_back(stream.run_job(*machine, job).eye);
        }
        if (old_rule) {
            EXPECT_EQ(std::ranges::max(fades), 0) << "the item screen shows at once";
            continue;
        }
        // A twelfth a frame, from the two frames of the press on, while the item screen keeps the game's own look;
        // then a sixteenth a frame back, since it rose over a pause.
        for (int picture = 0; picture < 12; ++picture) {
            EXPECT_FLOAT_EQ(fades[picture], std::min(1.0f, static_cast<float>(picture + 3) / 12)) << picture;
        }
        const auto falling = std::ranges::adjacent_find(fades, std::greater{});
        ASSERT_NE(falling, fades.end());
        for (auto fade = falling; fade + 1 != fades.end() && *fade > 0; ++fade) {
            EXPECT_NEAR(fade[0] - fade[1], 1.0f / 16, 1e-5) << fade - fades.begin();
        }
    }
}

TEST(Cartridge, ALevelOfMoreThanSixtyFourScreensGetsNoMap) {
    struct Case {
        int last_column, row_limit;
        bool mapped;
    };
    for (const Case& c : {Case{-1, -1, true}, Case{9, 8, false}, Case{65, 1, false}}) {
        const auto machine = playing_level(2);
        PictureStream stream;
        hold(*machine, 0);
        ASSERT_TRUE(stream.run_job(*machine, {}).map);
        for (int frame = 0; frame < 3; ++frame) {
            if (c.last_column >= 0) machine->ram_at(ram::kLastColumn) = static_cast<u8>(c.last_column);
            if (c.row_limit >= 0) machine->ram_at(ram::kRowLimit) = static_cast<u8>(c.row_limit);
            hold(*machine, 0);
            stream.run_job(*machine, {});
        }
        EXPECT_EQ(stream.tracker()->map != nullptr, c.mapped) << c.last_column << " by " << c.row_limit;
    }
}

TEST(Cartridge, TheTitlesEmptyFramesShowTheBackdropAndItsCaptionFitsItsBox) {
    const auto machine = power_on();
    machine->quiet = false;  // for the console's own picture
    const ArtPack art = sample_art(*machine);
    PictureStream stream;
    BuildJob job;
    job.inputs.art = &art;
    int pale_in_frames = 0;  // before the game has drawn them
    for (int frame = 0; frame < 330; ++frame) {
        hold(*machine, 0);
        const Frame& picture = stream.run_job(*machine, job);
        if (frame > 1 && picture.display_on &&
            machine->vdp.picture[9 * kGameWidth + 9] == (console_rgb(0x2F) | kOpaque))
            pale_in_frames += is_open(picture.canvas[game_index(9, 9)]) ? 1 : -1000;
    }
    EXPECT_GT(pale_in_frames, 0) << "an empty frame shows the backdrop as the screen around it does";
    ASSERT_EQ(machine->ram_at(ram::kGameState) & 0x0E, 0) << "on the title";
    const Frame& frame = *stream.current();
    // The caption is 69 pixels wide, so it starts at 127 + (73 - 69) / 2 in its box and ends at 197.
    EXPECT_EQ(frame.canvas[game_index(129 + 1, 128)] & kRgbMask, 0xFFFFFFu) << "the top of the caption's A";
    EXPECT_NE(frame.canvas[game_index(129, 128)] & kRgbMask, 0xFFFFFFu) << "the corner of the caption's A";
    EXPECT_EQ(frame.canvas[game_index(197, 128)] & kRgbMask, 0xFFFFFFu) << "the top of the last stroke of its N";
    for (int y = 128; y < 133; ++y) {
        EXPECT_NE(frame.canvas[game_index(198, y)] & kRgbMask, 0xFFFFFFu) << "a gap before the frame at 199, row " << y;
    }
}

TEST(Cartridge, TheTitlesLettersLieWhereThePictureThrowsNoShadow) {
    const auto machine = power_on();
    machine->quiet = false;  // for the console's own picture
    PictureStream stream;
    BuildJob job;
    job.inputs.title_cursor = 0;  // the menu's line takes the place of the game's own
    for (int frame = 0; frame < 250; ++frame) {
        hold(*machine, 0);
        stream.run_job(*machine, job);
    }
    ASSERT_EQ(machine->ram_at(ram::kGameState) & 0x0E, 0) << "on the title";
    const Frame& frame = *stream.current();
    // The screen's text, and the subtitle's colour.
    const std::array ink{console_rgb(machine->vdp.cram[1]), console_rgb(machine->vdp.cram[2])};
    int letter_pixels = 0;
    for (int y = 0; y < kGameHeight; ++y) {
        for (int x = 0; x < kGameWidth; ++x) {
            const bool in_frame =
                std::ranges::any_of(kTitleRects, [=](const TitleRect& r) { return r.contains(x, y); });
            const u32 word = frame.canvas[game_index(x, y)];
            if (in_frame || !(word & kPainted) || std::ranges::find(ink, word & kRgbMask) == ink.end()) continue;
            ++letter_pixels;
            ASSERT_TRUE(word & kNoShadow) << "a letter's pixel at " << x << ", " << y;
        }
    }
    EXPECT_GT(letter_pixels, 200) << "the subtitle and the line at the bottom";
}

/// The cartridge 250 pictures into its title, built with the sample art, its first item highlighted.
struct TitleWithArt {
    std::unique_ptr<tss::Machine> machine = power_on();
    ArtPack art;
    PictureStream stream;
    BuildJob job;

    TitleWithArt() {
        machine->quiet = false;  // for the console's own picture
        art = sample_art(*machine);
        job.inputs.art = &art;
        job.inputs.title_cursor = 0;
        for (int frame = 0; frame < 250; ++frame) {
            hold(*machine, 0);
            stream.run_job(*machine, job);
        }
    }
};

TEST(Cartridge, TheTitlesSubtitleTurnsWhiteWithArtAndItsBottomLineHasAWordWhereThePictureMarksOne) {
    TitleWithArt title;
    const auto& machine = title.machine;
    const PictureStream& stream = title.stream;
    ASSERT_EQ(machine->ram_at(ram::kGameState) & 0x0E, 0) << "on the title";
    // With art, the subtitle's block turns the colour of background entry 2 white, when that is one of the reds.
    const u8 entry_2 = machine->vdp.cram[2];
    ASSERT_TRUE(entry_2 == 0x02 || entry_2 == 0x03) << int{entry_2};
    const Frame& frame = *stream.current();
    int subtitle = 0, white = 0;
    for (int y = 46; y < 77; ++y) {
        for (int x = 150; x < 212; ++x) {
            if ((machine->vdp.picture[y * kGameWidth + x] & kRgbMask) != console_rgb(entry_2)) continue;
            ++subtitle;
            white += (frame.canvas[game_index(x, y)] & kRgbMask) == 0xFFFFFFu;
        }
    }
    EXPECT_GT(subtitle, 200);
    EXPECT_EQ(white, subtitle);
    // The bottom line's columns 140 to 179 are coloured apart, so no letter may straddle their ends.
    const u32 ink = console_rgb(machine->vdp.cram[1]);
    const auto inked = [&](int x) {
        for (int y = 176; y < 184; ++y)
            if ((machine->vdp.picture[y * kGameWidth + x] & kRgbMask) == ink) return true;
        return false;
    };
    for (const int x : {136, 137, 138, 139, 180, 181, 182, 183}) EXPECT_FALSE(inked(x)) << "column " << x;
    bool word = false;
    for (int x = 140; x < 180; ++x) word = word || inked(x);
    EXPECT_TRUE(word) << "a word between them";
}

#ifndef VASKORLO_SANITIZED
TEST(Cartridge, TheTitleComesBackAfterTheDemoWithItsSubtitleAsAtStartUp) {
    const auto machine = power_on();
    machine->quiet = false;
    const ArtPack art = sample_art(*machine);
    PictureStream stream;
    BuildJob job;
    job.inputs.art = &art;
    job.inputs.title_cursor = 0;
    const auto state = [&] { return machine->ram_at(ram::kGameState); };
    const auto titled = [&] { return ram::on_title(state()) && (state() & ram::kStateRunning); };
    const auto picture = [&] {
        hold(*machine, 0);
        return &stream.run_job(*machine, job);
    };
    // The words of the subtitle's block, some time after the title has begun.
    const auto subtitle = [&] {
        const Frame* frame = nullptr;
        for (int at = 0; at < 250; ++at) frame = picture();
        std::vector<u32> words;
        for (int y = 46; y < 77; ++y)
            for (int x = 150; x < 212; ++x) words.push_back(frame->canvas[game_index(x, y)]);
        return words;
    };
    for (int frame = 0; frame < 100 && !titled(); ++frame) picture();
    ASSERT_TRUE(titled());
    const std::vector<u32> at_start_up = subtitle();

    bool demo_ran = false;
    for (int frame = 0; frame < 2000 && !(demo_ran && titled()); ++frame) {
        picture();
        demo_ran |= ram::mode_of(state()) == ram::Mode::Demo;
    }
    ASSERT_TRUE(demo_ran);
    ASSERT_TRUE(titled());
    const std::vector<u32> after_demo = subtitle();

    // The demo's level must leave nothing behind: its blocks' tiles share numbers with the title's letters.
    int solid = 0, changed = 0;
    for (std::size_t at = 0; at < after_demo.size(); ++at) {
        solid += (after_demo[at] & kCastsShadow) != 0;
        changed += after_demo[at] != at_start_up[at];
    }
    EXPECT_EQ(solid, 0) << "pixels that cast a shadow";
    EXPECT_EQ(changed, 0) << "pixels that differ from the title at start-up";
}

TEST(Cartridge, TheDemoGivesWayToTheTitleThroughBlackPicturesEvenThreeFramesApart) {
    // A slow machine builds a picture every third frame. Whichever frame of three it builds, each picture of the
    // title's states is black until the title's own screen is lit: neither the demo's last picture under the title's
    // name, nor the backdrop colours of the screen being loaded.
    constexpr u32 kBlack = 0xFF000000, kTitleBackdrop = 0xFFFFFFAA;
    for (int phase = 0; phase < 3; ++phase) {
        SCOPED_TRACE(phase);
        const auto machine = power_on();
        machine->quiet = false;
        ASSERT_TRUE(hold_until(*machine, 0, ram::running(ram::Mode::Demo), 1500));
        hold(*machine, 0, phase);
        PictureStream stream;
        BuildJob job;
        job.inputs.title_cursor = 0;
        int black = 0, lit = 0;
        for (int at = 0; at < 1000 && lit < 5; ++at) {
            hold(*machine, 0, 3);
            const Frame& picture = stream.run_job(*machine, job);
            if (!ram::on_title(machine->ram_at(ram::kGameState))) continue;
            if (picture.clear_colour == kTitleBackdrop) {
                ++lit;
                continue;
            }
            ASSERT_EQ(picture.clear_colour, kBlack) << "at frame " << machine->frame;
            int shown = 0;
            for (int y = 0; y < kGameHeight; ++y)
                for (int x = 0; x < kGameWidth; ++x) shown += (picture.canvas[game_index(x, y)] & kRgbMask) != 0;
            ASSERT_EQ(shown, 0) << "at frame " << machine->frame;
            ++black;
        }
        EXPECT_GT(black, 5) << "the title is loaded in the dark";
        EXPECT_EQ(lit, 5) << "and then shown";
    }
}

TEST(Cartridge, TheTitleGivesWayToTheDemoThroughBlackPictures) {
    // The demo's level is loaded with the display off, and a screen that is off shows its border. Every picture from
    // the title's last to the demo's first is black: neither the title's screen under the demo's state, nor the
    // backdrop colour of the title or of the demo's level.
    constexpr u32 kBlack = 0xFF000000;
    const auto machine = power_on();
    machine->quiet = false;
    const auto state = [&] { return machine->ram_at(ram::kGameState); };
    for (int at = 0; at < 200 && !(ram::on_title(state()) && state() & ram::kStateRunning); ++at) hold(*machine, 0);
    ASSERT_TRUE(ram::on_title(state()) && state() & ram::kStateRunning);
    hold(*machine, 0, 1100);  // of the 1,200 frames that the title waits for a button
    PictureStream stream;
    BuildJob job;
    job.inputs.title_cursor = 0;
    int dark = 0;
    bool shown = false;
    for (int at = 0; at < 300 && !shown; ++at) {
        hold(*machine, 0);
        const Frame& picture = stream.run_job(*machine, job);
        if (ram::on_title(state())) continue;
        shown = state() == ram::running(ram::Mode::Demo) && picture.display_on;
        if (shown) break;
        ASSERT_EQ(picture.clear_colour, kBlack) << "at frame " << machine->frame;
        const auto lit = std::ranges::count_if(picture.canvas, [](u32 word) { return (word & kRgbMask) != 0; });
        ASSERT_EQ(lit, 0) << "at frame " << machine->frame;
        ++dark;
    }
    EXPECT_TRUE(shown) << "the demo begins";
    EXPECT_GT(dark, 20) << "its level is loaded in the dark";
}
#endif

TEST(Cartridge, TheTitleLeavesWithArtWithoutShowingItsScreenPlain) {
    TitleWithArt title;
    const auto& machine = title.machine;
    PictureStream& stream = title.stream;
    BuildJob& job = title.job;
    ASSERT_TRUE(is_drawing(stream.current()->canvas[game_index(100, 100)])) << "the title is lit";
    const std::array<u8, 0x4000> title_screen = stream.current()->vram;

    // Play is chosen: the menu closes and button 1 is held for four frames, as the title menu does.
    job.inputs.title_cursor = -1;
    int pictures = 0;
    for (int frame = 0; frame < 100; ++frame) {
        hold(*machine, frame < 4 ? tss::pad::kButton1 : 0);
        const Frame& picture = stream.run_job(*machine, job);
        if (picture.vram != title_screen) break;
        ASSERT_NE(machine->ram_at(ram::kGameState) & 0x0E, 0) << "the game has left its title";
        ++pictures;
        const auto painted = std::ranges::count_if(picture.canvas, [](u32 word) { return word & kPainted; });
        EXPECT_EQ(painted, 0) << "picture " << frame << " shows the title's screen without its art";
    }
    EXPECT_GT(pictures, 4) << "the title's screen stays in video memory beyond the pictures hidden for it";

    bool shown = false;  // the next screen, once the game has drawn it
    for (int frame = 0; frame < 60 && !shown; ++frame) {
        hold(*machine, 0);
        const Frame& picture = stream.run_job(*machine, job);
        shown = picture.display_on && std::ranges::any_of(picture.canvas, [](u32 word) { return word & kPainted; });
    }
    EXPECT_TRUE(shown);
}

#ifndef VASKORLO_SANITIZED
TEST(Cartridge, AWarmBuildAllocatesNothing) {
    for (const bool with_art : {false, true}) {
        LevelTwoPictures level{with_art};
        const auto& machine = level.machine;
        PictureStream& stream = level.stream;
        const BuildJob& job = level.job;
        // The history stops growing once it is full and each entry has been used.
        constexpr int kWarm = kHistoryFrames + 200;
        std::size_t made = 0;
        for (int frame = 0; frame < kWarm + 100; ++frame) {
            hold(*machine, frame % 20 < 10 ? tss::pad::kRight : tss::pad::kLeft);
            const std::size_t before = support::allocations();
            ASSERT_NE(stream.run_job(*machine, job).map, nullptr);
            if (frame >= kWarm) made += support::allocations() - before;
        }
        EXPECT_EQ(made, 0u);
    }
}
#endif

}  // namespace
}  // namespace test
