#include <csignal>

#include "app/platform/platform.h"

namespace platform {

// Linux has fine timers and throttles no single thread, raising a priority takes privileges, and SDL's controller
// code is its own.
void prefer_smooth_scheduling() {}
void set_thread_scheduling(Priority) {}
void keep_controller_library() {}

std::optional<ProcessorSpeed> processor_speed() { return std::nullopt; }

std::FILE* open_pipe(const std::string& command) {
    std::signal(SIGPIPE, SIG_IGN);  // a command that ends early must fail the write, not end the game
    return popen(command.c_str(), "w");
}

bool close_pipe(std::FILE* pipe) { return pclose(pipe) == 0; }

}  // namespace platform
