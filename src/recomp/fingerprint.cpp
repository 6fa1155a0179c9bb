/*
 * Decides whether an image is the game by cutting it into blocks at the game's known entries and
 * testing the shape of what comes out. take_fingerprint fills three scores through one shared
 * helper: where blocks lead, how they end, and how the hooked ones are built. The first two may
 * miss a little, the hooked blocks not at all. is_the_game checks the size first, then logs the
 * scores and gives the verdict.
 */
#include "recomp/fingerprint.h"

#include "base/log.h"
#include "base/rom_file.h"
#include "core/memory_map.h"

namespace recomp {
namespace {

/// Leaves room for another revision of the game. Blank, random and shifted images come nowhere near it.
constexpr double kLeastShare = 0.98;

// parse_symbols admits no entry in RAM, so a block whose jump has a fixed target there counts as a
// misfit.
bool leads_to_entries(const Block& block, const AddressSet& entries) {
    const std::optional<u16> target = block.last().target();
    return (!target || entries[*target]) && (!goes_on(block.exit()) || entries[block.end()]);
}

bool ends_with(const Block& block, Exit stated, bool either_jump) {
    const Exit exit = block.exit();
    return exit == stated || (stated == Exit::None && exit == Exit::Break) ||
           (either_jump && stated == Exit::Jump && exit == Exit::Relative);
}

bool has_shape(const Block& block, const HookedBlock& shape) {
    const int length = block.end() - block.start();
    if (shape.target && block.last().target() != shape.target) return false;
    if (shape.exit != Exit::Jump) return length == shape.length && block.exit() == shape.exit;
    // A plain jump sets only an upper bound: the block at 5A87 may have 8 bytes with a JP, or 7
    // with a JR to the same target, which is a byte shorter.
    return length <= shape.length && ends_with(block, Exit::Jump, true);
}

std::string describe_score(const char* name, const Score& score) {
    constexpr std::size_t kMostListed = 6;
    std::string text = base::format("%s %.1f%%", name, 100 * score.share());
    for (std::size_t i = 0; i < std::min(score.misfits.size(), kMostListed); ++i)
        text += base::format("%s %04X", i == 0 ? ", not at" : "", score.misfits[i]);
    return text;
}

}  // namespace

bool Fingerprint::accepted() const {
    // 15 misfits in 1000 give 0.985 and pass, 25 give 0.975 and fail.
    return structure.share() >= kLeastShare && exits.share() >= kLeastShare && hooks.misfits.empty();
}

std::string Fingerprint::describe() const {
    return describe_score("blocks", structure) + "; " + describe_score("exits", exits) + "; " +
           describe_score("hook sites", hooks);
}

Fingerprint take_fingerprint(ByteSpan image) {
    const Symbols& game = game_symbols();
    const auto test = [&](Score& score, u16 address, auto fits, const auto& expected) {
        const std::optional<Block> block = tss::z80::cut_block(image, address, game.entries);
        ++score.tested;
        // An address at which no block can be cut is a misfit as well, and has been counted as
        // tested.
        if (!block || !fits(*block, expected)) score.misfits.push_back(address);
    };
    Fingerprint print;
    for (u16 address = 0; address < tss::kRamStart; ++address)
        if (game.entries[address]) test(print.structure, address, leads_to_entries, game.entries);
    const auto ends_as_stated = [&](const Block& block, Exit stated) {
        return ends_with(block, stated, game.either_jumps[block.start()]);
    };
    for (const auto& [address, exit] : game.exits) test(print.exits, address, ends_as_stated, exit);
    for (const HookedBlock& shape : kHookedBlocks) test(print.hooks, shape.address, has_shape, shape);
    return print;
}

bool is_the_game(ByteSpan image, std::string& error) {
    if (image.size() != base::kRomSize) {
        error = "not a Tessel System ROM (size)";
        return false;
    }
    const Fingerprint print = take_fingerprint(image);
    base::log("ROM: fingerprint: %s", print.describe().c_str());
    if (!print.accepted()) error = "not the game's ROM, or a revision of it whose code differs";
    return print.accepted();
}

}  // namespace recomp
