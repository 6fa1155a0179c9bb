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
    std::string step;  ///< what is being done, for the player; under `step_mutex`

    void set_step(std::string text) {
        const std::lock_guard lock(step_mutex);
        step = std::move(text);
    }
};

struct Options {
    int threads = 2;          ///< repainting threads; fewer than 1 gives 1
    std::string dump_folder;  ///< when not empty, what the generator saw and made is written below it
    bool verbose = false;     ///< a line for each stage on standard error
};

/// `rom` is a normalised image. On failure `error` says why ("cancelled" after a stop on request), and a pack that was
/// at `path` is still there. The same image gives the same file, byte for byte.
bool make(ByteSpan rom, const std::string& path, Progress& progress, const Options& options, std::string& error);

}  // namespace packgen
