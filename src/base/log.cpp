/*
 * Formats messages and hands them to the current sink, or to stderr with a line break when none is
 * set; trace always writes to stderr.
 */
#include "base/log.h"

#include <atomic>
#include <cstdio>

namespace base {
namespace {

std::atomic<LogSink> current_sink{nullptr};

}  // namespace

void set_log_sink(LogSink sink) { current_sink = sink; }

void log(const char* pattern, ...) {
    std::va_list arguments;
    va_start(arguments, pattern);
    const std::string message = format_list(pattern, arguments);
    va_end(arguments);
    // Read once, so a sink cleared meanwhile by another thread cannot be called as null.
    if (const LogSink sink = current_sink) {
        sink(message.c_str());
    } else {
        trace("%s\n", message.c_str());
    }
}

void trace(const char* pattern, ...) {
    std::va_list arguments;
    va_start(arguments, pattern);
    std::fputs(format_list(pattern, arguments).c_str(), stderr);
    va_end(arguments);
}

}  // namespace base
