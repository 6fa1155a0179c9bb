// The game's screens, and the fixed timelines by which the arena and the art pack reach them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "cartridge/stage.h"
#include "core/rom_map.h"
#include "support/level_data.h"
#include "support/player.h"

namespace {

using namespace tss::pad;
using ram::Mode;
using tss::Machine;

// Three places lean on this count: the loops over levels 1 to 17, the test of the last level, and
// the ending, which answers to number 18.
constexpr int kLevelCount = 17;
constexpr unsigned kNameTable = 0x3800, kCloseUpPalette = 0x2674;

u8 state_of(const Machine& machine) { return machine.ram_at(ram::kGameState); }

// Asks for the running state and a lit display together, so a mode that is only being entered, or
// one with the screen blanked, does not count.
bool shows(const Machine& machine, Mode mode) {
    return state_of(machine) == ram::running(mode) && machine.vdp.regs.display_on();
}

// A cell is two bytes, low byte first, and a row is 32 cells or 64 bytes: row 3, column 2 lies at
// 0x3800 + 192 + 4 = 0x38C4.
u16 cell(const Machine& machine, int row, int column) {
    const unsigned at = kNameTable + 64 * row + 2 * column;
    return tss::make_word(machine.vdp.vram[at + 1], machine.vdp.vram[at]);
}

// Compares 0x700 bytes, which is 28 rows of 64. The modulo turns the copy's address into an index
// into the RAM array.
bool names_match_copy(const Machine& machine) {
    return std::equal(&machine.vdp.vram[kNameTable], &machine.vdp.vram[kNameTable + 0x700],
                      &machine.ram[ram::kNameTableCopy % tss::kRamSize]);
}

// The end is left out: during(frame, 200, 5) holds for frames 200 to 204.
bool during(int frame, int first, int count) { return frame >= first && frame < first + count; }

/// Runs up to frame `end` with the three opening presses, choosing the level on the way. `script` adds pad bits.
void run_timeline(Machine& machine, int level, int end, const std::function<u8(int)>& script = {}) {
    // Starting from the machine's own frame lets calls follow one another, or mix with test::hold,
    // and still meet the presses at their fixed frames. Frame `end` itself is not run, and an end
    // already reached does nothing.
    for (int frame = static_cast<int>(machine.frame); frame < end; ++frame) {
        // The level is written before the frame that acts on the entering state runs, so that this
        // frame already sees it.
        if (state_of(machine) == ram::entering(Mode::LevelStart)) machine.ram_at(ram::kLevel) = static_cast<u8>(level);
        u8 pads = during(frame, 200, 5) || during(frame, 400, 5) ? kButton1 : during(frame, 600, 5) ? kButton2 : 0;
        // Cleared before the script is asked, so a script that wants the pause button sets it anew
        // for that frame; what it writes to RAM is there when the frame runs.
        machine.pause = false;
        if (script) pads |= script(frame);
        test::hold(machine, pads);
    }
}

/// The whole stored name table, 256 by 224, as console colours.
std::vector<u8> stored_picture(const Machine& machine) {
    constexpr int kWidth = 256, kHeight = 224;
    std::vector<u8> picture(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const u16 word = cell(machine, y / 8, x / 8);
            // Bit 0x400 flips a cell top to bottom and 0x200 left to right. The leftmost pixel is
            // bit 7, so x = 3 reads bit 4 plain and bit 3 flipped.
            const int row = word & 0x400 ? 7 - y % 8 : y % 8, bit = word & 0x200 ? x % 8 : 7 - x % 8;
            const unsigned pattern = (word & 0x1FF) * tss::kPatternBytes + 4 * row;
            int value = 0;
            // A pattern row has four bytes, one per plane, and a plane gives one bit of the value:
            // set bits in planes 0 and 2 make value 5.
            for (int plane = 0; plane < 4; ++plane) value |= (machine.vdp.vram[pattern + plane] >> bit & 1) << plane;
            // Bit 0x800 picks the second sixteen colours: value 5 then reads entry 21.
            picture[y * kWidth + x] = machine.vdp.cram[(word & 0x800 ? 16 : 0) + value];
        }
    }
    return picture;
}

/// A console colour's red, green and blue on the scale of 255.
std::array<int, 3> rgb_of(u8 colour) { return {85 * (colour & 3), 85 * (colour >> 2 & 3), 85 * (colour >> 4 & 3)}; }

/// What a run 80 frames after the first press takes its mound from: in (99, 40, 125, 64), one figure, on the picture's
/// commonest colour, which is greener than red; the figure is not greener than red, and not dark.
testing::AssertionResult shows_the_mound(const Machine& machine) {
    constexpr int kLeft = 99, kTop = 40, kRight = 125, kBottom = 64;
    const std::vector<u8> picture = stored_picture(machine);
    std::array<int, 64> counts{};
    for (const u8 colour : picture) ++counts[colour & 63];
    // The commonest colour is counted over the whole picture, not the mound's box; max_element
    // gives the first of equals, so a tie goes to the lower colour value.
    const u8 ground = static_cast<u8>(std::ranges::max_element(counts) - counts.begin());
    if (rgb_of(ground)[1] <= rgb_of(ground)[0]) return testing::AssertionFailure() << "ground " << int{ground};
    std::vector<std::pair<int, int>> figure, todo;
    std::vector<bool> seen(picture.size());
    // The bounds come first, so neighbours outside the box are turned down before the picture is
    // read.
    const auto part = [&](int x, int y) {
        return x >= kLeft && x < kRight && y >= kTop && y < kBottom && picture[y * 256 + x] != ground;
    };
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x)
            if (part(x, y) && figure.empty()) todo.emplace_back(x, y), seen[y * 256 + x] = true;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        figure.emplace_back(x, y);
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            if (part(x + dx, y + dy) && !seen[(y + dy) * 256 + x + dx])
                todo.emplace_back(x + dx, y + dy), seen[(y + dy) * 256 + x + dx] = true;
    }
    std::array<int, 3> sum{};
    int others = 0;
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x) others += part(x, y) && !seen[y * 256 + x];
    for (const auto& [x, y] : figure)
        for (int channel = 0; channel < 3; ++channel) sum[channel] += rgb_of(picture[y * 256 + x])[channel];
    if (figure.empty() || others) return testing::AssertionFailure() << others << " pixels beside the figure";
    // An empty figure has returned above, so n is at least 1 for the divisions below.
    const auto n = static_cast<int>(figure.size());
    // Totals do for red against green, as both would be divided by the same n. The brightness is
    // the mean of the three channels added up: plain (85, 0, 0) gives 85 and fails, (85, 85, 0)
    // gives 170 and passes.
    if (sum[1] > sum[0] || (sum[0] + sum[1] + sum[2]) / n < 121)
        return testing::AssertionFailure() << "figure " << sum[0] / n << "," << sum[1] / n << "," << sum[2] / n;
    return testing::AssertionSuccess();
}

TEST(Timeline, EveryLevelStandsStillForItsFirstFortyFramesAndPlaysBy640) {
    constexpr u8 kHeldAtTheStart = 17;
    // The first press begins at frame 200, so this machine has run without input, and copying it
    // spares the levels the same 200 frames.
    const auto title = test::power_on();
    run_timeline(*title, 0, 200);
    EXPECT_TRUE(shows(*title, Mode::Boot));
    const auto machine = std::make_unique<Machine>();
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE(level);
        *machine = *title;
        run_timeline(*machine, level, 281);
        EXPECT_TRUE(shows(*machine, Mode::LevelStart));
        EXPECT_TRUE(shows_the_mound(*machine));
        // Goes one frame at a time to stop at the first frame of play, so that the 40 frames below
        // start there; the limit of 640 ends a run that does not get that far.
        while (state_of(*machine) != ram::running(Mode::Play) && machine->frame < 640)
            run_timeline(*machine, level, static_cast<int>(machine->frame) + 1);
        const u8 x = test::hero_byte(*machine, ram::entity::kX), y = test::hero_byte(*machine, ram::entity::kY);
        // Right and the jump button are held for those 40 frames, so an unchanged position shows
        // that input is ignored rather than missing.
        test::hold(*machine, kRight | kButton1, 40);
        EXPECT_TRUE(shows(*machine, Mode::Play));
        EXPECT_TRUE(names_match_copy(*machine));
        EXPECT_EQ(test::hero_byte(*machine, ram::entity::kX), x);
        EXPECT_EQ(test::hero_byte(*machine, ram::entity::kY), y);
        // The picture is final: it stays as it is while the hero is held.
        const tss::Vram names = machine->vdp.vram;
        const tss::Cram colours = machine->vdp.cram;
        while (test::hero_byte(*machine, ram::entity::kState) == kHeldAtTheStart && machine->frame < 640)
            run_timeline(*machine, level, static_cast<int>(machine->frame) + 1);
        EXPECT_TRUE(std::equal(&names[kNameTable], &names[kNameTable + 0x700], &machine->vdp.vram[kNameTable]));
        EXPECT_EQ(colours, machine->vdp.cram);
        run_timeline(*machine, level, 640);
        EXPECT_TRUE(shows(*machine, Mode::Play));
        EXPECT_EQ(machine->ram_at(ram::kLevel), level);
        EXPECT_LT(test::hero_byte(*machine, ram::entity::kState), test::hero_state::kDying);
    }
}

TEST(Timeline, EachLevelLoadsFromItsHeaderAlone) {
    constexpr int kShaft = 1, kLeftward = 13;
    constexpr u16 kNameTableStart = 0x7800;
    const auto title = test::power_on();
    // Stops just before the level is loaded, so the copies below start out differing in nothing
    // but the level number.
    ASSERT_TRUE(test::hold_until(*title, kButton1, ram::entering(Mode::LevelStart)));
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE(level);
        const auto machine = std::make_unique<Machine>(*title);
        machine->ram_at(ram::kLevel) = static_cast<u8>(level);
        ASSERT_TRUE(test::hold_until(*machine, 0, ram::running(Mode::Play), 300));
        // This table is indexed by the level itself, so level 1 reads its second word; the palette
        // table further down uses level - 1.
        const u8* header = &machine->rom[test::word_at(machine->rom, rom::kLevelHeaders + 2 * level)];
        // The shaft asks for its first list at once, and the loader has already taken it.
        const int request = level == kShaft ? 1 : level == kLeftward ? 7 : header[6];
        EXPECT_EQ(machine->ram_at(ram::kObjectRequest), request);
        // The header counts screens from 1 and RAM from 0: a header byte of 1 gives column 0.
        EXPECT_EQ(machine->ram_at(ram::kScreenColumn), header[5] - 1);
        EXPECT_EQ(machine->ram_at(ram::kScreenRow), level == kShaft ? 0 : header[6]);
        EXPECT_EQ(machine->ram_at(ram::kLastColumn), header[7]);
        EXPECT_EQ(machine->ram_at(ram::kRowLimit), header[8]);
        EXPECT_EQ(machine->ram_at(ram::kScrollFlags), header[9]);
        for (const u16 still : {ram::kScrollSpeedX, ram::kScrollX, ram::kPlaceInScreenX})
            EXPECT_EQ(machine->ram_word(still), 0) << std::hex << still;
        EXPECT_EQ(machine->ram_word(ram::kNameTableColumn), kNameTableStart);
        EXPECT_EQ(machine->ram_word(ram::kNameTableRow), kNameTableStart);
        if (level == kShaft) {
            EXPECT_EQ(machine->vdp.regs[0], 0x06);
        }
    }
}

/// The art pack's run through a level: right all the way, with short jumps and punches.
u8 capture_run(int frame) {
    // From 660 the jump is held 3 frames in 12 (660 to 662, 672 to 674), from 680 the punch 14 in
    // 45. The lower bounds are needed because a negative remainder is also below 3: frame 650
    // would give -10 and jump.
    const bool jumps = frame >= 660 && (frame - 660) % 12 < 3, punches = frame >= 680 && (frame - 680) % 45 < 14;
    return (frame >= 640 ? kRight : 0) | (jumps ? kButton1 : 0) | (punches ? kButton2 : 0);
}

TEST(Timeline, ACaptureRunStaysInItsLevelWithTheSceneryWhereItIsCutOutAndItsColoursAt2000) {
    // The frame at which a level's scenery is cut out of the name table, which must still hold the first screen.
    const std::map<int, int> cut_at{{2, 960},  {3, 1200},  {4, 1200},  {6, 1200},  {7, 1200},
                                    {8, 1200}, {11, 1200}, {12, 1200}, {14, 1200}, {17, 1200}};
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE(level);
        const auto machine = test::power_on();
        run_timeline(*machine, level, 640);
        int left_play = 0;  // frames in the shop or past the goal
        // Looks at the mode before each frame runs, so even a short visit to the shop is counted,
        // and then passes on the usual pads.
        const auto run = [&](int frame) -> u8 {
            const Mode mode = ram::mode_of(state_of(*machine));
            left_play += mode == Mode::Shop || mode == Mode::LevelWon;
            return capture_run(frame);
        };
        if (cut_at.contains(level)) {
            const auto start = std::make_unique<Machine>(*machine);
            run_timeline(*machine, level, cut_at.at(level), run);
            EXPECT_TRUE(shows(*machine, Mode::Play));
            // The count goes over 24 rows of names, leaving out columns 0 to 3 in level 8 and rows
            // 0 to 21 in level 11.
            int changed = 0;
            for (int row = 0; row < 24; ++row)
                for (int column = level == 8 ? 4 : 0; column < 32; ++column)  // the tree stands right of these
                    changed += level != 11 || row >= 22 ? cell(*machine, row, column) != cell(*start, row, column) : 0;
            EXPECT_EQ(changed, 0);
        }
        // The end is not run, so 2001 is what takes the machine through frame 2000.
        run_timeline(*machine, level, 2001, run);
        EXPECT_TRUE(shows(*machine, Mode::Play));
        EXPECT_EQ(machine->ram_at(ram::kLevel), level);
        EXPECT_EQ(left_play, 0);
        // The level's own colours, for the pictures taken now.
        constexpr unsigned kPaletteBank = 7;
        const unsigned palette =
            test::in_bank(kPaletteBank, test::word_at(machine->rom, rom::kLevelPalettes + 2 * (level - 1)));
        EXPECT_TRUE(std::equal(machine->vdp.cram.begin(), machine->vdp.cram.end(), &machine->rom[palette]));
    }
}

TEST(Timeline, TheShopIsOnScreenFrom800To999AndSellsWhatHeCanPayFor) {
    const auto machine = test::power_on();
    const auto script = [](int frame) -> u8 { return during(frame, 640, 40) ? kRight : frame >= 700 ? kUp : 0; };
    for (const int end : {800, 1000}) {
        run_timeline(*machine, 10, end, script);
        ASSERT_TRUE(shows(*machine, Mode::Shop)) << end;
    }

    // He walks along the counter and asks for everything, with enough for the cheapest ware alone.
    machine->set_ram_word(ram::kMoney, 0x0150);
    for (int step = 0; step < 12; ++step) {
        test::hold(*machine, kRight, 10);
        test::hold(*machine, kButton1, 60);
        // The release makes the next line a fresh press and not the old one held on.
        test::hold(*machine, 0);
        test::hold(*machine, kButton1);
        test::hold(*machine, 0, 10);
    }
    // The money is BCD: 0x0100 has been paid once, and the 0x0050 left pays for nothing more
    // however often he asks.
    EXPECT_EQ(machine->ram_word(ram::kMoney), 0x0050);

    ASSERT_TRUE(test::hold_until(*machine, kLeft, ram::running(Mode::Play)));
    EXPECT_TRUE(names_match_copy(*machine));
}

TEST(Timeline, WithEveryItemOwnedTheItemScreenIsCompleteBy900) {
    constexpr int kItems = 10;
    const auto machine = test::power_on();
    const auto script = [&](int frame) -> u8 {
        // The script runs before the frame it is given, so the items are there from frame 700, a
        // hundred frames before the pause.
        if (frame == 700) std::fill_n(&machine->ram_at(ram::kItemsOwned), kItems, 1);
        machine->pause = frame == 800;
        return 0;
    };
    run_timeline(*machine, 1, 900, script);
    ASSERT_TRUE(shows(*machine, Mode::Paused));
    const tss::Vram complete = machine->vdp.vram;
    const tss::Cram colours = machine->vdp.cram;
    run_timeline(*machine, 1, 1000, script);
    EXPECT_TRUE(shows(*machine, Mode::Paused));
    EXPECT_TRUE(std::equal(&complete[kNameTable], &complete[kNameTable + 0x700], &machine->vdp.vram[kNameTable]));
    EXPECT_EQ(colours, machine->vdp.cram);
}

TEST(Screens, TheItemScreenShowsTheMoneyTenfoldAndRightAligned) {
    // Six BCD digits and the added zero fill the seven columns.
    constexpr int kRow = 20, kFirst = 14, kWidth = 7;
    constexpr u8 kFontTile = 0xB0;
    const struct {
        u32 stored;  // three BCD bytes
        const char* shown;
    } cases[] = {{0x000000, "      0"}, {0x000010, "    100"}, {0x001234, "  12340"}, {0x999999, "9999990"}};
    for (const auto& [stored, shown] : cases) {
        const u32 money = stored;  // a binding cannot be taken into the script by clang
        const auto machine = test::power_on();
        const auto script = [&](int frame) -> u8 {
            // Lowest byte first: 0x001234 is stored as 34, 12, 00.
            if (frame == 700)
                for (int at = 0; at < 3; ++at) machine->ram_at(ram::kMoney + at) = static_cast<u8>(money >> 8 * at);
            machine->pause = frame == 800;
            return 0;
        };
        run_timeline(*machine, 1, 900, script);
        ASSERT_TRUE(shows(*machine, Mode::Paused));
        std::string text;
        // Font tiles follow ASCII from the space at 0xB0, so '0' is 0xC0; the mask drops the
        // cell's high byte.
        for (int column = kFirst; column < kFirst + kWidth; ++column)
            text += static_cast<char>((cell(*machine, kRow, column) & 0xFF) - kFontTile + ' ');
        EXPECT_EQ(text, shown) << std::hex << stored;
    }
}

TEST(Timeline, PauseOpensTheItemsAndOneStepRightTheCloseUp) {
    const auto machine = test::power_on();
    const auto script = [&](int frame) -> u8 {
        if (frame == 700) machine->ram_at(ram::kItemsOwned + 8) = 1;
        machine->pause = frame == 800 || frame == 960;
        return during(frame, 850, 22) ? kRight : during(frame, 900, 3) ? kButton1 : 0;
    };
    const auto close_up = [&] {
        return std::equal(machine->vdp.cram.begin(), machine->vdp.cram.end(), &machine->rom[kCloseUpPalette]);
    };
    run_timeline(*machine, 1, 800, script);
    // Taken with frame 800 not yet run, so this is video memory before the pause is pressed.
    const tss::Vram before = machine->vdp.vram;
    run_timeline(*machine, 1, 850, script);
    EXPECT_TRUE(shows(*machine, Mode::Paused));
    EXPECT_FALSE(close_up());
    run_timeline(*machine, 1, 950, script);
    EXPECT_TRUE(shows(*machine, Mode::Paused));
    EXPECT_TRUE(close_up());

    run_timeline(*machine, 1, 1060, script);
    EXPECT_TRUE(shows(*machine, Mode::Play));
    EXPECT_TRUE(names_match_copy(*machine));
    // Tiles 0xB0 to 0xEF must be back as they were before the pause, whatever the item screen and
    // the close-up put there.
    constexpr unsigned kFont = 0xB0 * tss::kPatternBytes, kFontEnd = 0xF0 * tss::kPatternBytes;
    EXPECT_TRUE(std::equal(&before[kFont], &before[kFontEnd], &machine->vdp.vram[kFont]));
}

TEST(Screens, ATextBoxWritesItsMessageAndLeavesNoTrace) {
    constexpr int kMessage = 3, kLength = 96;
    const auto machine = test::playing_level(2);
    ASSERT_TRUE(machine);
    test::hold(*machine, kRight, 70);  // so that the window wraps round the name table
    test::hold(*machine, 0, 30);
    machine->ram_at(ram::kMessageNumber) = kMessage;
    machine->ram_at(ram::kGameState) = ram::entering(Mode::TextBox);
    test::hold(*machine, 0, 130);
    // Over a sky the window asks for the sky's own pair of colours, and the song running meanwhile leaves that be.
    EXPECT_NE(machine->ram_at(ram::kSkyWindowOpen), 0);
    EXPECT_EQ(machine->ram_at(ram::kSkyWindowOpen + 1), 0);
    const u16 text = test::word_at(machine->rom, rom::kMessages + 2 * kMessage);
    EXPECT_EQ(machine->ram_word(ram::kMessagePointer), text + kLength);
    // Undoes the scroll, rounding up to a whole cell, and goes four columns in: a scroll of 20
    // gives 243 / 8 = 30 and then 34, which the modulo below turns into column 2.
    const int first_column = (-machine->vdp.regs.scroll_x() + 7 + 256) / 8 + 4;
    // The 96 characters form four rows of 24 from row 3 on, and the message's bytes are tile
    // numbers as they stand.
    for (int at = 0; at < kLength; ++at)
        ASSERT_EQ(cell(*machine, 3 + at / 24, (first_column + at % 24) % 32), 0x1000 | machine->rom[text + at]) << at;

    ASSERT_TRUE(test::hold_until(*machine, kButton1, ram::running(Mode::Play), 20));
    EXPECT_TRUE(names_match_copy(*machine));
    EXPECT_EQ(machine->ram_word(ram::kSkyWindowOpen), 0);
}

TEST(Screens, LivesRunOutIntoTheOfferToContinue) {
    // The one row is the floor: four blocks of ground, then a gap to the end of the second screen,
    // so walking right ends in a fall.
    const auto machine = test::playing_level(4, test::install({.slot = 4, .rows = {"####" + std::string(28, ' ')}}));
    ASSERT_TRUE(machine);
    // The lives are BCD: one less than 0x10 must be 0x09, where a binary count would give 0x0F.
    machine->ram_at(ram::kLives) = 0x10;
    machine->ram_at(ram::kRunStage) = 0x85;
    const auto fall = [&] {
        return test::hold_until(*machine, 0, ram::running(Mode::Play)) &&
               test::hold_until(*machine, kRight, ram::running(Mode::LifeLost));
    };
    ASSERT_TRUE(fall());
    test::hold(*machine, 0, 3);
    EXPECT_EQ(state_of(*machine), ram::entering(Mode::Play));
    EXPECT_EQ(machine->ram_at(ram::kLives), 0x09);

    machine->ram_at(ram::kLives) = 1;
    ASSERT_TRUE(fall());
    test::hold(*machine, 0, 150);
    EXPECT_TRUE(shows(*machine, Mode::LifeLost));
    EXPECT_EQ(machine->ram_at(ram::kLives), 1);
    EXPECT_EQ(cell(*machine, 10, 10) & 0xFF, 0xD7);

    // The copy is taken at the offer, so that one machine lets it pass and the other accepts it
    // with the button.
    const auto declined = std::make_unique<Machine>(*machine);
    EXPECT_TRUE(test::hold_until(*declined, 0, ram::running(Mode::Boot)));
    ASSERT_TRUE(test::hold_until(*machine, kButton1, ram::running(Mode::Play), 100));
    EXPECT_EQ(machine->ram_at(ram::kLives), 3);
    EXPECT_EQ(machine->ram_at(ram::kLevel), 4);
    EXPECT_EQ(machine->ram_at(ram::kRunStage), 0x85);
}

TEST(Screens, TheDemoEarnsNothingAndAButtonCallsTheTitleBack) {
    const auto machine = test::power_on();
    ASSERT_TRUE(test::hold_until(*machine, 0, ram::running(Mode::Demo), 1500));
    test::hold(*machine, 0, 300);
    EXPECT_NE(machine->ram_at(ram::kScreenColumn), 0);
    // Neither word can be negative, so the sum is 0 only if both are.
    EXPECT_EQ(machine->ram_word(ram::kMoney) + machine->ram_word(ram::kScore), 0);
    ASSERT_TRUE(test::hold_until(*machine, kButton1, ram::entering(Mode::Title), 2));
    EXPECT_FALSE(machine->ram_at(ram::kInputFlags) & ram::kDemoPlays);
    ASSERT_TRUE(test::hold_until(*machine, 0, ram::running(Mode::Boot), 100));
    ASSERT_TRUE(test::hold_until(*machine, kButton1, ram::running(Mode::Play)));
    EXPECT_EQ(machine->ram_at(ram::kLevel), 1);
}

TEST(Screens, WinningTheLastLevelLeadsThroughTheEndingToTheTitle) {
    const auto machine = test::playing_level(kLevelCount);
    ASSERT_TRUE(machine);
    machine->ram_at(ram::kGameState) = ram::entering(Mode::LevelWon);
    ASSERT_TRUE(test::hold_until(*machine, 0, ram::entering(Mode::LevelStart)));
    // One past the last level, 18, is the number with which LevelStart leads to the ending.
    EXPECT_EQ(machine->ram_at(ram::kLevel), kLevelCount + 1);
    test::hold(*machine, 0, 400);
    EXPECT_EQ(cell(*machine, 3, 2), 0xB0);
    test::tap(*machine, kButton1);
    EXPECT_TRUE(test::hold_until(*machine, 0, ram::running(Mode::Boot), 100));
}

TEST(Screens, TheJourneyMapMeetsBothSidesOfTheScreenWithPlainGround) {
    // A wide picture goes on beyond the screen's sides, so a lake or a shore cut there would show its cut.
    const auto machine = test::playing_level(2);
    ASSERT_TRUE(machine);
    machine->ram_at(ram::kGameState) = ram::entering(Mode::LevelWon);
    ASSERT_TRUE(test::hold_until(*machine, 0, ram::running(Mode::LevelStart)));
    // The check reads the finished picture and not the name table, so quiet is cleared for the 20
    // frames before it.
    machine->quiet = false;
    test::hold(*machine, 0, 20);
    ASSERT_TRUE(shows(*machine, Mode::LevelStart));
    const auto pixel = [&](int x, int y) { return machine->vdp.picture[y * tss::kScreenWidth + x]; };
    // Both edge columns, top to bottom, must have the colour of the top left pixel.
    for (const int x : {0, tss::kScreenWidth - 1}) {
        for (int y = 0; y < tss::kScreenHeight; ++y) ASSERT_EQ(pixel(x, y), pixel(0, 0)) << "x " << x << ", y " << y;
    }
}

}  // namespace
