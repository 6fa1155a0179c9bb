/*
 * Reads the text form of the symbols and extends a sparse set of entries by following the code.
 * parse_symbols goes line by line and gives up at the first bad one; game_symbols does this once
 * for the built-in table and shares the result. find_entries works on a set that is already filled
 * in part: it seeds a worklist and decodes from each address until control may move, which yields
 * further entries.
 */
#include "recomp/symbols.h"

#include <algorithm>
#include <charconv>

#include "base/strings.h"
#include "core/memory_map.h"
#include "recomp/game_tables.h"
#include "recomp/hook_sites.h"

namespace recomp {
namespace {

using Words = std::span<const std::string_view>;

struct ExitName {
    std::string_view name;
    Exit exit;
};

constexpr auto kExitNames = std::to_array<ExitName>({
    {"none", Exit::None},
    {"repeat", Exit::Repeat},
    {"jump", Exit::Jump},
    {"jump-if", Exit::JumpIf},
    {"relative", Exit::Relative},
    {"relative-if", Exit::RelativeIf},
    {"djnz", Exit::Djnz},
    {"jump-register", Exit::JumpRegister},
    {"call", Exit::Call},
    {"call-if", Exit::CallIf},
    {"restart", Exit::Restart},
    {"return", Exit::Return},
    {"return-if", Exit::ReturnIf},
    {"return-from-interrupt", Exit::ReturnFromInterrupt},
});

// The word must be hexadecimal throughout, with or without 0x, a prefix that from_chars does not
// take itself. An empty word, 10000, which overflows u16, and C000, where RAM starts, all give
// nullopt.
std::optional<u16> parse_address(std::string_view word) {
    if (word.starts_with("0x")) word.remove_prefix(2);
    u16 address = 0;
    const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), address, 16);
    if (failure != std::errc{} || end != word.data() + word.size() || address >= tss::kRamStart) return std::nullopt;
    return address;
}

bool add_entries(Words words, std::optional<Exit> exit, Symbols& symbols, bool either_jump = false) {
    for (const std::string_view word : words) {
        const std::optional<u16> address = parse_address(word);
        // Words before a bad one have been entered by now; parse_symbols then drops the whole set.
        if (!address) return false;
        symbols.entries.set(*address);
        if (exit) symbols.exits[*address] = *exit;
        if (either_jump) symbols.either_jumps.set(*address);
    }
    return true;
}

/// A name ends up in a C++ string and in a comma-separated list.
bool is_name(std::string_view word) {
    return std::ranges::all_of(word, [](char c) { return c > ' ' && c <= '~' && c != '"' && c != '\\' && c != ','; });
}

bool parse_line(Words words, Symbols& symbols) {
    if (words.size() < 2) return false;
    if (words[0] == "entry") return add_entries(words.subspan(1), std::nullopt, symbols);
    if (words[0] == "ends") {
        if (words[1] == "jump-or-relative") return add_entries(words.subspan(2), Exit::Jump, symbols, true);
        const auto kind = std::ranges::find(kExitNames, words[1], &ExitName::name);
        return kind != kExitNames.end() && add_entries(words.subspan(2), kind->exit, symbols);
    }
    const std::optional<u16> address = parse_address(words[1]);
    if (words[0] != "routine" || words.size() != 3 || !address || !is_name(words[2])) return false;
    // A second line for an address leaves the first name in place. The address does not become an
    // entry here; find_entries adds it.
    symbols.routines.emplace(*address, words[2]);
    return true;
}

}  // namespace

std::optional<Symbols> parse_symbols(std::string_view text, std::string& error) {
    Symbols symbols;
    int number = 0;
    for (const std::string_view line : base::split(text, '\n')) {
        ++number;
        std::vector<std::string_view> words = base::split(base::trim(line), ' ');
        std::erase(words, "");
        if (words.empty() || words[0].starts_with('#') || parse_line(words, symbols)) continue;
        error = base::format("line %d is not an entry, ends or routine line with addresses below C000", number);
        return std::nullopt;
    }
    return symbols;
}

const Symbols& game_symbols() {
    std::string error;
    // Parsed at the first call, which C++ guards against other threads; value() throws if the
    // table does not parse.
    static const Symbols symbols = parse_symbols(kGameTables, error).value();
    return symbols;
}

void find_entries(ByteSpan image, Symbols& symbols) {
    std::vector<u16> to_walk;
    const auto add = [&](u16 address) {
        // Marking an address before it is queued keeps it from being queued twice, so the walk
        // ends even on loops.
        if (address >= tss::kRamStart || symbols.entries[address]) return;
        symbols.entries.set(address);
        to_walk.push_back(address);
    };
    // The given entries are marked already, so add would pass them over; they are queued directly,
    // before add marks more.
    for (u16 address = 0; address < tss::kRamStart; ++address)
        if (symbols.entries[address]) to_walk.push_back(address);
    for (const u16 vector : {u16{0}, tss::kIrqVector, tss::kNmiVector}) add(vector);
    for (const tss::HookSite& site : block_hook_sites) add(site.address);
    for (const auto& [address, name] : symbols.routines) add(address);

    while (!to_walk.empty()) {
        auto instruction = tss::z80::decode(image, to_walk.back());
        to_walk.pop_back();
        while (instruction && instruction->form.exit == Exit::None)
            instruction = tss::z80::decode(image, instruction->end());
        if (!instruction) continue;
        // An entry at a HALT gets no block, but lets the code before it have one.
        if (instruction->form.exit == Exit::Halt) add(instruction->address);
        if (const std::optional<u16> target = instruction->target()) add(*target);
        if (goes_on(instruction->form.exit)) add(instruction->end());
    }
}

}  // namespace recomp
