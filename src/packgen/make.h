// Makes the "Ambrelle" art pack from a ROM.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "base/types.h"

namespace packgen {

/// Shared with the thread that shows it.
struct Progress {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> cancel{false};

    std::mutex step_mutex;
    std::string step;
};

struct Options {
    int threads = 2;
    std::string dump_folder;
    bool verbose = false;
};

/// `rom` is a normalised image. On failure `error` says why, and a pack that was at `path` is still there.
bool make(ByteSpan rom, const std::string& path, Progress& progress, const Options& options, std::string& error);

}  // namespace packgen
