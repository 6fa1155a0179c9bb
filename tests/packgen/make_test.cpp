#include <gtest/gtest.h>

#include "base/file.h"
#include "packgen/make.h"
#include "render/art_pack.h"
#include "support/files.h"

namespace {

TEST(MakePack, TheCartridgeGivesAPackThatLoads) {
    const test::TempFolder folder;
    packgen::Progress progress;
    std::string error;
    ASSERT_TRUE(packgen::make(test::cartridge(), folder.path("a.pack"), progress, {.verbose = true}, error)) << error;
    render::ArtPack pack;
    ASSERT_TRUE(pack.load(folder.path("a.pack"), &error)) << error;
    EXPECT_EQ(progress.done, progress.total);
    EXPECT_EQ(progress.total, 40569);
}

}  // namespace
