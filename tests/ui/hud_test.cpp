/*
 * Draws HUD overlays, results screens and single widgets without a window, then checks the boxes,
 * words and colours read back from the vertices. An overlay goes in as plain data and is drawn
 * while the DrawnHud is constructed, so a test sets everything up first and only queries
 * afterwards. The results tests share one finished match and vary its age in frames, which decides
 * how far its animation has come. Expected positions are given in pixels, often as units times the
 * unit's size.
 */
#include "ui/hud/hud.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/switch.h"
#include "support/language.h"
#include "ui/drawing.h"
#include "ui/shell_screens.h"
#include "ui/widgets.h"

namespace {

using Rects = std::vector<ui::Rect>;
using Texts = std::vector<std::string>;

constexpr render::PerPlayer<u32> kColours{0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF};

struct DrawnHud : test::Drawing {
    explicit DrawnHud(const render::Overlay& overlay, float width = 1280, float height = 720) : Drawing(width, height) {
        // Must be filled before drawing. One solid colour lets the tests find the crown among the
        // fills.
        icons.slots[ui::kIconCrown].emplace().fill(kCrownColour);
        ui::draw_hud(surface, overlay, false);
        ui::draw_player_markers(surface, overlay);
    }

    static constexpr u32 kCrownColour = 0x123456FF;
};

TEST(Hud, TheUnitFollowsThePicturesHeight) {
    // The values fit the height divided by 320, rounded down but at least 1: 639 gives 1, 640
    // gives 2 and 960 gives 3.
    for (const auto& [height, unit] : {std::array<float, 2>{100, 1}, {639, 1}, {640, 2}, {959, 2}, {960, 3}})
        EXPECT_EQ(ui::ui_scale(test::Drawing(100, height).surface), unit);
    EXPECT_TRUE(DrawnHud({.lives_on = true}, 640, 0).renderer.overlay.empty());
}

TEST(Hud, ItemLayouts) {
    // The lives are 28 units wide and the money 46.
    const render::Overlay overlay{.lives_on = true, .money_on = true, .lives = 3, .money = "250"};
    const std::pair<std::optional<std::string>, Rects> layouts[]{
        {std::nullopt, {{540, 4, 96, 26}}},
        {"1", {{578, 4, 58, 26}, {578, 32, 58, 26}}},
        {"0", {{4, 4, 40, 26}, {578, 4, 58, 26}}},
        {"7", {{596, 4, 40, 26}, {578, 4, 58, 26}}},
    };
    for (const auto& [value, panels] : layouts) {
        const base::SwitchOverride layout("VO_HUD_LAYOUT", value);
        const DrawnHud hud(overlay, 640, 480);
        EXPECT_EQ(hud.panels(1), panels);
        // The money ends at 636 - 6 = 630 whichever layout is chosen.
        EXPECT_EQ(hud.run("250").box.right(), 630);
    }
}

TEST(Hud, TheRewindMarkStandsBesideTheSeed) {
    const DrawnHud hud({.hud = {.rewind_mark = 2}, .timer = "1:23", .seed_text = "42"}, 640, 480);
    // The two lower panels end 4 units above the bottom, as 457 + 19 = 476, and 3 units apart, as
    // 575 + 29 = 604 and the next starts at 607.
    EXPECT_EQ(hud.panels(1), (Rects{{575, 457, 29, 19}, {607, 457, 29, 19}, {4, 4, 51, 26}}));
    EXPECT_EQ(hud.run("<<").colour, ui::colour::kDarkGrey);
}

TEST(Hud, TheFrameRateKeepsClearOfEveryPanel) {
    const render::Overlay overlay{.hud = {.rewind_mark = 1},
                                  .lives_on = true,
                                  .money_on = true,
                                  .lives = 3,
                                  .money = "250",
                                  .timer = "12:34.56",
                                  .seed_text = "123456"};
    // These sizes give units of 1, 2 and 3, and the last one a much wider picture, so the free
    // space differs each time.
    for (const auto& [width, height] : {std::pair{640.0f, 480.0f}, {1280, 720}, {3840, 1080}}) {
        const DrawnHud hud(overlay, width, height);
        ui::draw_frame_rate(hud.surface, 60);
        const ui::Rect rate = hud.run("60 FPS").box;
        EXPECT_TRUE(rate.x >= 0 && rate.right() <= width && rate.bottom() <= height) << width << ": " << rate;
        for (const ui::Rect& panel : hud.panels(ui::ui_scale(hud.surface)))
            EXPECT_FALSE(test::overlap(rate, panel)) << width << ": " << panel;
    }
}

TEST(Hud, TheArenaBarCapsWinsAndReddensTheClock) {
    render::Overlay overlay{.hud = {.bar_on = true, .player_in = {true, false, true}, .wins = {100, 5, 7}}};
    for (const auto& [clock, colour] : {std::pair{"0:09", ui::colour::kRed}, {"0:10", ui::colour::kWhite}}) {
        overlay.hud.clock = clock;
        const DrawnHud hud(overlay, 640, 480);
        // 100 wins are shown as 99, which keeps the number to two digits.
        EXPECT_EQ(hud.run("99").box.x, 266 + 14);
        // Only the end is compared, because a run may begin with earlier text of the same colour
        // that stands a word's gap away.
        EXPECT_TRUE(hud.texts().back().ends_with(clock));
        EXPECT_EQ(hud.runs().back().colour, colour);
        // The widths add up to 108, and (640 - 108) / 2 = 266 centres the bar. The second player
        // is not in, so those 5 wins take no room.
        EXPECT_EQ(hud.panels(1), (Rects{{266, 4, 12 + 26 + 9 + 17 + 44, 20}}));
    }
}

TEST(Hud, ABannerHidesTheCountdownAndShrinksToFit) {
    EXPECT_EQ(DrawnHud({.hud = {.countdown = 0}}).run("GO!").box.h, 8 * 8);
    EXPECT_EQ(DrawnHud({.hud = {.countdown = 3, .banner = "Draw"}}).texts(), Texts{"DRAW"});
    const std::string banner(30, 'M');
    // At this size GO! has 8 pixels to a dot. Thirty letters would be too wide for that, so the
    // banner goes down to 4.
    EXPECT_EQ(DrawnHud({.hud = {.banner = banner}}).run(banner).box.h, 8 * 4);
}

TEST(Hud, MarkersOnOneEdgeKeepApartAndInPlayerOrder) {
    const std::pair<float, float> outside[]{{-60, 5}, {400, 500}, {290, -1}, {128, 216}};
    for (const auto& [x, y] : outside) {
        const DrawnHud hud({.hud = {.player_colour = kColours,
                                    .marker_on = {true, true, true, true},
                                    .marker_x = {x + 3, x + 2, x + 1, x},
                                    .marker_y = {y, y, y, y}}});
        const Rects tags = hud.panels(2);
        ASSERT_EQ(hud.texts(), (Texts{"P1", "P2", "P3", "P4"}));
        for (int i = 1; i < 4; ++i) EXPECT_TRUE(tags[i].x > tags[i - 1].right() || tags[i].y > tags[i - 1].bottom());
        hud.expect_texts_apart_within(hud.surface.picture);
    }
    // Here the marker gets no tag, whereas at (128, 216) above all four players have one.
    EXPECT_TRUE(DrawnHud({.hud = {.marker_on = {true}, .marker_x = {-50}, .marker_y = {215}}}).texts().empty());
}

render::Overlay results(int age, int winner = 0) {
    // Static because the overlay only holds its address and outlives this call. The top 4 of its
    // rows of 24 pixels stay empty, so the head begins on row 4.
    static const render::Portrait portrait = [] {
        render::Portrait picture{};
        std::fill(picture.begin() + 4 * 24, picture.end(), 0x808080FF);
        return picture;
    }();
    return {.hud = {.player_in = {true, false, false, true},
                    .wins = {5, 0, 0, 1},
                    .player_colour = kColours,
                    .match_over = true,
                    .match_winner = winner,
                    .results_age = age,
                    .player_picture = {&portrait, nullptr, nullptr, nullptr},
                    .award = {"one two six ten", "", "", "Trier"}}};
}

TEST(MatchOver, WinsCountUpAndTheChoicesComeLast) {
    // Fits one more win every 8 frames from 54 on: at 93, 39 / 8 gives 4, and at 94, 40 / 8 gives
    // 5. Text 2 is the winner's number, after the title and the name.
    for (const auto& [age, shown] : {std::pair{54, "0"}, {70, "2"}, {93, "4"}, {94, "5"}})
        EXPECT_EQ(DrawnHud(results(age)).texts().at(2), shown);
    EXPECT_TRUE(DrawnHud(results(7)).texts().empty());
    // The award is split into a large first word and a line with the next two; the fourth word is
    // not drawn. One win takes the singular.
    Texts expected{"P1 WINS", "P1", "5", "WINS", "ONE", "TWO SIX", "P4", "1", "WIN", "TRIER"};
    EXPECT_EQ(DrawnHud(results(179)).texts(), expected);
    expected.insert(expected.end(), {"PLAY AGAIN", "END"});
    EXPECT_EQ(DrawnHud(results(180)).texts(), expected);
    // An age of -1 gives the finished picture with the choices, without any animation.
    EXPECT_EQ(DrawnHud(results(-1)).texts(), expected);
}

TEST(MatchOver, ALineLargerOrSmallerThanTheUnitKeepsItsMiddleToTheHalfPixel) {
    // Its top moves by (unit - scale) x 3.5 from the line's place on the first card, which is red.
    const struct {
        int age;
        float height;
        std::string award;
        std::string text;
        float line;  ///< units below the card's top
        float drop;  ///< in pixels
    } cases[]{
        {96, 480, "", "5", 110, -10.5f},  // the winner's number at 4 units
        {100, 480, "", "5", 110, -3.5f},  // and at 2
        {133, 480, "one two", "ONE", 166, -3.5f},
        {200, 600, std::string(40, 'W'), std::string(36, 'W') + "...", 166 + 6, 3.5f},  // shrunk from 2 units to 1
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.age);
        render::Overlay overlay = results(each.age);
        overlay.hud.award[0] = each.award;
        const DrawnHud hud(overlay, 800, each.height);
        // The results have a unit of their own: at a height of 600 it is already 2, where
        // ui_scale() gives 1.
        const float u = each.height < 568 ? 1 : 2;
        const Rects fills = hud.fills_in(0x330000FF);
        // The card is known by its height of 196 units, since other fills may share its colour.
        // The list needs a name because the iterator points into it.
        const ui::Rect card = *std::ranges::find(fills, 196 * u, &ui::Rect::h);
        EXPECT_EQ(hud.run(each.text).box.y, card.y + each.line * u + each.drop);
    }
}

TEST(MatchOver, TheChoicesAreCentredInOneColumn) {
    const DrawnHud hud(results(200));  // a unit of 2
    const test::Run again = hud.run("PLAY AGAIN"), end = hud.run("END");
    // Ten letters are 10 x 9 - 1 = 89 units wide and three are 26, so the shorter choice starts
    // half the difference further right, 63 pixels.
    EXPECT_EQ(end.box.x - again.box.x, (89 - 26) * 2 / 2.0f);
    EXPECT_EQ(hud.fills_in(ui::colour::kYellow).at(0).x, again.box.x - 10 * 2);  // the arrow's first bar
}

TEST(MatchOver, OnlyAWinnerGetsRaysAndACrown) {
    const DrawnHud won(results(150)), drawn(results(150, -1));
    EXPECT_FALSE(won.fills_in(0xD80000FF).empty());
    EXPECT_TRUE(drawn.fills_in(0xD8B036FF).empty());
    // Each portrait pixel is a fill of its own. The first inked row takes fills 0 to 23, so fill
    // 24 starts the second, where the crown's lowest row must lie.
    EXPECT_EQ(won.fills_in(DrawnHud::kCrownColour).back().y, won.fills_in(0x808080FF).at(24).y);
    EXPECT_TRUE(drawn.fills_in(DrawnHud::kCrownColour).empty());
    EXPECT_EQ(drawn.texts().at(0), "MATCH OVER");
}

TEST(MatchOver, TheCrownSitsOnTheSecondRowWithInkEvenPastAGap) {
    static render::Portrait portrait{};  // a tuft on row 4, nothing on row 5, the head from row 6
    portrait[4 * 24 + 12] = 0x808080FF;
    std::fill(portrait.begin() + 6 * 24, portrait.end(), 0x808080FF);
    render::Overlay overlay = results(150);
    overlay.hud.player_picture[0] = &portrait;
    const DrawnHud hud(overlay);
    // Fill 0 is the single pixel of the tuft, so fill 1 is the first one on row 6. Taking simply
    // the row below the first ink would put the crown on the empty row 5.
    EXPECT_EQ(hud.fills_in(DrawnHud::kCrownColour).back().y, hud.fills_in(0x808080FF).at(1).y);
}

TEST(MatchOver, TheCrownsFirstBurstStartsFromTheCrownAsItLands) {
    // At 114 the crown is still 2 units up, and the 16 sparks of its first frame are one plus sign at its middle.
    const DrawnHud hud(results(114));  // a unit of 2: the crown is 32 x 32 units, the sparks' bars 6 x 2
    const Rects crown = hud.fills_in(DrawnHud::kCrownColour);
    const float middle_x = crown.front().x + 32, middle_y = crown.front().y + 32;
    Rects bars = hud.fills_in(ui::colour::kWhite);
    // Keeps the horizontal bar of each spark, 6 x 2 units or 12 x 4 pixels. The upright bars and
    // other white fills go.
    std::erase_if(bars, [](const ui::Rect& bar) { return bar.w != 12 || bar.h != 4; });
    ASSERT_EQ(bars.size(), 16u);
    EXPECT_EQ(bars.front(), (ui::Rect{middle_x - 6, middle_y - 2, 12, 4}));
}

TEST(MatchOver, RaysReachBeyondThePicture) {
    test::Drawing drawing(1280, 720);
    // The picture is narrowed before drawing, which DrawnHud would not allow, as it draws in its
    // constructor. The diagonal of 960 x 720 is 1200, so 600 pixels exceed the 480 from the middle
    // to either side.
    drawing.surface.picture = {160, 0, 960, 720};  // they grow to 600 pixels, half its diagonal
    ui::draw_hud(drawing.surface, results(134), false);
    const std::vector<ui::Rect> dots = drawing.fills_in(0xD80000FF);
    EXPECT_TRUE(std::ranges::any_of(dots, [](const ui::Rect& dot) { return dot.x < 160; }));
    EXPECT_TRUE(std::ranges::any_of(dots, [](const ui::Rect& dot) { return dot.right() > 1120; }));
}

TEST(MatchOver, TheAgeAloneMakesThePicture) {
    // The same age drawn twice must give identical vertices, so the animation may keep nothing
    // between calls and use no changing random numbers.
    const DrawnHud first(results(125)), later(results(126)), again(results(125));
    EXPECT_TRUE(first.renderer.overlay == again.renderer.overlay);
    EXPECT_FALSE(first.renderer.overlay == later.renderer.overlay);
}

TEST(MatchOver, AwardsStayOnTheirCardsInEveryLanguage) {
    render::Overlay overlay = results(200, -1);
    overlay.hud.player_in.fill(true);
    for (int language = 0; language <= lang::kPseudo; ++language) {
        const test::InLanguage in(language);
        for (int award = static_cast<int>(lang::Id::T_KO_KING); award < lang::kIdCount; ++award) {
            overlay.hud.award.fill(lang::tr(lang::Id{award}));
            // All four cards carry the same award and the picture gives a unit of 2, so the inset
            // of 6 pixels leaves 3 units inside the outline.
            const DrawnHud hud(overlay, 800, 600);
            hud.expect_texts_apart_within(hud.panels(2).at(0).inset(6));
        }
    }
    // Its 11 letters need 11 x 9 - 1 = 98 units, more than the 76 of a card, so it can't be shown
    // whole even at one pixel a dot.
    overlay.hud.award.fill("Unstoppable");  // on cards held at 76 units by a picture too small for it
    const DrawnHud small(overlay, 260, 200);
    small.expect_texts_apart_within(small.panels(1).at(0).inset(3));
}

TEST(MatchOver, CardsTooWideForThePictureKeepThePanelInsideIt) {
    for (int players = 2; players <= 4; ++players) {
        SCOPED_TRACE(players);
        render::Overlay overlay = results(200, -1);
        overlay.hud.player_in = {true, true, players > 2, players > 3};
        overlay.hud.award.fill(std::string(40, 'W'));  // wider than any card the picture has room for
        const DrawnHud hud(overlay, 640, 480);         // a unit of 1
        const ui::Rect panel = hud.panels(1).at(0);
        // Both edges are checked, because a panel that is centred but too wide leaves the picture
        // on both sides.
        EXPECT_GE(panel.x, 0);
        EXPECT_LE(panel.right(), 640);
    }
}

TEST(Widgets, TheNoticeFadesAndTheButtonTellsItsPlace) {
    // The alpha is capped at 1 and cut to a whole number: 0.5 x 255 = 127.5 gives 0x7F.
    for (const auto& [alpha, colour] : {std::pair{0.5f, 0xFFFFFF7Fu}, {3.0f, 0xFFFFFFFFu}, {0.0f, 0u}}) {
        test::Drawing drawing(640, 480);
        ui::draw_notice(drawing.surface, 2, "One", "Two", alpha);
        // At an alpha of 0 nothing is drawn, and run() would fail the test for a missing text, so
        // the empty overlay is asked for first.
        EXPECT_EQ(drawing.renderer.overlay.empty() ? 0 : drawing.run("ONE").colour, colour);
    }
    test::Drawing narrow(320, 240);  // a line too wide for the window
    ui::draw_notice(narrow.surface, 2, std::string(40, 'M'), "Two", 1);
    narrow.expect_texts_apart_within(narrow.panels(2).at(0).inset(6));
    test::Drawing drawing(640, 480);
    // x is the button's middle and y its top: 262 + 116 / 2 = 320. The box it occupies is
    // returned.
    EXPECT_EQ(ui::draw_button(drawing.surface, 320, 100, 2, "Open", true), (ui::Rect{262, 100, 116, 38}));
    EXPECT_EQ(drawing.run("OPEN").colour, ui::colour::kYellow);
}

TEST(Widgets, ASparkBurstFliesFallsAndTwinklesOnlyInItsOwnFrames) {
    // 12 sparks from frame 96 for 24 frames, 3 units a frame; two bars each.
    const auto burst = [](int frame) {
        test::Drawing drawing(640, 480);
        ui::draw_sparks(drawing.surface, 100, 100, 96, 12, 24, 3, frame, 1);
        return drawing.fills();
    };
    const auto count = [](const std::vector<test::Fill>& fills, u32 colour) {
        return std::ranges::count(fills, colour, &test::Fill::colour);
    };
    EXPECT_TRUE(burst(95).empty());
    EXPECT_TRUE(burst(120).empty());
    EXPECT_EQ(count(burst(96), ui::colour::kWhite), 24);
    // Spark 0 at frame 102: hash 1.1363, so 20.45 pixels out at 15 degrees, and 1.08 fallen.
    const std::vector<test::Fill> sixth = burst(102);
    EXPECT_EQ(count(sixth, ui::colour::kGold), 24);
    // 20.45 pixels at 15 degrees are 19.76 across and 5.29 down, or 6.37 with the fall. Half a bar
    // back from there, 116.76 and 105.37 round to 117 and 105.
    EXPECT_EQ(sixth.at(0).box, (ui::Rect{117, 105, 6, 2}));
    EXPECT_EQ(count(burst(112), ui::colour::kOrange), 24) << "every spark shows until the last 7 frames";
    // In the last 7 frames, 113 to 119, half of the sparks show at a time, so 6 sparks give 12
    // bars. 118 is the latest that can be tried, since the next frame must still have a fill to
    // compare.
    for (const int frame : {113, 114, 118}) {
        const std::vector<test::Fill> late = burst(frame);
        EXPECT_EQ(count(late, ui::colour::kOrange), 12) << frame;
        EXPECT_NE(late.at(0).box, burst(frame + 1).at(0).box) << "the other half shows the next frame";
    }
}

}  // namespace
