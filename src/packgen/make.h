// Makes the "Ambrelle" art pack from a ROM.
#pragma once

#include <atomic>
#include <cstddef>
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

/// How much each pass made, as the log gives it.
struct Tally {
    std::size_t bodies = 0, bog = 0, clouds = 0, hall = 0;
    int items = 0, bricks = 0;
    int marked_curtains = 0, flat_curtains = 0;
    int rounded_corners = 0;
    int edited_pixels = 0, edit_pixels = 0;  ///< of the key record's
};

struct Options {
    int threads = 2;          ///< repainting threads; fewer than 1 gives 1
    std::string dump_folder;  ///< when not empty, what the generator saw and made is written below it
    bool verbose = false;     ///< a line for each stage on standard error
    Tally* tally = nullptr;   ///< when set, filled in as the passes run
};

/// `rom` is a normalised image. On failure `error` says why ("cancelled" after a stop on request), and a pack that was
/// at `path` is still there. The same image gives the same file, byte for byte.
bool make(ByteSpan rom, const std::string& path, Progress& progress, const Options& options, std::string& error);

}  // namespace packgen
