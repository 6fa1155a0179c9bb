/*
 * Checks that settings come back from their file unchanged, that the parser passes over damaged
 * lines and brings numbers into range, and that bindings swap keys and turn into pad bits. Where
 * whole Settings are compared, a stray change to a field the test doesn't name fails as well.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include "support/files.h"

using app::Action;
using app::PadButton;
using app::Settings;

TEST(Settings, SurviveARestart) {
    // The path holds an equals sign and letters outside ASCII, so a line has to be split at its
    // first sign and the rest kept as it stands.
    Settings settings{
        .rom = "C:\\ゲーム\\a=b.zip", .language = "pt-BR", .shader = "lcd", .volume = 30, .arena_time = 5};
    settings.picture = {.art = 0, .widescreen = 5, .fx3d = 3, .shake = 0};
    app::switch_picture_mode(settings);
    settings.params["crt-scanlines/SCANLINE"] = 0.6f;
    settings.players[3] = {.swap = 1, .rumble = 0, .place = 2};
    app::bind(settings.players[1].buttons, Action::Save, PadButton::LeftTrigger);
    app::bind(settings.keys, Action::Jump, "Left Shift");

    const test::TempFolder folder;
    ASSERT_TRUE(app::save_settings(settings, folder.path("settings.ini")));
    EXPECT_EQ(app::load_settings(folder.path("settings.ini")), settings);
    const std::string text = test::read_text(folder.path("settings.ini"));
    for (const char* line :
         {"\nparam.crt-scanlines/SCANLINE=0.6\n", "\npreset1=0,5,1,3,1,0\n", "\nenhanced=0\n", "\nswap_p4=1\n"}) {
        EXPECT_NE(text.find(line), text.npos) << line;
    }
}

TEST(Settings, ADamagedLineGetsItsDefaultAndTheRestIsKept) {
    const char* const lines[]{
        "volume=loud",        "volume=",
        "volume=99999999999", "=5",
        "no equals sign",     "unknown=1",
        "\xFF\xFE\x01",       "fps=30",
        "preset1=1,2",        "preset0=a,b,c,d,e,f",
        "pad1_jump=Q",        "param.lcd/GAPW=nan",
        "param.lcd/GAPW=x",
    };
    for (const std::string line : lines) {
        // The good line after the damaged one has spaces around its parts and a CRLF end, and must
        // still be read.
        EXPECT_EQ(app::parse_settings(line + "\r\n food = 1 \r\n"), Settings{.food = 1}) << line;
    }
    // A UTF-8 byte order mark before the first key is skipped. The literal is split because the f
    // of food is a hex digit and would be read as part of the \xBF escape.
    EXPECT_EQ(app::parse_settings("\xEF\xBB\xBF"
                                  "food=1"),
              Settings{.food = 1});
}

TEST(Settings, ValuesAreBroughtIntoRange) {
    const Settings settings =
        app::parse_settings("volume=250\nrun_lives=0\narena_stage=9\narena_time=4\nenhanced=7\nart=-1");
    EXPECT_EQ(settings.volume, 100);
    EXPECT_EQ(settings.run_lives, 1);
    EXPECT_EQ(settings.arena_stage, 8);
    // 4 comes down to 3, though a 5 is kept by the restart test: the times allowed have a gap.
    EXPECT_EQ(settings.arena_time, 3);
    EXPECT_EQ(settings.enhanced, 1);
    EXPECT_EQ(settings.picture.art, 0);
}

TEST(Bindings, TakingAnotherActionsKeyGivesItTheOldOne) {
    app::KeyBindings keys = app::default_keys();
    app::bind(keys, Action::Jump, "X");
    EXPECT_EQ(app::action_of(keys, "X"), Action::Jump);
    // Punch held X before and takes the Z that Jump gives up, so neither is left without a key.
    EXPECT_EQ(app::action_of(keys, "Z"), Action::Punch);
    EXPECT_EQ(app::action_of(keys, ""), std::nullopt);
}

TEST(Bindings, GiveTheConsolesPadBits) {
    const app::Actions held = bit_of(Action::Up) | bit_of(Action::Jump) | bit_of(Action::Third);
    // Up gives 0x01, and Jump gives 0x10, or 0x20 with the buttons swapped. Third adds 0x40 in the
    // arena's bits alone.
    EXPECT_EQ(app::pad_bits(held, false), 0x11);
    EXPECT_EQ(app::pad_bits(held, true), 0x21);
    EXPECT_EQ(app::arena_pad_bits(held, false), 0x51);
    EXPECT_EQ(app::pad_bits(bit_of(Action::Left) | bit_of(Action::Right), false), 0);
}
