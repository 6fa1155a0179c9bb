#pragma once

#include "base/strings.h"

namespace base {

/// Takes one message, without a line end, from any thread.
using LogSink = void (*)(const char* message);

/// Messages go to standard error until a sink is set, and again after null is.
void set_log_sink(LogSink sink);

/// One line for the log file. It begins with its topic: "graphics: ...".
BASE_PRINTF(1) void log(const char* pattern, ...);

/// Debug output that a switch asked for, written to standard error as it stands: the caller ends the line.
BASE_PRINTF(1) void trace(const char* pattern, ...);

}  // namespace base
