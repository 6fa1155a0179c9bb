#include <gtest/gtest.h>

#include <span>
#include <unordered_map>

#include "render/art_keys.h"
#include "render/picture/stage.h"
#include "render/tile_keys.h"

namespace test {
namespace {

using namespace render;

// The question box is known by the 32-bit FNV-1a of patterns 5 to 8. FNV-1a can be inverted a byte at a time, so the
// last bytes of those patterns can be chosen to bring the game's own value about: two bytes forward from the front,
// two bytes back from the value, met in the middle.
constexpr u32 kBasis32 = 0x811C9DC5;
constexpr u32 kPrime32 = 0x01000193;

constexpr u32 fnv_step(u32 hash, u8 byte) { return (hash ^ byte) * kPrime32; }

u32 fnv_of(std::span<const u8> bytes) {
    u32 hash = kBasis32;
    for (const u8 byte : bytes) hash = fnv_step(hash, byte);
    return hash;
}

/// The multiplicative inverse of an odd number, modulo 2^32 (Newton's method doubles the good bits each round).
constexpr u32 inverse_of(u32 odd) {
    u32 inverse = odd;
    for (int round = 0; round < 5; ++round) inverse *= 2 - odd * inverse;
    return inverse;
}
static_assert(inverse_of(kPrime32) * kPrime32 == 1);

/// Rewrites the last five bytes so that the FNV-1a of all of them is `target`. The fifth from last only varies the
/// start of the search until the two halves meet.
void steer(std::span<u8> bytes, u32 target) {
    constexpr u32 kBack = inverse_of(kPrime32);
    const std::size_t tail = bytes.size() - 4;
    for (int start = 0; start < 256; ++start) {
        bytes[tail - 1] = static_cast<u8>(start);
        const u32 front = fnv_of(bytes.first(tail));
        std::unordered_map<u32, u16> forward;
        forward.reserve(1 << 16);
        for (u32 pair = 0; pair < 1 << 16; ++pair)
            forward.emplace(fnv_step(fnv_step(front, pair >> 8), pair & 0xFF), pair);
        for (u32 pair = 0; pair < 1 << 16; ++pair) {
            const u8 third = static_cast<u8>(pair >> 8), fourth = static_cast<u8>(pair & 0xFF);
            const u32 middle = ((target * kBack ^ fourth) * kBack) ^ third;
            const auto met = forward.find(middle);
            if (met == forward.end()) continue;
            bytes[tail] = static_cast<u8>(met->second >> 8);
            bytes[tail + 1] = static_cast<u8>(met->second & 0xFF);
            bytes[tail + 2] = third;
            bytes[tail + 3] = fourth;
            return;
        }
    }
    FAIL() << "no bytes bring the hash to " << std::hex << target;
}

constexpr int kBoxTile = 5;
constexpr u8 kFaceIndex = 2;
constexpr u8 kFaceColour = 0x37;  // the box face's colour the pack is painted for, whatever the level's

TEST(QuestionBox, PatternsWithTheGamesHashArePaintedWithTheBoxFacesArt) {
    for (const bool off : {false, true}) {
        Stage stage;
        stage.use_art();
        stage.inputs.keys = &default_art_keys();
        stage.set_tile(kBoxTile, [](int column, int row) { return column + row < 4 ? int{kFaceIndex} : int{kSky}; });
        u8* boxes = &stage.machine->vdp.frame_vram[kBoxTile * kPatternBytes];
        steer({boxes, 4 * kPatternBytes}, 0x0BD67774);
        ASSERT_EQ(fnv_of({boxes, 4 * kPatternBytes}), 0x0BD67774u);

        // The pack knows the box only with its face in the fixed colour: the level's palette has another there.
        std::array<u8, 16> colours;
        std::copy_n(stage.machine->vdp.cram.begin(), 16, colours.begin());
        ASSERT_NE(colours[kFaceIndex], kFaceColour);
        colours[kFaceIndex] = kFaceColour;
        stage.pack.tiles[key_palette(boxes, colours.data())] = {ArtPack::Kind::Frames,
                                                                static_cast<u32>(stage.pack.pixels.size()), 1};
        stage.pack.pixels.insert(stage.pack.pixels.end(), 64, 0xFF123456);
        stage.fill(10, 5, 1, 1, kBoxTile);
        stage.look_at(0, 0);

        if (off) boxes[3 * kPatternBytes] ^= 1;  // pattern 8, which this picture does not show
        stage.next();
        EXPECT_EQ(stage.word(80, 40) & kRgbMask, off ? console_rgb(stage.machine->vdp.cram[kFaceIndex]) : 0x123456u)
            << (off ? "one bit off: a plain tile, which the pack does not know" : "the box's art");
    }
}

TEST(QuestionBox, ACellsRememberedPatternIsLookedUpWithTheBoxFacesColourToo) {
    Stage stage;
    stage.use_art();
    stage.inputs.keys = &default_art_keys();
    // Before the boxes are loaded, pattern 5 is something else, and a cell beside the screen remembers it.
    stage.set_tile(kBoxTile, [](int column, int) { return column < 4 ? int{kFaceIndex} : int{kSky}; });
    const u8* pattern = &stage.machine->vdp.frame_vram[kBoxTile * kPatternBytes];
    std::array<u8, kPatternBytes> seen;
    std::copy_n(pattern, kPatternBytes, seen.begin());
    std::array<u8, 16> colours;
    std::copy_n(stage.machine->vdp.cram.begin(), 16, colours.begin());
    colours[kFaceIndex] = kFaceColour;
    stage.pack.tiles[key_palette(seen.data(), colours.data())] = {ArtPack::Kind::Frames,
                                                                  static_cast<u32>(stage.pack.pixels.size()), 1};
    stage.pack.pixels.insert(stage.pack.pixels.end(), 64, 0xFF123456);
    stage.fill(2, 2, 1, 1, kBoxTile);
    stage.look_at(0, 0);
    stage.next();
    EXPECT_EQ(stage.level_rgb(16, 16), console_rgb(stage.machine->vdp.cram[kFaceIndex])) << "no boxes yet";

    stage.look_at(100, 0);
    stage.set_tile(kBoxTile, [](int column, int row) { return column + row < 4 ? int{kFaceIndex} : int{kSky}; });
    steer({&stage.machine->vdp.frame_vram[kBoxTile * kPatternBytes], 4 * kPatternBytes}, 0x0BD67774);
    stage.next();
    EXPECT_EQ(stage.level_rgb(16, 16), 0x123456u) << "the remembered pattern, found with the face's colour";
}

}  // namespace
}  // namespace test
