/*
 * Runs the game on an emulated machine and checks which translated letters a message box and the
 * ending show. The fixture hooks the CPU loop, so the message layer hears of a box while the game
 * opens it, and lets both layers catch up with the machine and the language after each frame. The
 * tests then read back the placements and the tiles in video memory, and compare the machine's
 * image with the cartridge.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/sha1.h"
#include "support/language.h"
#include "support/player.h"
#include "text/endtext.h"
#include "text/glyphs.h"
#include "text/msgtext.h"

namespace {

/// The glyphs as capitals without blanks, a line for each row.
template <class Placement>
std::string spelt(const std::vector<Placement>& placements) {
    std::string words;
    for (const Placement& each : placements) {
        // The first placement has no predecessor, so its address is tested before index -1 is
        // read.
        if (&each != placements.data() && each.row != (&each)[-1].row) words += '/';
        char32_t code = each.code;
        // The low byte is a tile number counted from the blank at 0xB0: 0xC1 becomes 0x11 + 0x20 =
        // 0x31, the digit 1.
        if (code > msgtext::kExtraTile) code = (code & 0xFF) - 0xB0 + ' ';
        text::append_utf8(words, (code & 0xFF00) == text::kOwnLetter ? code & 0x7F : code);
    }
    return words;
}

/// The cartridge on the interpreter, with the text layer attached as the game record attaches it.
class GameText : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(machine);
        install(base::sha1_hex(test::cartridge()));
        machine->set_run_callback([this](tss::Machine& running, u64 target) {
            return tss::run_until(running, target, [&] {
                // The program counter is compared before each step, so a hook sees registers and
                // memory as they are just before the instruction at that address runs.
                tss::Z80State& cpu = running.cpu;
                if (msgtext::enabled(message) && cpu.pc == 0x7EF6)
                    msgtext::on_open(message, running, running.ram_at(ram::kMessageNumber));
                if (msgtext::enabled(message) && cpu.pc == 0x7F3F) msgtext::on_window(message, cpu.d << 8 | cpu.e);
                cpu.step();
            });
        });
    }

    void install(const std::string& identity) {
        msgtext::install(message, identity, test::cartridge());
        endtext::install(ending, identity, test::cartridge());
    }

    void keep() {
        msgtext::keep(message, *machine);
        endtext::keep(ending, *machine, msgtext::enabled(message));
    }

    void run(int frames, u8 pads = 0) {
        for (int frame = 0; frame < frames; ++frame) {
            test::hold(*machine, pads);
            keep();
        }
    }

    /// Opens message 3 where its window wraps round the name table.
    void open_message(int frames) {
        run(70, tss::pad::kRight);
        run(30);
        // Must be written before the frames run, since the hook at 0x7EF6 reads the number when
        // the game gets there.
        machine->ram_at(ram::kMessageNumber) = 3;
        machine->ram_at(ram::kGameState) = ram::entering(ram::Mode::TextBox);
        run(frames);
    }

    std::string shown_message() const {
        const msgtext::RenderState picture = msgtext::render_state(&message);
        return picture.drawing ? spelt(*picture.placements) : "";
    }

    std::string shown_ending() const {
        std::vector<endtext::Placement> placements;
        endtext::placements(&ending, *machine, placements);
        return spelt(placements);
    }

    int letters_in_window() const {
        const int window = msgtext::render_state(&message).window;
        int letters = 0;
        // The 96 cells are 4 rows of 24, at two bytes a cell and 64 bytes a row. Only the column
        // wraps: from byte 56 of a row, cell 4 lies at (56 + 8) % 64 = 0 of that same row.
        for (int cell = 0; cell < 96; ++cell)
            letters += machine->vdp.vram[(window & ~63) + cell / 24 * 64 + (window + cell % 24 * 2) % 64] != 0xB0;
        return letters;
    }

    bool image_untouched() const { return machine->rom == test::cartridge(); }

    // Declared before the machine, so German is chosen before the game starts and is let go only
    // after the machine is gone.
    const test::InLanguage language{lang::kGerman};
    const std::unique_ptr<tss::Machine> machine = test::playing_level(2);
    msgtext::State message;
    endtext::State ending;
};

constexpr const char* kGermanMessage = "RADIESCHENSCHWIMMEN/GUT.ACHTUNG,FISCHE!";

TEST_F(GameText, AMessageIsTypedAsBlanksUnderItsTranslationAndFollowsTheLanguage) {
    open_message(130);
    EXPECT_EQ(shown_message(), kGermanMessage);
    EXPECT_EQ(letters_in_window(), 0);
    const msgtext::RenderState picture = msgtext::render_state(&message);
    // The game's read pointer is past the last glyph's offset, so the whole message has been
    // typed.
    EXPECT_GT(machine->ram_word(ram::kMessagePointer) - picture.start, picture.placements->back().offset);

    lang::set_language(lang::kJapanese);
    keep();
    EXPECT_EQ(shown_message(), "ラディッシュは泳げる。/魚に気をつけろ！");
    // The placements are read through the pointer taken before the language changed, so keep()
    // must refill the same list. Column 2 for the second glyph fits a first one two cells wide.
    EXPECT_EQ((*picture.placements)[1].column, 2);

    lang::set_language(lang::kRussian);
    keep();
    // Capitals that look like Latin ones are drawn with those.
    EXPECT_EQ(shown_message(), "PEДИCKAOTЛИЧHOПЛABAET./БEPEГИCЬPЫБ!");

    lang::set_language(lang::kEnglish);
    keep();
    EXPECT_TRUE(image_untouched());
    EXPECT_EQ(shown_message(), "RADISHESSWIMWELL.MIND/THEFISH!");  // the window holds only blanks

    run(20, tss::pad::kButton1);
    EXPECT_EQ(shown_message(), "");
}

TEST_F(GameText, AMessageSurvivesAReplacedImageAndAJumpInTime) {
    open_message(25);
    const u16 window = msgtext::render_state(&message).window;
    const auto mid_message = std::make_unique<tss::Machine>(*machine);
    // Puts the unchanged cartridge back in the middle of the typing. keep() has to blank the text
    // again, or the remaining letters would reach the window.
    std::ranges::copy(test::cartridge(), machine->rom.begin());
    keep();
    run(100);
    EXPECT_EQ(letters_in_window(), 0);

    run(20, tss::pad::kButton1);
    ASSERT_EQ(shown_message(), "");
    // The jump goes back to the open message but keeps the present image. No frame runs before the
    // next checks, so keep() must find the message and its window without the hooks.
    mid_message->rom = machine->rom;
    *machine = *mid_message;
    keep();
    EXPECT_EQ(shown_message(), kGermanMessage);
    EXPECT_EQ(msgtext::render_state(&message).window, window);
    run(100);
    EXPECT_EQ(letters_in_window(), 0);
}

TEST_F(GameText, AnUnknownImageAndASuspendedLayerAreLeftAlone) {
    install("another image");
    open_message(40);
    EXPECT_TRUE(image_untouched());
    EXPECT_EQ(shown_message(), "");

    install(base::sha1_hex(test::cartridge()));
    keep();
    msgtext::on_open(message, *machine, 23);
    msgtext::on_open(message, *machine, 22);
    // Proves that there is something to undo before the suspended layer is expected to restore the
    // image.
    ASSERT_FALSE(image_untouched());
    msgtext::suspend(message, *machine, true);
    keep();
    EXPECT_FALSE(msgtext::enabled(message));
    EXPECT_TRUE(image_untouched());
}

TEST_F(GameText, TheEndingShowsOnlyWhileItsLinesAreOnScreen) {
    run(1);
    EXPECT_EQ(shown_ending(), "");
    machine->ram_at(ram::kLevel) = 17;
    machine->ram_at(ram::kGameState) = ram::entering(ram::Mode::LevelWon);
    // Waits for the first line, for at most 1000 frames, so that an ending that stays away fails
    // the test instead of hanging it.
    for (int frame = 0; frame < 1000 && shown_ending().empty(); ++frame) run(1);
    run(400);
    EXPECT_EQ(shown_ending(),
              "DERMONDKNÖDEL/STEHTWIEDERAMHIMMEL./SPRIGKEHRTHEIM/ZUMWARMENABENDESSEN./DANKEFÜRSSPIELEN!/ENDE");
    std::vector<endtext::Placement> placements;
    endtext::placements(&ending, *machine, placements);
    EXPECT_EQ(placements.back().row, 13);
    EXPECT_EQ(placements.back().column, 17);

    lang::set_language(lang::kRussian);
    keep();
    EXPECT_EQ(shown_ending(), "ЛУHHЫЙПEЛЬMEHЬ/CHOBAHAHEБE./CПPИГИДËTДOMOЙ/KГOPЯЧEMУУЖИHУ./CПACИБOЗAИГPУ!/KOHEЦ");

    lang::set_language(lang::kEnglish);
    keep();
    EXPECT_TRUE(image_untouched());
    EXPECT_TRUE(shown_ending().ends_with("/THEEND"));
    run(1, tss::pad::kButton1);
    run(100);
    EXPECT_EQ(shown_ending(), "");
}

}  // namespace
