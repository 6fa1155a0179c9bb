/*
 * Checks the two pages that set up a game: the Lobby, which shares four seats among devices and
 * computers, and RunSetup, with its seed, stages and lives. Most tests fill in a page's fields
 * directly, send it a few inputs and compare fields or returned outcomes. The others draw a page
 * and look at its texts. The last one repeats the layout check for both pages in every language.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/language.h"
#include "ui/drawing.h"
#include "ui/pages/lobby.h"
#include "ui/pages/run_setup.h"

namespace {

using ui::Lobby;
using ui::RunSetup;
using Input = ui::RunSetupInput;
using Action = RunSetup::Outcome::Action;

// A device number, then its keys to join, leave and start. Devices 0 and 2 share X for leaving,
// which a joined list names once.
const std::vector<ui::LobbyInput> kInputs{
    {0, "Z", "X", "Enter"}, {1, "Cross", "Square", "Options"}, {2, "A", "X", "Start"}};

// Devices and computers together never exceed four seats: the second join of device 2 changes
// nothing, and three seated devices leave room for one computer, so +1 has no effect. Computers
// have no fixed seat but fill the free ones from the front, so the one in seat 1 moves to seat 3
// when device 3 joins. A failed leave() returns 4, a failed join() -1.
TEST(Lobby, SeatsGoToDevicesFirstAndComputersMakeWay) {
    Lobby lobby{.computers = 3, .row = Lobby::kComputers};
    for (const int device : {2, 0, 2, 1}) lobby.join(device);
    EXPECT_EQ(lobby.seats, (std::array{2, 0, 1, -1}));
    lobby.change(+1);
    EXPECT_EQ(lobby.computers, 1);
    EXPECT_EQ(lobby.leave(0), 1);
    EXPECT_EQ(lobby.leave(0), 4);
    using enum ui::SeatKind;
    EXPECT_EQ(lobby.seat_kinds(), (std::array{Human, Computer, Human, Empty}));
    EXPECT_EQ(lobby.join(3), 1);
    EXPECT_EQ(lobby.join(4), 3);
    EXPECT_EQ(lobby.computers, 0);
    EXPECT_EQ(lobby.join(0), -1);
}

// Lives and minutes form one range, with 9 lives next to 1 minute; it stops at 1 life and at 5
// minutes. Stage and teams wrap around.
TEST(Lobby, SomeValuesWrapAndOthersStop) {
    const std::tuple<Lobby, int, std::string_view> cases[]{
        {{.lives = 9, .row = Lobby::kMode}, +1, "Time: 1 min"},
        {{.time_minutes = 1, .row = Lobby::kMode}, -1, "Lives: 9"},
        {{.time_minutes = 3, .row = Lobby::kMode}, +1, "Time: 5 min"},
        {{.time_minutes = 5, .row = Lobby::kMode}, +1, "Time: 5 min"},
        {{.lives = 1, .row = Lobby::kMode}, -1, "Lives: 1"},
        {{.row = Lobby::kStage}, -1, "CASTLE"},
        {{.teams = 3, .row = Lobby::kTeams}, +1, "Off"},
        {{.cpu_level = 2, .row = Lobby::kCpuLevel}, +1, "Hard"},
        {{.best_to = 99, .row = Lobby::kBestTo}, +1, "99"},
    };
    // Taken by value, because change() edits the lobby and the table is const.
    for (auto [lobby, step, expected] : cases) {
        lobby.change(step);
        EXPECT_EQ(lobby.value_text(lobby.row), expected);
    }
}

TEST(Lobby, AFreeSeatInvitesTheUnseatedDevicesInTurn) {
    EXPECT_EQ(ui::join_names(kInputs, &ui::LobbyInput::leave_names), "X/Square");
    // Device 0 is seated, so only the other two are invited. All three free seats name the same
    // device at once, and at frame 45 none is named.
    for (const auto& [frames, first, second] : {std::array{0, 3, 0}, {45, 0, 0}, {65, 0, 3}}) {
        Lobby lobby{.seats = {0, -1, -1, -1}, .inputs = kInputs, .frames = frames};
        test::Drawing drawing(1280, 720);
        lobby.draw(drawing.surface);
        EXPECT_EQ(std::ranges::count(drawing.texts(), "PAD 1"), first);
        EXPECT_EQ(std::ranges::count(drawing.texts(), "PAD 2"), second);
    }
}

TEST(Lobby, ASeatLineDrawnSmallerKeepsItsMiddleToTheHalfPixel) {
    // At scale 2 on 640 pixels a seat is 68 units wide, 124 pixels of room: "ABCDEFGH" needs 142 at 2 and 71 at 1.
    const std::vector<ui::LobbyInput> inputs{{0, "Z", "X", "Enter"}, {1, "ABCDEFGH", "X", "Start"}};
    Lobby lobby{.seats = {0, -1, -1, -1}, .inputs = inputs};
    test::Drawing drawing(640, 720);
    ASSERT_EQ(lobby.draw(drawing.surface), 2);
    const test::Run press = drawing.run("PRESS"), names = drawing.run("ABCDEFGH");
    // Only the line that is too wide shrinks; its neighbour keeps scale 2.
    EXPECT_EQ(press.box.h, 16);
    EXPECT_EQ(names.box.h, 8);
    // 12 units below the line above, and lowered by (2 - 1) x 3.5 to keep its middle on its line.
    EXPECT_EQ(names.box.y, press.box.y + 12 * 2 + 3.5f);
}

TEST(Lobby, ItsFooterNamesTheKeyThatLeavesItAfterTheDevicesKeys) {
    Lobby lobby{.seats = {0, -1, -1, -1}, .inputs = kInputs};
    test::Drawing drawing(1920, 1080);
    lobby.draw(drawing.surface);
    std::string drawn;
    // The newline keeps a match from running across two separate texts.
    for (const std::string& text : drawing.texts()) drawn += text + "\n";
    const std::size_t go = drawn.find("ENTER/OPTIONS/START: START"), back = drawn.find("ESC: BACK");
    ASSERT_NE(go, std::string::npos) << drawn;
    EXPECT_NE(back, std::string::npos) << drawn;
    EXPECT_GT(back, go);
}

// A typed digit enters on the right and pushes out the first of six: 123456 becomes 234564, then
// 345642. Erasing is refused until something has been typed.
TEST(RunSetup, TheSeedIsTypedOrEditedDigitByDigit) {
    RunSetup page{.seed = 123456};
    EXPECT_FALSE(page.erase_digit());
    page.type_digit(4);
    page.type_digit(2);
    EXPECT_EQ(page.seed, 345642u);
    EXPECT_TRUE(page.erase_digit());
    EXPECT_EQ(page.seed, 34564u);

    page.seed = 199999;
    // Enter opens the digit editor at the last digit, where typed digits are ignored. Up turns
    // that 9 into 0 without a carry, Right wraps to the first digit, and two Downs take it from 1
    // through 0 to 9.
    page.input(page.enter_code());
    page.type_digit(7);
    page.input(Input::Up);
    EXPECT_EQ(page.seed, 199990u);
    for (const Input code : {Input::Right, Input::Down, Input::Down}) page.input(code);
    EXPECT_EQ(page.seed, 999990u);
    EXPECT_EQ(page.enter_code(), Input::Start);
    // The first Back only leaves the editor; the second closes the page.
    EXPECT_EQ(page.input(Input::Back).action, Action::None);
    EXPECT_EQ(page.input(Input::Back).action, Action::Close);
}

TEST(RunSetup, RowsWrapAndValuesStop) {
    // A number between two choices, such as 7, moves to the neighbour on that side, 6 or 12. One
    // beyond the last choice counts as the last, so 120 steps down from 24 to 16.
    for (const auto& [from, step, to] : {std::array{7, -1, 6}, {7, +1, 12}, {6, -1, 6}, {24, +1, 24}, {120, -1, 16}}) {
        RunSetup page{.stages = from, .row = RunSetup::kStages};
        page.input(step < 0 ? Input::Left : Input::Choose);
        EXPECT_EQ(page.stages, to);
    }
    RunSetup page{.lives = 9, .row = RunSetup::kLives};
    // The sound comes even though 9 is the limit and nothing changes.
    EXPECT_EQ(page.input(Input::Choose).sound, ui::MenuSound::Change);
    EXPECT_EQ(page.lives, 9);
    // Walks down from the lives row: start, close, then round to the seed at the top, where Choose
    // opens the editor instead of returning an action.
    for (const Action action : {Action::Start, Action::Close, Action::None}) {
        EXPECT_FALSE(page.input(Input::Down).sound);
        EXPECT_FALSE(page.input(Input::Left).sound);
        EXPECT_EQ(page.input(Input::Choose).action, action);
    }
    EXPECT_TRUE(page.editing);
}

TEST(SetupPages, NoTextLeavesThePanelOrMeetsAnotherInAnyLanguage) {
    // Generic, so that both page types share one check.
    const auto check = [](auto page) {
        for (const auto& [width, height] : {std::array<float, 2>{640, 480}, {640, 720}, {1920, 1080}}) {
            test::Drawing drawing(width, height);
            const float scale = page.draw(drawing.surface);
            drawing.expect_texts_apart_within(drawing.panels(scale).at(0).inset(3 * scale));
        }
    };
    for (int language = 0; language <= lang::kPseudo; ++language) {
        // setting_code() counts languages from one higher than the index used here.
        SCOPED_TRACE(lang::setting_code(language + 1));
        const test::InLanguage in(language);
        check(Lobby{.seats = {0, 1, -1, -1}, .computers = 1, .time_minutes = 5, .stage = 7, .inputs = kInputs});
        check(RunSetup{.row = RunSetup::kSeed});
        // Too narrow for the seed's label beside its digits, and for the rows' labels beside their values.
        test::Drawing narrow(380, 480);
        RunSetup setup{.stages = 123456789, .row = RunSetup::kSeed};
        const float scale = setup.draw(narrow.surface);
        narrow.expect_texts_apart_within(narrow.panels(scale).at(0).inset(3 * scale));
    }
}

}  // namespace
