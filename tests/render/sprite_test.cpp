// The two digests of a picture's sprites that the picture log keeps.
#include "render/sprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// FNV-1a over 32-bit values, least significant byte first.
u64 fnv(const std::vector<u32>& values) {
    u64 hash = 0xcbf29ce484222325;
    for (const u32 value : values) {
        for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ (value >> shift & 0xFF)) * 0x100000001b3;
    }
    return hash;
}

TEST(SpriteDigest, HashesWhereTheSpritesAreWhatTheyShowAndHowTheyMove) {
    // With no sprites nothing is mixed in, so both digests stay at the starting value.
    EXPECT_EQ(render::sprite_digest({}), (std::array<u64, 2>{0xcbf29ce484222325, 0xcbf29ce484222325}));

    const std::vector<render::Sprite> sprites{
        {.x = -3, .y = 40, .cell = 0x12, .tall = true, .from_x = 1.5f, .from_y = -0.75f, .alpha = 0.5f},
        {.x = 300, .y = -20, .cell = 0xFE, .from_x = -2.001f, .alpha = 1, .extra = true},
    };
    // The first digest takes three words for each sprite, the second two. The position is packed
    // as 16-bit halves, so an x of -3 becomes 0xFFFD. Alpha and the from values count in 256ths:
    // 0.5 is 128, 1.5 is 384, and -2.001, which makes -512.256, becomes -512 and not -513.
    const std::array<u64, 2> expected{
        fnv({40u << 16 | 0xFFFD, 1u << 8 | 0x12, 128, 0xFFECu << 16 | 300, 1u << 16 | 0xFE, 256}),
        fnv({384, static_cast<u32>(-192), static_cast<u32>(-512), 0}),
    };
    EXPECT_EQ(render::sprite_digest(sprites), expected);

    const std::vector<render::Sprite> swapped{sprites[1], sprites[0]};
    EXPECT_NE(render::sprite_digest(swapped), expected) << "the order counts";
}

}  // namespace
