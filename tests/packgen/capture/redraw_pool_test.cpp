/*
 * Feeds small made-up captures through the redraw worker and checks the variants, counts and
 * origins that it merges. Some tests push jobs straight into the queue and run the worker on their
 * own thread; another starts real workers and compares one thread with four. Cells end up in the
 * results under their palette key, where equal pixels share one variant that counts them and keeps
 * the smallest origin.
 */
#include "packgen/capture/redraw_pool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/file.h"
#include "render/art_pack.h"
#include "render/colour.h"
#include "support/files.h"

namespace test {
namespace {

using namespace packgen;

constexpr int kSky = 0x30;
constexpr u32 kSkyWord = 0xFF0057FF;  // the sky's plain colour: levels (0, 2, 7)
constexpr u64 kKey = 5, kFlippedKey = 7;

/// A 16 × 16 capture of the sky in four cells: two alike, one with a pixel of no console colour, and one listed
/// mirrored, with such a pixel and one that shows the backdrop. Those pixels come through the repaint as they are.
Dump sky_capture(std::string name, int number) {
    Dump dump{std::move(name), "f00960_bg", number};
    dump.image = Image(16, 16);
    dump.image.each([&](int x, int y) { dump.image.set(x, y, render::console_rgb(kSky)); });
    // Column 3, row 2 of the lower left cell. The next two pixels are column 7, row 2 and column
    // 1, row 4 of the lower right cell, which is the mirrored one.
    dump.image.set(3, 10, 0x123456);
    dump.image.set(15, 10, 0x654321);
    dump.image.set(9, 12, 0x808080, kBackdropTag);
    // The order of this list matters: a cell's index in it, not its place in the picture, forms
    // the low bits of its origin. Cell (0, 1) is third, so its origin ends in 2.
    dump.tiles = {{0, 0, kKey}, {1, 0, kKey}, {0, 1, kKey}, {1, 1, kFlippedKey, 0, 1}};
    return dump;
}

/// Runs the jobs on the calling thread, the queue already closed.
void redraw_all(RedrawPool& pool, Progress& progress, std::vector<Dump> jobs) {
    for (Dump& job : jobs) pool.queue.jobs.push_back(std::move(job));
    redraw_worker(pool.queue, pool.results, progress);
}

TEST(RedrawPool, CellsAreCutInTheirKeysOrientationAndMerged) {
    Progress progress;
    RedrawPool pool(Options{});
    redraw_all(pool, progress, {sky_capture("l3", 960)});

    EXPECT_EQ(pool.queue.jobs.size(), 0u) << "a closed queue is emptied before the worker returns";
    EXPECT_EQ(progress.done, 1);
    EXPECT_EQ(pool.results.redrawn, 1);
    EXPECT_GT(pool.results.seconds, 0);
    EXPECT_EQ(pool.results.keys, (std::set{kKey, kFlippedKey}));

    // "l3" is the capture name of index 10.
    const u64 first = u64{10} << 40 | u64{960} << 16;
    const std::vector<TileVariant>& variants = pool.results.tiles.at(kKey);
    ASSERT_EQ(variants.size(), 2u);
    TileWords plain;
    plain.fill(kSkyWord);
    EXPECT_EQ(variants[0].pixels, plain);
    EXPECT_EQ(variants[0].count, 2u);
    EXPECT_EQ(variants[0].origin, first);
    TileWords speck = plain;
    speck[2 * 8 + 3] = 0xFF123456;
    EXPECT_EQ(variants[1].pixels, speck);
    EXPECT_EQ(variants[1].count, 1u);
    EXPECT_EQ(variants[1].origin, first | 2);

    const std::vector<TileVariant>& flipped = pool.results.tiles.at(kFlippedKey);
    ASSERT_EQ(flipped.size(), 1u);
    EXPECT_EQ(flipped[0].pixels[2 * 8 + 0], 0xFF654321u) << "column 0 comes from picture column 8 + 7";
    // Picture column 9 is column 1 of its cell, which mirroring turns into 7 - 1 = 6.
    EXPECT_EQ(flipped[0].pixels[4 * 8 + 6], render::kArtBackdrop) << "whatever its colour";
    EXPECT_EQ(flipped[0].pixels[0], kSkyWord);
}

TEST(RedrawPool, TheSmallestOriginWinsAndOddJobsOnlyCount) {
    Progress progress;
    RedrawPool pool(Options{});
    Dump empty = sky_capture("l1", 20);
    empty.tiles.clear();
    // Capture 980 runs before 960, so a later job has to lower the origin. Each l3 picture has two
    // plain cells, which makes their count 4.
    redraw_all(pool, progress, {sky_capture("l3", 980), sky_capture("tablet", 0), sky_capture("l3", 960), empty});

    EXPECT_EQ(progress.done, 4) << "every job counts, even one that is not repainted";
    EXPECT_EQ(pool.results.redrawn, 3) << "the tablet is no capture name; a picture without cells still is";
    const std::vector<TileVariant>& variants = pool.results.tiles.at(kKey);
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0].count, 4u);
    EXPECT_EQ(variants[0].origin, u64{10} << 40 | u64{960} << 16);
}

TEST(RedrawPool, WorkersGiveTheSameResultsAsOne) {
    const auto collect = [](int threads) {
        Progress progress;
        RedrawPool pool(Options{threads});
        std::string error;
        EXPECT_TRUE(start_redraw_pool(pool, progress, error)) << error;
        for (int number = 0; number < 40; ++number) {
            // The numbers fall from 1000 to 961, so within a name later jobs bring smaller
            // origins.
            Dump dump = sky_capture(number % 3 == 0 ? "shop" : "map7", 1000 - number);
            // Row 4 crosses the two upper cells, which share kKey, so this pixel adds variants to
            // the plain one and the speck.
            dump.image.set(number % 16, 4, render::console_rgb(number % 64));
            queue_redraw(pool.queue, std::move(dump));
        }
        // The results are read only after the close, when no worker is left to change them.
        close_redraw_pool(pool, progress, "next");
        EXPECT_EQ(progress.done, 40);
        EXPECT_EQ(progress.step, "next");
        EXPECT_TRUE(pool.workers.empty());
        // With several workers the order of the variants depends on timing, so they are sorted by
        // origin before the comparison.
        std::map<u64, std::vector<std::tuple<u64, u64, TileWords>>> sorted;
        for (const auto& [key, variants] : pool.results.tiles) {
            for (const TileVariant& variant : variants)
                sorted[key].emplace_back(variant.origin, variant.count, variant.pixels);
            std::ranges::sort(sorted[key]);
        }
        return std::pair{pool.results.keys, sorted};
    };
    const auto alone = collect(1);
    EXPECT_GT(alone.second.at(kKey).size(), 2u);
    EXPECT_EQ(collect(4), alone);
}

// The thread count is raised to at least 1 before the limit is taken as four jobs a thread: -3
// gives 1 and 4, and 8 gives 32.
TEST(RedrawPool, AtLeastOneWorkerAndFourJobsEach) {
    EXPECT_EQ(RedrawPool(Options{0}).threads, 1);
    EXPECT_EQ(RedrawPool(Options{-3}).queue.limit, 4u);
    EXPECT_EQ(RedrawPool(Options{8}).queue.limit, 32u);
}

TEST(RedrawPool, RepaintedPicturesAreWrittenBelowADumpFolder) {
    const TempFolder folder;
    Progress progress;
    RedrawPool pool(Options{1, folder.path("debug")});
    redraw_all(pool, progress, {sky_capture("l3", 960)});
    EXPECT_TRUE(base::file_exists(folder.path("debug/redraw/l3/f00960_bg.png")));
}

}  // namespace
}  // namespace test
