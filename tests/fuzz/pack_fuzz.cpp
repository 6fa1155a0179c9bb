// An art pack file. One that is taken must answer the lookups that drawing makes.
#include <bit>

#include "fuzz/seeds.h"
#include "render/art_pack.h"

namespace {

/// The smallest pack of each version, the newest with a palette, a material, both kinds of tile and a backdrop.
std::vector<Bytes> small_packs() {
    std::vector<Bytes> packs;
    Bytes file;
    // Least significant byte first, whatever the host's order: 0x80FF0000 is written as 00 00 FF
    // 80.
    const auto word = [&](u32 value) {
        for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<u8>(value >> shift));
    };
    const auto words = [&](int count, u32 value) {
        for (int i = 0; i < count; ++i) word(value);
    };
    // Reals go in as the bits of a 32-bit float, so 0.5 is the word 0x3F000000.
    const auto real = [&](float value) { word(std::bit_cast<u32>(value)); };

    file = {'V', 'O', 'P', '1'};
    word(1), word(0), word(7), word(0), words(64, 0x80FF0000);
    packs.push_back(file);

    // Assigning the new tag throws away the bytes of the pack before, which packs already holds as
    // a copy.
    file = {'V', 'O', 'P', '2'};
    word(1), word(0), word(0), word(9), word(0), word(0), word(2), words(128, 0x01000000);
    packs.push_back(file);

    file = {'V', 'O', 'P', '3'};
    word(2), word(1), word(1), word(1);
    words(64, 0x00336699);
    // The third word has its top bit set over the number 32, making 0x80000020. The four colours
    // after it match the two by two before it.
    word(2), word(2), word((1u << 31) | 32), words(4, 0x80102030);
    word(11), word(0), word(0), word(1), words(64, 0x80445566);
    word(12), word(0), word(1), word(0);
    // The number 1 with the three top bits set, 0xE0000001.
    word(1 | (1u << 31) | (1u << 30) | (1u << 29));
    word(0x0305), word(1), real(0.5f), real(0.5f), real(0.5f), real(0.25f), real(1);
    word(1), real(0.5f), word(0xFFFFFF), word(0x808080), real(2);
    word(2), word(2), word(10), real(0.5f), real(0), word(0x10), real(1), real(0), words(4, 0xC0FFFFFF);
    packs.push_back(file);
    return packs;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked(small_packs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    render::ArtPack pack;
    std::string error;
    if (!pack.parse(ByteSpan(data, size), &error)) {
        // A refusal has two duties: the pack must be left empty and the error must say something.
        // Failing either one counts as a crash.
        if (!pack.empty() || error.empty()) __builtin_trap();
        return 0;
    }
    const std::array<u8, 32> pattern{};
    std::array<u8, 16> colours{};
    if (const render::ArtPack::Tile tile = pack.find(pattern.data(), colours.data())) {
        const int edge = 8 * pack.scale;
        // The far corner is the pixel most likely to run past the tile's end: at scale 1 the edge
        // is 8 and this asks for (7, 7).
        pack.pixel(tile, edge - 1, edge - 1, 12345, -678);
    }
    // Ids are asked for whether or not the pack has them. The answers are dropped, as only a crash
    // matters here.
    for (int id = 0; id < 64; ++id) {
        pack.colour(id);
        pack.backdrop(id, 3);
        pack.flagged_backdrop(id, 3);
    }
    // One coordinate is negative and the other very large, so neither can be used as a plain
    // index.
    for (const render::ArtPack::Material& material : pack.materials) pack.material_pixel(material, -5, 70000);
    return 0;
}
