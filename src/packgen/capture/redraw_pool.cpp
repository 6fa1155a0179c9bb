/*
 * Repaints captures on worker threads and gathers the resulting tiles by key. `queue_redraw` feeds
 * a bounded queue, `redraw_worker` takes jobs from it, and `merge` adds each picture's cells to
 * the shared results. One mutex guards both queue and results, so the slow repainting is done
 * without it. The pool is started once the queue is marked open; closing it lets the workers drain
 * what is left before they are joined.
 */
#include "packgen/capture/redraw_pool.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "packgen/debug_files.h"
#include "packgen/repaint/repaint.h"
#include "render/art_pack.h"
#include "render/colour.h"

namespace packgen {
namespace {

constexpr std::size_t kJobsPerWorker = 4;

/// The cell in the orientation its key was computed in.
TileWords cut_words(const Image& picture, const DumpTile& cell) {
    TileWords words;
    for (int i = 0; i < kTileSize; ++i) {
        for (int j = 0; j < kTileSize; ++j) {
            const u32 pixel = picture.at(kTileSize * cell.col + (cell.hflip ? 7 - j : j),
                                         kTileSize * cell.row + (cell.vflip ? 7 - i : i));
            // Backdrop pixels become one fixed value, so cells that differ only in the colour
            // beneath the backdrop tag count as the same variant.
            words[i * kTileSize + j] =
                tag_of(pixel) == kBackdropTag ? render::kArtBackdrop : render::kOpaque | rgb_of(pixel);
        }
    }
    return words;
}

// The caller must hold the results' mutex. Identical drawings of a key share a variant: a cell
// with origin 50 that matches one with origin 80 raises the count to 2 and lowers the origin to
// 50.
void merge(RedrawResults& results, const Dump& job, const Image& picture) {
    for (std::size_t position = 0; position < job.tiles.size(); ++position) {
        const DumpTile& cell = job.tiles[position];
        results.keys.insert(cell.key_palette);
        const TileWords words = cut_words(picture, cell);
        const u64 origin = job.origin(position);
        std::vector<TileVariant>& variants = results.tiles[cell.key_palette];
        const auto same = std::ranges::find(variants, words, &TileVariant::pixels);
        if (same == variants.end()) {
            variants.push_back({words, origin, 1});
        } else {
            ++same->count;
            same->origin = std::min(same->origin, origin);
        }
    }
}

void redraw(const Dump& job, RedrawResults& results) {
    const auto start = std::chrono::steady_clock::now();
    // Repainting and writing the picture happen before the lock is taken, so workers can do them
    // side by side. The time measured covers the repainting alone.
    const Image picture = repaint(job.image);
    const auto end = std::chrono::steady_clock::now();

    if (!results.dump_folder.empty()) {
        const std::string folder = results.dump_folder + "/redraw/" + job.name;
        make_dirs(folder);
        rgba_to_png(folder + "/" + job.picture_name + ".png", picture, true);
    }

    const std::lock_guard lock(results.mutex);
    results.seconds += std::chrono::duration<double>(end - start).count();
    merge(results, job, picture);
    ++results.redrawn;
}

}  // namespace

RedrawResults::RedrawResults(std::mutex& queue_mutex, std::string folder)
    : dump_folder(std::move(folder)), mutex(queue_mutex) {
    tiles.max_load_factor(1.0);
}

// `results` binds to the queue's mutex, so `queue` must stay declared before it in the class. With
// 3 threads the limit becomes 12 jobs.
RedrawPool::RedrawPool(const Options& options)
    : results(queue.mutex, options.dump_folder), threads(std::max(1, options.threads)) {
    queue.limit = kJobsPerWorker * threads;
}

RedrawPool::~RedrawPool() {
    {
        const std::lock_guard lock(queue.mutex);
        queue.open = false;
    }
    queue.changed.notify_all();
    for (std::thread& worker : workers) {
        // After `close_redraw_pool` the list is empty and nothing is left to join. After a failed
        // start it holds the workers that did begin.
        if (worker.joinable()) worker.join();
    }
}

bool start_redraw_pool(RedrawPool& pool, Progress& progress, std::string& error) {
    // Must precede the first worker, which would return at once on finding the queue closed and
    // empty.
    pool.queue.open = true;
    pool.results.seconds = 0;
    pool.results.redrawn = 0;
    try {
        for (int started = 0; started < pool.threads; ++started)
            pool.workers.emplace_back(redraw_worker, std::ref(pool.queue), std::ref(pool.results), std::ref(progress));
    } catch (const std::system_error&) {
        error = "the redraw workers couldn't be started";
        return false;
    }
    return true;
}

void queue_redraw(RedrawQueue& queue, Dump&& dump) {
    {
        std::unique_lock lock(queue.mutex);
        // Only a worker taking a job makes room, so the pool has to be running when the queue is
        // full.
        queue.changed.wait(lock, [&] { return queue.jobs.size() < queue.limit; });
        queue.jobs.push_back(std::move(dump));
    }
    // Producer and workers wait on the same condition variable, so waking just one thread could
    // pick one that cannot proceed.
    queue.changed.notify_all();
}

void close_redraw_pool(RedrawPool& pool, Progress& progress, const std::string& step) {
    {
        const std::lock_guard lock(pool.queue.mutex);
        pool.queue.open = false;
    }
    pool.queue.changed.notify_all();
    progress.set_step(step);
    for (std::thread& worker : pool.workers) worker.join();
    // Leaves the destructor no threads to join a second time.
    pool.workers.clear();
}

void redraw_worker(RedrawQueue& queue, RedrawResults& results, Progress& progress) {
    for (;;) {
        std::unique_lock lock(queue.mutex);
        queue.changed.wait(lock, [&] { return !queue.jobs.empty() || !queue.open; });
        // Closing alone does not end a worker: it goes on while jobs remain.
        if (queue.jobs.empty()) return;
        const Dump job = std::move(queue.jobs.front());
        queue.jobs.pop_front();
        // `redraw` locks this same mutex for its results, so holding it here would deadlock.
        lock.unlock();
        queue.changed.notify_all();

        if (job.index() != kNotRepainted) redraw(job, results);
        ++progress.done;
    }
}

}  // namespace packgen
