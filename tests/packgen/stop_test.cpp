/*
 * Drives the pack maker to two failed ends, a cancel from another thread and an image of 1000
 * bytes, and checks that both return false with the error "cancelled" and leave the folder empty.
 */
#include <gtest/gtest.h>

#include <thread>

#include "base/file.h"
#include "packgen/make.h"
#include "support/files.h"

namespace {

TEST(MakePack, StopsWhenCancelledAndWritesNothing) {
    const test::TempFolder folder;
    const std::string path = folder.path("art.pack");
    packgen::Progress progress;
    std::string error;
    bool made = true;
    std::thread maker([&] { made = packgen::make(test::cartridge(), path, progress, {.threads = 0}, error); });
    while (progress.done < 3000) std::this_thread::yield();
    progress.cancel = true;
    // The thread writes `made` and `error` by reference, so neither may be read before the join.
    maker.join();
    EXPECT_FALSE(made);
    EXPECT_EQ(error, "cancelled");
    EXPECT_EQ(progress.total, 36869 + 3700);
    EXPECT_LT(progress.done, 36869);
    EXPECT_TRUE(base::list_files(folder.path()).empty());
}

TEST(MakePack, ARefusedImageIsCancelled) {
    const test::TempFolder folder;
    packgen::Progress progress;
    std::string error;
    EXPECT_FALSE(packgen::make(Bytes(1000), folder.path("art.pack"), progress, {}, error));
    EXPECT_EQ(error, "cancelled");
    EXPECT_TRUE(base::list_files(folder.path()).empty());
}

}  // namespace
