// The workers that repaint captured pictures while the game runs on, and cut them back into the tiles of their keys.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "packgen/capture/dump.h"
#include "packgen/make.h"

namespace packgen {

/// One way that repainting drew a key.
struct TileVariant {
    TileWords pixels{};  ///< 0xFFRRGGBB, or `render::kArtBackdrop`; in the key's own orientation
    u64 origin = 0;      ///< the earliest cell that gave it
    u64 count = 0;       ///< of cells that gave it
};

/// By `key_palette`. The order of a key's variants depends on the workers' timing; order them by origin.
using TileVariants = std::unordered_map<u64, std::vector<TileVariant>>;

/// The captures waiting to be repainted.
struct RedrawQueue {
    std::mutex mutex;                 ///< also guards `RedrawResults`
    std::condition_variable changed;  ///< for the producer and the workers alike; every change wakes all
    std::deque<Dump> jobs;
    bool open = false;      ///< while captures may still come
    std::size_t limit = 4;  ///< jobs, 4 a worker, so that the runs do not race ahead
};

/// What the workers collect. Read `keys`, `tiles` and `seconds` only once the workers are joined.
struct RedrawResults {
    RedrawResults(std::mutex& queue_mutex, std::string folder);

    std::string dump_folder;  ///< when not empty, each repainted picture is written below it
    std::mutex& mutex;        ///< the queue's
    double seconds = 0;       ///< spent repainting, summed over the workers
    std::set<u64> keys;       ///< every `key_palette` of every repainted picture
    TileVariants tiles;
    std::atomic<int> redrawn{0};
};

/// The queue, the results and the workers of one generation. Closes and joins whatever still runs when it goes.
struct RedrawPool {
    explicit RedrawPool(const Options& options);
    ~RedrawPool();
    RedrawPool(const RedrawPool&) = delete;
    RedrawPool& operator=(const RedrawPool&) = delete;

    RedrawQueue queue;
    RedrawResults results;
    int threads;  ///< to start; at least 1
    std::vector<std::thread> workers;
};

/// Opens the queue and starts the workers; false when one cannot be started. The pool's end joins those that were.
bool start_redraw_pool(RedrawPool& pool, Progress& progress, std::string& error);

/// Moves a capture to the back of the queue, waiting while the queue is full. Only captures whose name has an index
/// are worth queueing.
void queue_redraw(RedrawQueue& queue, Dump&& dump);

/// After the last run: closes the queue, shows `step` and joins the workers once they have repainted every queued
/// capture.
void close_redraw_pool(RedrawPool& pool, Progress& progress, const std::string& step);

/// A worker's body. Returns when the queue is closed and empty; each job taken adds 1 to `progress.done`.
void redraw_worker(RedrawQueue& queue, RedrawResults& results, Progress& progress);

}  // namespace packgen
