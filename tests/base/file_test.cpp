/*
 * Checks file handling against real files: reads of little-endian values, saves that replace a
 * file whole, creation that refuses an existing name, loads with a size limit, and PNG output.
 * Each test that touches the disk makes its own TempFolder, so none depends on what another left
 * there. The PNG is checked twice, by taking its chunks apart here and by letting an outside
 * program decode it. The tests that need symlinks, /dev/full or that program are not built on
 * Windows.
 */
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
    // Only 0x01 is left, so a two-byte read fails and gives 0. The u8 read after it would still
    // fit, yet must give 0 too: once failed, the reader stays failed.
    EXPECT_EQ(reader.read<u16>(), 0);
    EXPECT_EQ(reader.read<u8>(), 0);
    EXPECT_FALSE(reader.ok());
}

TEST(AtomicSave, ReplacesAnExistingFile) {
    const test::TempFolder folder;
    // The longer text goes first, so that a save which wrote over the old file without shortening
    // it would leave a tail behind "second".
    for (const char* text : {"the first, longer text", "second"}) {
        EXPECT_EQ(base::save_atomically(folder.path("設定"), as_bytes(text)), base::SaveResult::Ok);
        EXPECT_EQ(test::read_text(folder.path("設定")), text);
    }
    EXPECT_EQ(base::list_files(folder.path()), std::vector<std::string>{"設定"});
}

TEST(AtomicSave, LeavesNothingBehindWhenItFails) {
    const test::TempFolder folder;
    EXPECT_EQ(base::save_atomically(folder.path("no/folder"), as_bytes("new")), base::SaveResult::CannotOpen);
    // This makes "taken" a folder with something in it, which a file cannot replace. The failure
    // therefore comes after the new file was opened, hence CannotWrite.
    base::make_folders(folder.path("taken/inside"));
    EXPECT_EQ(base::save_atomically(folder.path("taken"), as_bytes("new")), base::SaveResult::CannotWrite);
    EXPECT_TRUE(base::list_files(folder.path()).empty());
}

TEST(CreateNewFile, MakesAFileOnlyWhereNothingIsYet) {
    const test::TempFolder folder;
    {
        // The scope closes the file before its text is read back, as fputs may keep the text in a
        // buffer until then.
        const base::File file = base::create_new_file(folder.path("経路"));
        ASSERT_TRUE(file);
        std::fputs("first", file.get());
    }
    EXPECT_FALSE(base::create_new_file(folder.path("経路")));
    EXPECT_EQ(test::read_text(folder.path("経路")), "first");
    base::make_folders(folder.path("folder"));
    EXPECT_FALSE(base::create_new_file(folder.path("folder")));
    EXPECT_FALSE(base::create_new_file(folder.path("no/folder")));
}

TEST(LoadFile, KeepsToItsLimit) {
    const test::TempFolder folder;
    Bytes bytes;
    EXPECT_EQ(base::load_file(folder.path("five"), 5, bytes), base::LoadResult::CannotOpen);
    base::write_file(folder.path("five"), as_bytes("12345"));
    // The limit is inclusive: five bytes fail with 4 and load with 5.
    EXPECT_EQ(base::load_file(folder.path("five"), 4, bytes), base::LoadResult::TooLarge);
    EXPECT_EQ(base::load_file(folder.path("five"), 5, bytes), base::LoadResult::Ok);
}

TEST(Png, HoldsItsRowsInStoredBlocksWithTheirChecksum) {
    // 200 x 100 RGBA pixels make 80,100 bytes of rows: one whole block and one short one. They would pack well.
    constexpr int kWidth = 200, kHeight = 100;
    std::vector<u32> pixels(kWidth * kHeight);
    // The largest colour is 6 * 0x102030 = 0x60C120, which stays below the alpha byte.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x80000000u | static_cast<u32>(i % 7 * 0x102030);
    Bytes rows;
    for (int y = 0; y < kHeight; ++y) {
        // Each PNG row begins with its filter type, 0 for none, so a row takes 1 + 200 * 4 = 801
        // bytes.
        rows.push_back(0);
        for (int x = 0; x < kWidth; ++x) {
            const u32 pixel = pixels[y * kWidth + x];
            // A pixel is held as 0xAARRGGBB, while PNG wants the bytes in the order R, G, B, A.
            rows.insert(rows.end(), {u8(pixel >> 16), u8(pixel >> 8), u8(pixel), u8(pixel >> 24)});
        }
    }
    // This is Adler-32, which zlib puts after the data: the sums start at 1 and 0, and both are
    // taken modulo 65521.
    u32 sum = 1, sum_of_sums = 0;
    for (const u8 byte : rows) {
        sum = (sum + byte) % 65521;
        sum_of_sums = (sum_of_sums + sum) % 65521;
    }

    const test::TempFolder folder;
    ASSERT_TRUE(base::write_png(folder.path("a.png"), pixels.data(), kWidth, kHeight, true));
    const Bytes file = test::read_file(folder.path("a.png"));
    const auto big_endian = [&](std::size_t at) {
        return u32{file[at]} << 24 | u32{file[at + 1]} << 16 | u32{file[at + 2]} << 8 | file[at + 3];
    };
    const std::size_t idat = 8 + 12 + 13;  // the signature, then IHDR
    ASSERT_EQ(std::string(file.begin() + idat + 4, file.begin() + idat + 8), "IDAT");
    // A chunk is length, type, data and CRC. The length counts the data alone, so the end needs no
    // correction.
    const std::size_t start = idat + 8, end = start + big_endian(idat);
    ASSERT_EQ(file[start], 0x78);
    ASSERT_EQ(file[start + 1], 0x01);

    Bytes stored;
    std::size_t at = start + 2;
    for (bool last = false; !last;) {
        ASSERT_LT(at + 5, end);
        last = file[at] == 1;
        ASSERT_TRUE(file[at] == 0 || last) << "a block that is not stored";
        // A stored block has a flag byte, its size with the low byte first, and the complement of
        // that size. For 14,565 = 0x38E5 the complement is 0xC71A, and the two XOR to 0xFFFF.
        const unsigned size = file[at + 1] | file[at + 2] << 8;
        EXPECT_EQ(size ^ (file[at + 3] | file[at + 4] << 8), 0xFFFFu);
        ASSERT_LE(at + 5 + size, end);
        stored.insert(stored.end(), file.begin() + at + 5, file.begin() + at + 5 + size);
        at += 5 + size;
    }
    EXPECT_EQ(stored, rows);
    EXPECT_EQ(at + 4, end);
    EXPECT_EQ(big_endian(at), sum_of_sums << 16 | sum);
}

#ifndef _WIN32

TEST(AtomicSave, KeepsTheOldFileOnAFullDisk) {
    const test::TempFolder folder;
    base::write_file(folder.path("state"), as_bytes("old"));
    // The save writes through "state.tmp", so the link sends its bytes to /dev/full, which opens
    // but refuses every write for want of space.
    ASSERT_EQ(symlink("/dev/full", folder.path("state.tmp").c_str()), 0);
    EXPECT_EQ(base::save_atomically(folder.path("state"), as_bytes("new")), base::SaveResult::CannotWrite);
    EXPECT_EQ(test::read_text(folder.path("state")), "old");
    // access follows links and /dev/full exists, so a failure here means that the link itself was
    // removed.
    EXPECT_NE(access(folder.path("state.tmp").c_str(), F_OK), 0);
}

TEST(Png, IsReadByAnOutsideDecoderAndReportsAFailedWrite) {
    const test::TempFolder folder;
    const u32 pixels[] = {0xFF102030, 0x80405060};
    const std::string decode = "convert '" + folder.path("a.png") + "' -depth 8 'rgba:" + folder.path("a.raw") + "'";
    for (const bool alpha : {true, false}) {
        ASSERT_TRUE(base::write_png(folder.path("a.png"), pixels, 1, 2, alpha));
        ASSERT_EQ(std::system(decode.c_str()), 0);
        // Without alpha the second pixel's 0x80 is not stored, and the decoder fills in 0xFF.
        const u8 last = alpha ? 0x80 : 0xFF;
        EXPECT_EQ(test::read_file(folder.path("a.raw")), (Bytes{0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, last}));
    }
    ASSERT_EQ(symlink("/dev/full", folder.path("full.png").c_str()), 0);
    EXPECT_FALSE(base::write_png(folder.path("full.png"), pixels, 1, 2, true));
}

#endif
