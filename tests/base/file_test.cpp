#include "base/file.h"

#include <gtest/gtest.h>

#include "base/bytes.h"
#include "base/png.h"
#include "support/files.h"

#ifndef _WIN32
#include <unistd.h>
#endif

using base::as_bytes;

TEST(Reader, ReadsLittleEndianAndFailsForGoodAtTheEnd) {
    const Bytes bytes{0x34, 0x12, 0xFF, 0x01};
    base::Reader reader(bytes);
    EXPECT_EQ(reader.read<u16>(), 0x1234);
    EXPECT_EQ(reader.read<s8>(), -1);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.read<u16>(), 0);
    EXPECT_EQ(reader.read<u8>(), 0);
    EXPECT_FALSE(reader.ok());
}

TEST(AtomicSave, ReplacesAnExistingFile) {
    const test::TempFolder folder;
    for (const char* text : {"the first, longer text", "second"}) {
        EXPECT_EQ(base::save_atomically(folder.path("設定"), as_bytes(text)), base::SaveResult::Ok);
        EXPECT_EQ(test::read_text(folder.path("設定")), text);
    }
    EXPECT_EQ(base::list_files(folder.path()), std::vector<std::string>{"設定"});
}

TEST(AtomicSave, LeavesNothingBehindWhenItFails) {
    const test::TempFolder folder;
    EXPECT_EQ(base::save_atomically(folder.path("no/folder"), as_bytes("new")), base::SaveResult::CannotOpen);
    base::make_folders(folder.path("taken/inside"));
    EXPECT_EQ(base::save_atomically(folder.path("taken"), as_bytes("new")), base::SaveResult::CannotWrite);
    EXPECT_TRUE(base::list_files(folder.path()).empty());
}

TEST(LoadFile, KeepsToItsLimit) {
    const test::TempFolder folder;
    Bytes bytes;
    EXPECT_EQ(base::load_file(folder.path("five"), 5, bytes), base::LoadResult::CannotOpen);
    base::write_file(folder.path("five"), as_bytes("12345"));
    EXPECT_EQ(base::load_file(folder.path("five"), 4, bytes), base::LoadResult::TooLarge);
    EXPECT_EQ(base::load_file(folder.path("five"), 5, bytes), base::LoadResult::Ok);
}

#ifndef _WIN32

TEST(AtomicSave, KeepsTheOldFileOnAFullDisk) {
    const test::TempFolder folder;
    base::write_file(folder.path("state"), as_bytes("old"));
    ASSERT_EQ(symlink("/dev/full", folder.path("state.tmp").c_str()), 0);
    EXPECT_EQ(base::save_atomically(folder.path("state"), as_bytes("new")), base::SaveResult::CannotWrite);
    EXPECT_EQ(test::read_text(folder.path("state")), "old");
    EXPECT_NE(access(folder.path("state.tmp").c_str(), F_OK), 0);
}

TEST(Png, IsReadByAnOutsideDecoderAndReportsAFailedWrite) {
    const test::TempFolder folder;
    const u32 pixels[] = {0xFF102030, 0x80405060};
    const std::string decode = "convert '" + folder.path("a.png") + "' -depth 8 'rgba:" + folder.path("a.raw") + "'";
    for (const bool alpha : {true, false}) {
        ASSERT_TRUE(base::write_png(folder.path("a.png"), pixels, 1, 2, alpha));
        ASSERT_EQ(std::system(decode.c_str()), 0);
        const u8 last = alpha ? 0x80 : 0xFF;
        EXPECT_EQ(test::read_file(folder.path("a.raw")), (Bytes{0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, last}));
    }
    ASSERT_EQ(symlink("/dev/full", folder.path("full.png").c_str()), 0);
    EXPECT_FALSE(base::write_png(folder.path("full.png"), pixels, 1, 2, true));
}

#endif
