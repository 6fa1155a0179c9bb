// Recognising an image, and choosing how a machine runs its code.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/machine.h"

namespace tss {
struct BlockMap;
struct Translation;
}  // namespace tss

namespace recomp {

/// An image that the program can play. Cheap to copy, and any thread may use it.
struct Program {
    std::string sha1;
    const tss::Translation* translation = nullptr;  ///< Null when only the fingerprint vouches for the image.
    std::shared_ptr<const tss::BlockMap> blocks;
};

/// The test cartridge's, and the game's if the build was given its ROM.
std::vector<const tss::Translation*> builtin_translations();

Program program_of(const tss::Translation& translation);

/// Accepts an image that was translated into this build, by its SHA-1, or else one whose code has the game's shape.
/// `image` is normalised and not yet extended. A refusal leaves its reason in `error`.
std::optional<Program> identify(ByteSpan image, std::string& error);

enum class Runner {
    Interpreter,  ///< The plain interpreter. The only one on which no hook fires.
    Stepping,     ///< The interpreter, stopping where blocks end: the same results as on blocks.
    Blocks,
    Routines,  ///< Blocks, and the whole routines that VO_ENGINE names.
};

/// Sets the machine's run callback to `wanted`, or to the nearest before it that the program has, and returns which.
/// The machine keeps alive what the callback needs until the next `install`.
Runner install(tss::Machine& machine, const Program& program, Runner wanted = Runner::Routines);

/// For the log: "translated blocks".
const char* describe(Runner runner);

}  // namespace recomp
