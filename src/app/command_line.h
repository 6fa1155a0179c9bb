#pragma once

#include <optional>
#include <span>
#include <string>

namespace app {

inline constexpr const char* kUsage =
    "usage: vaskorlo [--interp] [[--rom] PATH]\n"
    "  PATH      the ROM: a .tss or .bin image, or a .zip that holds one\n"
    "  --interp  run the game on the plain interpreter, without patches\n";

struct CommandLine {
    std::string rom;
    bool interpreter = false;
};

/// `arguments` come without the program's name. None when one of them is not understood.
std::optional<CommandLine> parse_command_line(std::span<char* const> arguments);

}  // namespace app
