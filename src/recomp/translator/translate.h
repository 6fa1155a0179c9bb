#pragma once

#include "recomp/symbols.h"

namespace recomp {

struct Sources {
    std::vector<std::string> parts;     ///< The functions, spread over files that compile side by side.
    std::string table;                  ///< Defines `tss::generated::NAME::kTranslation`.
    std::vector<std::string> warnings;  ///< What was left to the interpreter or to blocks.
};

/// `name` is a C++ identifier. `symbols` must hold every entry.
Sources translate(ByteSpan image, const Symbols& symbols, const std::string& name, int part_count);

}  // namespace recomp
