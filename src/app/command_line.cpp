/*
 * Turns the program's arguments into a CommandLine, in which the last path given wins and an empty
 * one means that there was none.
 */
#include "app/command_line.h"

namespace app {

std::optional<CommandLine> parse_command_line(std::span<char* const> arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--interp") {
            line.interpreter = true;
        } else if (argument == "--rom" && i + 1 < arguments.size()) {
            // Taken as the path even if it begins with a dash; a --rom with nothing after it is
            // refused below.
            line.rom = arguments[++i];
        } else if (argument.starts_with('-')) {
            return std::nullopt;
        } else {
            line.rom = argument;
        }
    }
    return line;
}

}  // namespace app
