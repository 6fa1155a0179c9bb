// The title's pictures, as the program stores and opens them.
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "base/sha1.h"
#include "render/title/picture_pack.h"
#include "support/files.h"

namespace test {
namespace {

using namespace render;

TEST(TitlePack, UnpacksRunsAndCopiesAndRefusesWhatRunsOutOfBounds) {
    struct Case {
        const char* what;
        Bytes packed;
        std::size_t size;
        const char* result;  ///< null: it fails
    };
    // A control byte below 0x80 is followed by that many bytes and one more, taken as they are.
    // From 0x80 up, its low seven bits plus 3 are the length of a copy, and the distance back
    // follows, low byte first. So 0x81, 0x02, 0x00 copies 4 bytes from 2 back, reading on into
    // bytes that the same copy has just written: ab becomes ababab.
    const Case cases[]{
        {"a run", {0x02, 'a', 'b', 'c'}, 3, "abc"},
        {"a copy that repeats itself", {0x01, 'a', 'b', 0x81, 0x02, 0x00}, 6, "ababab"},
        {"a copy of the byte before", {0x00, 'x', 0x80, 0x01, 0x00}, 4, "xxxx"},
        {"a copy from nowhere", {0x00, 'a', 0x80, 0x00, 0x00}, 4, nullptr},
        {"a copy from before the start", {0x00, 'a', 0x80, 0x02, 0x00}, 4, nullptr},
        {"a copy cut short", {0x00, 'a', 0x80, 0x01}, 4, nullptr},
        {"a run past the end", {0x05, 'a', 'b'}, 6, nullptr},
        {"more than the size", {0x02, 'a', 'b', 'c'}, 2, nullptr},
        {"less than the size", {0x02, 'a', 'b', 'c'}, 4, nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<Bytes> out = unpack_pictures(c.packed, c.size, error);
        if (c.result) {
            ASSERT_TRUE(out) << c.what << ": " << error;
            EXPECT_EQ(base::as_text(*out), c.result) << c.what;
        } else {
            EXPECT_FALSE(out) << c.what;
            EXPECT_TRUE(error.starts_with("title pictures: damaged")) << c.what << ": " << error;
        }
    }
}

/// A pack of no pictures at all (fifty counts of 0), enciphered for an image of its own.
struct EmptyPack {
    Bytes image = Bytes(64, 0);
    Bytes stored;
    PicturePackKey key{.offset = 16, .length = 8, .check_prefix = "pictures\n", .unpacked_size = 50};
    std::string check;

    EmptyPack() {
        for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<u8>(i * 7);
        const Bytes packed{0x00, 0x00, 0xAE, 0x01, 0x00};  // a zero, then 49 copies of it
        // The digest covers the prefix and the packed bytes, so it has to be taken before they are
        // enciphered; unpacked_size is no part of it.
        check = base::sha1_hex_prefixed(key.check_prefix, packed);
        key.check = check;
        // The keystream is made from image bytes 16 to 23, the range that the key names, and is as
        // long as the packed data. XOR with it enciphers the data in place, and the same XOR
        // undoes that.
        stored = base::sha1_keystream(ByteSpan(image).subspan(16, 8), packed.size());
        for (std::size_t i = 0; i < packed.size(); ++i) stored[i] ^= packed[i];
    }
};

TEST(TitlePack, OpensOnlyWithItsOwnImageAndWhole) {
    EmptyPack pack;
    std::string error;
    const std::optional<TitlePictures> pictures = open_picture_pack(pack.stored, pack.key, pack.image, error);
    ASSERT_TRUE(pictures) << error;
    for (const auto& item : *pictures) {
        for (const TitlePictureSet& set : item) {
            for (const std::vector<u32>& picture : set) EXPECT_TRUE(picture.empty());
        }
    }

    Bytes other = pack.image;
    other[23] ^= 1;  // the last byte of the key
    EXPECT_FALSE(open_picture_pack(pack.stored, pack.key, other, error));
    EXPECT_EQ(error, "title pictures: they don't open with this image (another one, or they are damaged)");
    // Starts again from the whole image, so that byte 24 is the only one that differs.
    other = pack.image;
    other[24] ^= 1;  // beyond it
    EXPECT_TRUE(open_picture_pack(pack.stored, pack.key, other, error)) << error;

    Bytes damaged = pack.stored;
    // XOR carries the flipped bit through to packed byte 3, the low byte of the copy's distance,
    // which turns from 0x01 into 0x41.
    damaged[3] ^= 0x40;
    EXPECT_FALSE(open_picture_pack(damaged, pack.key, pack.image, error));
    EXPECT_EQ(error, "title pictures: they don't open with this image (another one, or they are damaged)");

    // The key range ends with byte 23, so the image must have at least 24 bytes; this one is a
    // byte short.
    EXPECT_FALSE(open_picture_pack(pack.stored, pack.key, ByteSpan(pack.image).first(23), error));
    EXPECT_EQ(error, "title pictures: the image is too short to open them");

    PicturePackKey longer = pack.key;  // the pictures end before the data does
    // The digest still matches, since the packed bytes are the same, but they unpack to 1 + 49 =
    // 50 bytes, one fewer than is asked for here.
    longer.unpacked_size = 51;
    EXPECT_FALSE(open_picture_pack(pack.stored, longer, pack.image, error));
}

TEST(TitlePack, TheCartridgeOpensTheProgramsPicturesAndNoOtherImageDoes) {
    ui::IconPack pack;
    std::string error;
    ASSERT_TRUE(ui::load_icon_pack(pack, cartridge(), error)) << error;
    const TitlePictures* pictures = ui::icon_pack(pack);
    ASSERT_NE(pictures, nullptr);
    for (int item = 0; item < kTitleItems; ++item) {
        for (int variant = 0; variant < 2; ++variant) {
            for (std::size_t rect = 0; rect < kTitleRects.size(); ++rect) {
                const std::size_t size = (*pictures)[item][variant][rect].size();
                const int area = kTitleRects[rect].width() * kTitleRects[rect].height();
                // Item 0 has no pictures; the other items have, in both variants, one value for
                // each pixel of the rectangle.
                EXPECT_EQ(size, item == 0 ? 0 : area) << item << " " << variant << " " << rect;
            }
        }
    }
    // A picture of the redrawn set is not its flat twin.
    EXPECT_NE((*pictures)[1][0][0], (*pictures)[1][1][0]);

    Bytes other = cartridge();
    other[93969 + 100] ^= 0xFF;  // in the icons' tiles
    // Loads into the same pack, so that the failure has earlier pictures to drop; the pointer
    // taken above is not used from here on.
    EXPECT_FALSE(ui::load_icon_pack(pack, other, error));
    EXPECT_EQ(ui::icon_pack(pack), nullptr) << "the pictures that opened before are gone";
    EXPECT_EQ(error, "title pictures: they don't open with this image (another one, or they are damaged)");
}

}  // namespace
}  // namespace test
