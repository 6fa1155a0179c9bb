// What SDL does not offer: the system's scheduling, its processor speed and pipes. One file a platform defines these.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace platform {

/// Asks for a 1 ms timer, no power throttling and the scheduling class of games. Call it once, on the main thread.
void prefer_smooth_scheduling();

enum class Priority { Unchanged, AboveNormal };

/// Keeps the system's game controller library loaded until the process ends, once SDL has loaded it. SDL frees it as
/// it quits, and Wine's copy of it may still be running a thread of its own then, which crashes the process on its way
/// out. Call it after the controllers have started.
void keep_controller_library();

/// Keeps the calling thread from being throttled, and sets its priority.
void set_thread_scheduling(Priority priority);

struct ProcessorSpeed {
    unsigned current_mhz = 0;
    unsigned highest_mhz = 0;
};

/// Of the fastest core, where the system tells.
std::optional<ProcessorSpeed> processor_speed();

/// Runs `command` in the system's shell, with a binary pipe to its standard input. Null on failure.
std::FILE* open_pipe(const std::string& command);

/// Waits for the command to end. True when it succeeded.
bool close_pipe(std::FILE* pipe);

}  // namespace platform
