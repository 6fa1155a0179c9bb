/*
 * Checks how an image is recognised and how its code is divided into blocks. An image goes through
 * `take_fingerprint` and `identify`, which gives a program or leaves a reason in `error`, and
 * `install` then picks the runner. Apart from that, `parse_symbols` reads entries and exits from
 * text, `find_entries` adds the entries that the code leads to, and `cut_blocks` makes blocks from
 * them. The images are synthetic, so no cartridge is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/bytes.h"
#include "base/rom_file.h"
#include "base/sha1.h"
#include "base/strings.h"
#include "core/engine/dispatcher.h"
#include "recomp/fingerprint.h"
#include "recomp/hook_sites.h"
#include "recomp/program.h"
#include "support/machines.h"
#include "support/synthetic_image.h"

namespace {

using namespace recomp;

TEST(GameTables, AreWhole) {
    const Symbols& game = game_symbols();
    std::string list;
    for (unsigned address = 0; address < game.entries.size(); ++address)
        if (game.entries[address]) list += base::format("%04X\n", address);
    // The hash is taken over the addresses in rising order, one to a line, so an entry missing,
    // added or moved changes it.
    EXPECT_EQ(base::sha1_hex(base::as_bytes(list)), "766c9b961d5bea73f1d7dcd78ff180a39e606045");
    EXPECT_EQ(game.exits.size(), 1133u + 52 + 49 + 93);

    std::set<std::string> names;
    for (const auto& [address, name] : game.routines) {
        EXPECT_TRUE(game.entries[address]) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 521u);
    EXPECT_TRUE(
        std::ranges::equal(block_hook_sites, kHookedBlocks, {}, &tss::HookSite::address, &HookedBlock::address));
}

TEST(Identify, TheGamesShapePlaysOnTheSteppingRunner) {
    Bytes image = test::synthetic_image();
    const Fingerprint print = take_fingerprint(image);
    EXPECT_EQ(print.describe(), "blocks 100.0%; exits 100.0%; hook sites 100.0%");
    EXPECT_EQ(print.exits.tested, 1327u);

    // Spoil a few blocks: with HALT, and with an instruction that reaches into the next block.
    image[0x1164] = image[0x4490] = 0x76;
    image[0x0030] = 0x21;
    EXPECT_EQ(take_fingerprint(image).exits.misfits, (std::vector<u16>{0x0030})) << "a restart there";
    std::string error;
    const std::optional<Program> program = identify(image, error);
    ASSERT_TRUE(program) << error;
    // The three spoiled blocks are left out, and the rest of the image is still accepted.
    EXPECT_EQ(program->blocks->starts.count(), 3835 - 3);

    const auto machine = test::machine_with(image);
    EXPECT_EQ(install(*machine, *program), Runner::Stepping);
    machine->run_frame();
    EXPECT_EQ(install(*machine, *program, Runner::Interpreter), Runner::Interpreter);
}

TEST(Identify, RefusesOtherImages) {
    Bytes shifted = test::synthetic_image(), bad_site = shifted, bad_target = shifted, short_one = shifted;
    // The last byte moves to the front and the others one address up. The copies were taken before
    // this, so they hold the unshifted image.
    std::rotate(shifted.begin(), shifted.end() - 1, shifted.end());
    bad_site[0x410B] = 0x00;
    ++bad_target[0x5DEC];  // The branch of a hooked block, one byte further on.
    short_one.resize(base::kRomSize / 2);
    for (const Bytes& image :
         {Bytes(base::kRomSize), Bytes(base::kRomSize, 0xC9), test::random_bytes(base::kRomSize, 7), shifted, bad_site,
          bad_target, short_one, Bytes{}}) {
        std::string error;
        EXPECT_FALSE(identify(image, error));
        // The size is blamed exactly when it is wrong: for `short_one` and for the image of no
        // bytes.
        EXPECT_EQ(error == "not a Tessel System ROM (size)", image.size() != base::kRomSize) << error;
        EXPECT_NE(error, "");
    }
}

TEST(Symbols, APlainJumpMayBeStatedEitherWay) {
    std::string error;
    const std::optional<Symbols> symbols = parse_symbols("ends jump-or-relative 0100\nends jump 0200", error);
    ASSERT_TRUE(symbols) << error;
    EXPECT_EQ(symbols->exits, (std::map<u16, Exit>{{0x0100, Exit::Jump}, {0x0200, Exit::Jump}}));
    EXPECT_EQ(std::pair(symbols->either_jumps[0x0100], symbols->either_jumps[0x0200]), std::pair(true, false));
}

TEST(Symbols, ABadLineIsNamed) {
    for (const char* line :
         {"entry", "entry C000", "entry 12G4", "ends sideways 0100", "routine 0100", "routine 0100 a\"b"}) {
        std::string error;
        EXPECT_FALSE(parse_symbols(std::string{"# fine\nentry 0010\n"} + line, error)) << line;
        EXPECT_TRUE(error.starts_with("line 3 ")) << error;
    }
}

TEST(Symbols, EntriesFollowFromTheCode) {
    Bytes image(0x100, 0xC9);
    // CALL 20; EI; NOP; LDIR; JR NZ,+1; NOP; NOP; HALT; JP C000; and what no path reaches.
    test::place(image, 0,
                {0xCD, 0x20, 0x00, 0xFB, 0x00, 0xED, 0xB0, 0x20, 0x01, 0x00, 0x00, 0x76, 0xC3, 0x00, 0xC0, 0x18, 0x40});
    Symbols symbols;
    find_entries(image, symbols);
    std::vector<u16> starts;
    for (const Block& block : tss::z80::cut_blocks(image, symbols.entries)) starts.push_back(block.start());
    // The CALL returns to 3, EI is followed by 4, LDIR repeats at 5 and goes on at 7, JR NZ gives
    // 9 and 10, and the HALT at 11 gives 12. 0x20 is called; 0x38 and 0x66 are the interrupt
    // vectors. 0xC000 lies outside the image, and 15 is never reached.
    EXPECT_EQ(starts, (std::vector<u16>{0, 3, 4, 5, 7, 9, 10, 12, 0x20, 0x38, 0x66}));
}

TEST(Symbols, LoadingREndsItsBlockAndTheCodeAfterItIsAnEntry) {
    Bytes image(0x100, 0xC9);
    test::place(image, 0, {0xED, 0x5F, 0xE6, 0x07, 0xC9});  // LD A,R; AND 7; RET
    Symbols symbols;
    find_entries(image, symbols);
    std::vector<std::size_t> sizes;
    for (const Block& block : tss::z80::cut_blocks(image, symbols.entries))
        if (block.start() < 0x08) sizes.push_back(block.instructions.size());
    // The vectors' blocks are kept out. LD A,R stands alone, and AND 7 and RET share the next
    // block.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 2}));
    // Also where no entry follows it.
    tss::z80::AddressSet start_only;
    start_only.set(0);
    const std::optional<Block> block = tss::z80::cut_block(image, 0, start_only);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->instructions.size(), 1u);
    EXPECT_EQ(block->end(), 2);
}

}  // namespace
