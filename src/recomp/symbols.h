// What is known about an image's code beside its bytes. The text form is in docs/formats/symbols.md.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/z80/block_cut.h"

namespace recomp {

using tss::z80::AddressSet;
using tss::z80::Block;
using tss::z80::Exit;

struct Symbols {
    AddressSet entries;
    std::map<u16, Exit> exits;  ///< Of the entries for which it is known. `None` stands for `Break` too.
    AddressSet either_jumps;    ///< Those of `exits`' `Jump`s that may be `Relative` instead.
    std::map<u16, std::string> routines;
};

std::optional<Symbols> parse_symbols(std::string_view text, std::string& error);

/// The game's: every block's entry, and the routines.
const Symbols& game_symbols();

/// Completes the entries of an image that comes with only a few: adds the vectors, the hook sites, the routines, and
/// every address at which a block must start for code that can be reached from them.
void find_entries(ByteSpan image, Symbols& symbols);

}  // namespace recomp
