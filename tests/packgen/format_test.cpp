/*
 * Checks the art pack from both ends: reading the binary file, looking things up in it, and
 * writing it. PackFile builds files word by word, so the reading tests can make each version of
 * the format and damage it at a chosen place, without help from the real writer. The lookup tests
 * mostly fill an ArtPack by hand with pixels that tell which frame or position they came from. The
 * writer tests pass a pack through pack_bytes and save_pack and load it again, which ties the two
 * sides to one format.
 */
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <set>

#include "base/bytes.h"
#include "base/file.h"
#include "base/numbers.h"
#include "packgen/colour.h"
#include "packgen/write.h"
#include "render/art_pack.h"
#include "render/tile_keys.h"
#include "support/files.h"

namespace {

using render::ArtPack;

/// Writes a pack file field by field.
struct PackFile {
    Bytes bytes;

    // Appends one 32-bit word. The methods return the object itself, so a file can be written as
    // one chain of calls.
    PackFile& word(u32 value) {
        packgen::put_u32(bytes, value);
        return *this;
    }
    // A key is stored as two words, the lower half first.
    PackFile& key(u64 value) { return word(static_cast<u32>(value)).word(static_cast<u32>(value >> 32)); }
    // Stores the bits of the float unchanged.
    PackFile& real(float value) { return word(std::bit_cast<u32>(value)); }
    PackFile& words(int count, u32 value) {
        for (int i = 0; i < count; ++i) word(value);
        return *this;
    }
    // Replaces whatever was written before, so it has to come first in a chain. Version 1 has only
    // the two counts, version 2 adds the number of materials and version 3 the scale; a header
    // thus takes 12, 16 or 20 bytes.
    PackFile& header(int version, u32 tiles, u32 palette = 0, u32 materials = 0, u32 scale = 1) {
        bytes = {'V', 'O', 'P', static_cast<u8>('0' + version)};
        word(tiles).word(palette);
        if (version >= 2) word(materials);
        if (version >= 3) word(scale);
        return *this;
    }
    // A tile of versions 2 and 3: key, kind 0, number of frames, then the pixels of all frames. At
    // scale 2 the edge has to be 16.
    PackFile& frame_tile(u64 k, u32 frames, int edge = 8) {
        return key(k).word(0).word(frames).words(frames * edge * edge, 0x80112233);
    }
    // Takes bytes, not words, off the end, so a file can stop in the middle of a word.
    PackFile& cut(std::size_t count) {
        bytes.resize(bytes.size() - count);
        return *this;
    }
};

struct Loaded {
    bool ok;
    std::string error;
    ArtPack pack;
};

Loaded load(const PackFile& file) {
    // One folder serves all calls, and each call overwrites the file of the one before.
    static const test::TempFolder folder;
    const std::string path = folder.path("art.pack");
    base::write_file(path, file.bytes);
    Loaded loaded;
    loaded.ok = loaded.pack.load(path, &loaded.error);
    if (!loaded.ok) {
        // A refusal names the file first. The prefix is checked here and cut off, so the tests
        // compare the reason alone.
        EXPECT_EQ(loaded.error.substr(0, path.size() + 2), path + ": ");
        loaded.error = loaded.error.substr(path.size() + 2);
    }
    return loaded;
}

TEST(ArtPackFile, LoadsEachVersion) {
    // In version 1 a tile is just a key and 64 pixels, with neither kind nor frame count.
    const Loaded first = load(PackFile{}.header(1, 3).key(1).words(64, 0).key(2).words(64, 0).key(3).words(64, 0));
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.pack.tiles.size(), 3u);
    EXPECT_EQ(first.pack.pixels.size(), 3u * 64);
    EXPECT_EQ(first.pack.scale, 1);
    EXPECT_TRUE(first.pack.materials.empty() && first.pack.backdrops.empty() && !first.pack.has_palette);

    // After the palette's 64 words comes a material of 3 by 2 pixels. In its word 0x00FE0010 the
    // 0x10 gives the cell size 16, and 0xFE read as a signed byte gives the step -2. Its six
    // pixels follow. Tile 9 is of kind 1 and names material 0, so it has no pixels of its own;
    // tile 10 has one frame of 64.
    const Loaded second = load(PackFile{}
                                   .header(2, 2, 1, 1)
                                   .words(64, 0xAB000007)
                                   .word(3)
                                   .word(2)
                                   .word(0x00FE0010)
                                   .words(6, 0xFF000001)
                                   .key(9)
                                   .word(1)
                                   .word(0)
                                   .key(10)
                                   .word(7)
                                   .word(1)
                                   .words(64, 0));
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.pack.colour(0x3F), 7u) << "the top byte of a palette entry is ignored";
    const ArtPack::Material& material = second.pack.materials.at(0);
    EXPECT_EQ(material.cell, 16);
    EXPECT_EQ(material.step, -2);
    EXPECT_TRUE(material.jitter);
    EXPECT_EQ(second.pack.tiles.at(9).kind, ArtPack::Kind::Material);
    EXPECT_EQ(second.pack.tiles.at(10).kind, ArtPack::Kind::Frames) << "any kind but 1 is a frame tile";

    // At scale 2 a frame has 16 * 16 = 256 pixels, so three frames make 768.
    const Loaded third = load(PackFile{}.header(3, 1, 0, 0, 2).frame_tile(5, 3, 16));
    ASSERT_TRUE(third.ok) << third.error;
    EXPECT_EQ(third.pack.scale, 2);
    EXPECT_EQ(third.pack.pixels.size(), 3u * 256);
    EXPECT_TRUE(third.pack.backdrops.empty()) << "the backdrops may be missing";
    // The word after the tiles holds the number of backdrops in its low bits, here 0, and the top
    // three bits say which optional fields the records have.
    EXPECT_TRUE(load(PackFile{}.header(3, 0).word(0xE0000000)).ok);
}

TEST(ArtPackFile, BackdropsKeepTheirValuesAndRows) {
    PackFile file;
    // Two backdrops with all optional fields.
    file.header(3, 0).word(0xE0000002);
    // The first word packs the id in the low byte, the variant from bit 8 and the flag at bit 16.
    // The next is the number of layers, and ten words of values follow, the same ten that are zero
    // in the second backdrop.
    file.word(48 | 7 << 8 | 1 << 16)
        .word(1)
        .real(0.5f)
        .real(1)
        .real(2)
        .real(3)
        .real(4)
        .word(2)
        .real(0.25f)
        .word(0x112233)
        .word(0x445566)
        .real(9);
    // A layer starts with its width 2 and height 3, then the row offset as a signed number and
    // five more values.
    file.word(2).word(3).word(static_cast<u32>(-16)).real(0.5f).real(0.25f).word(0x10).real(1).real(-1);
    // Three rows of two pixels. Alpha 0 and 0x80 make the first clear, 0x81 beside 0 makes the
    // second mixed, and two of 0xFF make the last opaque.
    file.word(0).word(0x80FFFFFF).word(0x81000000).word(0).words(2, 0xFFFFFFFF);
    file.word(49).word(16).words(10, 0);
    // Sixteen layers, the most a backdrop may have, each with a single pixel.
    for (int layer = 0; layer < 16; ++layer) file.word(1).word(1).words(6, 0).word(0);
    const Loaded loaded = load(file);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    ASSERT_EQ(loaded.pack.backdrops.size(), 2u);
    const ArtPack::Backdrop& backdrop = loaded.pack.backdrops[0];
    EXPECT_EQ(backdrop.id, 48);
    EXPECT_EQ(backdrop.variant, 7);
    EXPECT_TRUE(backdrop.flag);
    EXPECT_EQ(backdrop.b_colour2, 0x445566u);
    EXPECT_EQ(backdrop.group_c, 9.0f);
    const ArtPack::Layer& layer = backdrop.layers.at(0);
    EXPECT_EQ(layer.row_offset, -16);
    EXPECT_EQ(layer.extra2, -1.0f);
    using enum ArtPack::RowClass;
    EXPECT_EQ(layer.rows, (std::vector{Clear, Mixed, Opaque})) << "alpha 0x80 counts as clear";
    EXPECT_EQ(loaded.pack.backdrops[1].layers.size(), 16u);
}

TEST(ArtPackFile, RefusesDamagedFilesWithTheirReasons) {
    // Adds one complete tile, so that cutting a single byte afterwards hits its last pixel. The
    // file is taken by value because the chain returns a reference.
    const auto with_tile = [](PackFile file) { return file.frame_tile(1, 1); };
    // The cases follow the order of the file: header, palette, materials, tiles, backdrops,
    // layers. Many sit just past a limit: 4096 materials, 64 frames in a tile, 64 backdrops, 16
    // layers, and 2048 by 1024 pixels for a layer. The start of a material or backdrop that breaks
    // off gives its own reason, while missing pixels give "cut short".
    const struct {
        // Held by value, since each chain below returns a reference to a temporary that is gone
        // once the table is built.
        PackFile file;
        const char* reason;
    } cases[] = {
        {PackFile{}.header(1, 0).cut(1), "not an art pack"},
        {[] {
             PackFile f;
             f.header(1, 0);
             f.bytes[3] = '4';
             return f;
         }(),
         "not an art pack"},
        {PackFile{}.header(2, 0x100001), "too big"},
        {PackFile{}.header(2, 0, 0, 4097), "too big"},
        {PackFile{}.header(3, 0).cut(2), "cut short"},
        {PackFile{}.header(3, 0, 0, 0, 3), "a scale that isn't 1 or 2"},
        {PackFile{}.header(1, 0, 1).words(63, 0), "cut short"},
        {PackFile{}.header(2, 0, 0, 1).word(0).word(1).word(0), "a bad material"},
        {PackFile{}.header(2, 0, 0, 1).word(4097).word(1).word(0), "a bad material"},
        {PackFile{}.header(2, 0, 0, 1).word(1).word(1), "a bad material"},
        {PackFile{}.header(2, 0, 0, 1).word(2).word(1).word(0).word(0), "cut short"},
        {PackFile{}.header(2, 1).key(1).word(0).word(0), "a bad tile"},
        {PackFile{}.header(2, 1).key(1).word(0).word(65), "a bad tile"},
        {PackFile{}.header(2, 1).key(1).word(1).word(0), "a key for a material that isn't there"},
        {with_tile(PackFile{}.header(2, 1)).cut(1), "cut short"},
        {PackFile{}.header(3, 0).word(0).cut(1), "cut short"},
        {PackFile{}.header(3, 0).word(65), "too many backdrops"},
        {PackFile{}.header(3, 0).word(1).word(0).word(17), "a bad backdrop"},
        {PackFile{}.header(3, 0).word(1).word(0), "a bad backdrop"},
        {PackFile{}.header(3, 0).word(0x80000001).word(0).word(0).words(3, 0), "cut short"},
        {PackFile{}.header(3, 0).word(1).word(0).word(1).word(2049).word(1).words(4, 0), "a bad backdrop layer"},
        {PackFile{}.header(3, 0).word(1).word(0).word(1).word(1).word(0).words(4, 0), "a bad backdrop layer"},
        {PackFile{}.header(3, 0).word(1).word(0).word(1).word(1).word(1025).words(4, 0), "a bad backdrop layer"},
        {PackFile{}.header(3, 0).word(0x80000001).word(0).word(1).words(5, 0).word(1).word(1).words(4, 0).word(0),
         "cut short"},
        {PackFile{}.header(3, 0).word(1).word(0).word(1).word(2).word(1).words(4, 0).word(0), "cut short"},
    };
    for (const auto& [file, reason] : cases) {
        const Loaded loaded = load(file);
        EXPECT_FALSE(loaded.ok) << reason;
        EXPECT_EQ(loaded.error, reason) << file.bytes.size() << " bytes";
        // A refused file leaves an empty pack at scale 1, with nothing of the part that was read
        // before the damage.
        EXPECT_TRUE(loaded.pack.empty() && loaded.pack.materials.empty() && loaded.pack.scale == 1);
    }
}

TEST(ArtPackFile, CountsAreCheckedAtTheirLimits) {
    // The count itself is accepted at 0x100000, so the reading goes on and fails only because no
    // tile follows. One more is refused as too big in the test above.
    EXPECT_EQ(load(PackFile{}.header(2, 0x100000)).error, "cut short") << "as many tiles as a file may hold";
    const Loaded twice = load(PackFile{}.header(1, 2).key(4).words(64, 1).key(4).words(64, 2));
    ASSERT_TRUE(twice.ok);
    EXPECT_EQ(twice.pack.tiles.size(), 1u);
    // The tile's index leads to the pixels of the second record, which are all 2.
    EXPECT_EQ(twice.pack.pixels[twice.pack.tiles.at(4).index], 2u) << "the second record of a key wins";

    // A file may claim far more than any pack holds; it is refused before anything is read, not taken into memory.
    const test::TempFolder folder;
    const std::string huge = folder.path("huge.pack");
    // The contents are a valid pack with one tile, so only the size that the file is then
    // stretched to, 257 MiB, can be the reason for the refusal.
    base::write_file(huge, PackFile{}.header(1, 1).key(1).words(64, 0).bytes);
    std::filesystem::resize_file(std::filesystem::path(base::native_path(huge)), std::uintmax_t{257} << 20);
    std::string error;
    ArtPack pack;
    EXPECT_FALSE(pack.load(huge, &error));
    EXPECT_EQ(error, huge + ": too big");

    EXPECT_FALSE(pack.load("/nowhere/art.pack", &error));
    // A missing file has a message of its own, without the usual path and colon in front.
    EXPECT_EQ(error, "no art pack /nowhere/art.pack");
}

TEST(TileKeys, FollowThePatternAndTheColoursItUses) {
    const std::array<u8, 32> blank{};
    std::array<u8, 16> colours{};
    colours[0] = 0x30;
    // The exact values matter because packs store these keys: with another hash, the tiles of
    // existing packs would no longer be found.
    EXPECT_EQ(render::key_any(blank.data()), 0x1ECE284B77920EE4u);
    EXPECT_EQ(render::key_palette(blank.data(), colours.data()), 0x5FD1E01FDBEE99F3u);
    // 0xF0 and 0x30 have the same low six bits. A blank pattern uses colour 0 alone, so the change
    // of colour 5 has no effect either.
    colours[0] = 0xF0;
    colours[5] = 0x11;
    EXPECT_EQ(render::key_palette(blank.data(), colours.data()), 0x5FD1E01FDBEE99F3u)
        << "only the low six bits of the colours that the pattern uses count";
}

TEST(ArtPackLookups, FindTilesFramesAndBackdrops) {
    ArtPack pack;
    const std::array<u8, 32> pattern{1, 2, 3};
    // Filed under the key of the pattern alone, with four frames that start at pixel 0.
    pack.tiles[render::key_any(pattern.data())] = {ArtPack::Kind::Frames, 0, 4};
    // Each pixel holds the number of its frame, so a sample tells which frame was chosen.
    for (int i = 0; i < 4 * 64; ++i) pack.pixels.push_back(static_cast<u32>(i / 64));
    std::array<u8, 16> colours{};
    const ArtPack::Tile tile = pack.find(pattern.data(), colours.data());
    ASSERT_EQ(tile.count, 4);
    for (int y = 8; y < 16; ++y) {
        // The frame depends on the 8 by 8 cell of the position, so all 64 positions of cell (2, 1)
        // show the same one.
        for (int x = 16; x < 24; ++x) EXPECT_EQ(pack.pixel(tile, 0, 0, x, y), pack.pixel(tile, 0, 0, 16, 8));
    }
    colours.fill(0x3F);
    EXPECT_TRUE(pack.find(pattern.data(), colours.data())) << "a key of the pattern alone serves every colour";

    const ArtPack::Material material{.width = 3, .height = 2, .pixels = {1, 2, 3, 4, 5, 6}};
    // The material repeats in all directions: column -1 is column 2, which holds 3, and row -1 is
    // row 1, which begins with 4.
    EXPECT_EQ(pack.material_pixel(material, -1, 0), 3u);
    EXPECT_EQ(pack.material_pixel(material, 0, -1), 4u);
    // A pack without a palette of its own still answers, here with white.
    EXPECT_EQ(pack.colour(0x3F), 0xFFFFFFu);

    pack.backdrops = {{.id = 48}, {.id = 48, .variant = 7}, {.id = 50, .variant = 7, .flag = true}};
    EXPECT_EQ(pack.backdrop(48, 7), &pack.backdrops[1]);
    // An unknown variant falls back to the backdrop listed without one.
    EXPECT_EQ(pack.backdrop(48, 3), &pack.backdrops[0]);
    EXPECT_EQ(pack.backdrop(49, 7), nullptr);
    // The plain lookup passes over flagged backdrops, even when id and variant fit.
    EXPECT_EQ(pack.backdrop(50, 7), nullptr);
    // The id 114 finds backdrop 50, as 64 more makes no difference. Unlike the plain lookup, this
    // one has no fallback for another variant.
    EXPECT_EQ(pack.flagged_backdrop(50 + 64, 7), &pack.backdrops[2]);
    EXPECT_EQ(pack.flagged_backdrop(50, 0), nullptr);
}

TEST(ArtPackLookups, FramesChangeOnlyFromOneCellOfATilesSizeToTheNext) {
    ArtPack pack;
    pack.scale = 2;
    const std::array<u8, 32> pattern{7};
    pack.tiles[render::key_any(pattern.data())] = {ArtPack::Kind::Frames, 0, 4};
    // At scale 2 a frame takes 256 pixels, all of them holding the frame's number.
    for (u32 frame = 0; frame < 4; ++frame) pack.pixels.insert(pack.pixels.end(), 256, frame);
    const std::array<u8, 16> colours{};
    const ArtPack::Tile tile = pack.find(pattern.data(), colours.data());
    ASSERT_EQ(tile.count, 4);

    std::set<u32> frames;
    for (int cell = 0; cell < 16; ++cell) {
        // Always samples the same corner of the tile, so a change can only come from the position
        // given after it.
        const u32 frame = pack.pixel(tile, 15, 15, 16 * cell, 32);
        frames.insert(frame);
        for (int y = 32; y < 48; ++y) {
            for (int x = 16 * cell; x < 16 * cell + 16; ++x) {
                ASSERT_EQ(pack.pixel(tile, 15, 15, x, y), frame) << x << ", " << y;
                ASSERT_EQ(pack.variant(tile, x, y), static_cast<int>(frame));
            }
        }
    }
    EXPECT_GT(frames.size(), 1u) << "cells of 16 pixels at scale 2 differ";
    // The cell is the position divided by the cell size, rounded toward zero.
    EXPECT_EQ(pack.variant(tile, -15, 40), pack.variant(tile, 15, 40));
}

TEST(ArtPackLookups, JitteredMaterialsShowEachCellFromAnOffsetOfItsOwn) {
    // Every pixel of the material is its own index, so a sample tells from where it was taken.
    constexpr int kSide = 64;
    ArtPack::Material material{.width = kSide, .height = kSide, .cell = 8, .jitter = true};
    for (u32 i = 0; i < kSide * kSide; ++i) material.pixels.push_back(i);
    ArtPack pack;
    pack.scale = 2;  // cells of 16 pixels
    using Offset = std::pair<int, int>;
    // Gives the distance from the position asked for to the one the pixel was taken from, both
    // modulo 64. For plain tiling at (-1, -70) the sample is 58 * 64 + 63 = 3775, so column 63 and
    // row 58; 63 + 1 and 58 + 70 are multiples of 64, and the offset is (0, 0).
    const auto offset_at = [&](int x, int y) {
        const u32 taken = pack.material_pixel(material, x, y);
        return Offset{base::floor_mod(static_cast<int>(taken % kSide) - x, kSide),
                      base::floor_mod(static_cast<int>(taken / kSide) - y, kSide)};
    };
    // Within 0.3 of a cell's middle on both axes a pixel shows its own cell; beyond 0.7 the next one. So the pixels
    // 3 to 12 of each 16 show one cell whole.
    const auto cell_offset = [&](int column, int row) {
        const Offset first = offset_at(16 * column + 3, 16 * row + 3);
        for (int y = 16 * row + 3; y <= 16 * row + 12; ++y) {
            for (int x = 16 * column + 3; x <= 16 * column + 12; ++x)
                EXPECT_EQ(offset_at(x, y), first) << "cell " << column << ", " << row << " at " << x << ", " << y;
        }
        return first;
    };
    const Offset home = cell_offset(0, 0), right = cell_offset(1, 0);
    EXPECT_NE(home, right);
    EXPECT_NE(home, cell_offset(0, 1));
    EXPECT_NE(home, cell_offset(-1, -1)) << "the side areas left of the picture have cells of their own";

    // Between two cells of a row the choice falls on either, and on both somewhere.
    std::set<Offset> seen;
    // The columns 13 to 18 lie between the inner parts of cells 0 and 1. The rows stay within 3 to
    // 12, so no cell above or below can mix in.
    for (int y = 3; y <= 12; ++y) {
        for (int x = 13; x <= 18; ++x) seen.insert(offset_at(x, y));
    }
    EXPECT_EQ(seen, (std::set{home, right}));

    // The lambdas refer to this material, so they sample it without the jitter from here on.
    material.jitter = false;
    EXPECT_EQ(offset_at(-1, -70), Offset(0, 0)) << "plain tiling";
}

TEST(ArtPackLookups, ALoadForgetsTheBackdropsFoundBefore) {
    // With the top bits of the count clear, a backdrop without layers is just the id word and a
    // layer count of 0.
    const auto one_backdrop = [](u32 id_word) { return PackFile{}.header(3, 0).word(1).word(id_word).word(0); };
    ArtPack pack;
    ASSERT_TRUE(pack.parse(one_backdrop(48 | 7 << 8).bytes));
    // One lookup that finds something and one that finds nothing, both before the next parse.
    // Afterwards both have to come out the other way round.
    EXPECT_EQ(pack.backdrop(48, 7), &pack.backdrops[0]);
    EXPECT_EQ(pack.backdrop(49, 7), nullptr);
    ASSERT_TRUE(pack.parse(one_backdrop(49).bytes));
    EXPECT_EQ(pack.backdrop(48, 7), nullptr) << "the same level is looked up again";
    EXPECT_EQ(pack.backdrop(49, 7), &pack.backdrops[0]);
    const ArtPack copy = pack;
    EXPECT_EQ(copy.backdrop(49, 7), &copy.backdrops[0]) << "a copy answers with its own backdrops";
}

TEST(PackWriter, RoundsRealsAsSixDigitsGiveThem) {
    // Six significant digits are kept, not six decimals: 1234567 becomes 1234570, and the leading
    // zeros of a small number don't count.
    EXPECT_EQ(static_cast<float>(packgen::round_g(0.1)), 0.1f);
    EXPECT_EQ(packgen::round_g(1234567.0), 1234570.0);
    EXPECT_EQ(packgen::round_g(-0.000123456789), -0.000123457);
}

TEST(PackWriter, WritesWhatTheReaderTakes) {
    packgen::ChosenPack chosen;
    chosen.tiles[0x20].fill(0xFF102030);
    chosen.tiles[0x10].fill(render::kArtBackdrop);
    chosen.material_keys = {0x30};
    // The tag 1 isn't written as alpha: the material's pixels are read back with 0xFF.
    packgen::Image material(2, 1, packgen::tagged(0x445566, 1));
    packgen::Backdrop backdrop{.id = 48, .variant = 3, .flag = true};
    backdrop.b_double = 0.1;
    backdrop.layers.resize(3);
    // A tag of 0x90 is kept as the alpha of a layer's pixel, while the 0x7F below lies just under
    // the limit and loses its colour too.
    backdrop.layers[0] = {packgen::Image(2, 1, packgen::tagged(0x010203, 0x90))};
    backdrop.layers[0].factor1 = 1234567.0;
    backdrop.layers[2] = {packgen::Image(1, 2, packgen::tagged(0x010203, 0x7F))};
    // The middle layer has no pixels, as a cut-out one row high gives when it is halved. It would make the file
    // unreadable, so it is left out.
    const Bytes bytes = packgen::pack_bytes(chosen, packgen::level_colours, material, {backdrop});

    const test::TempFolder folder;
    std::string error;
    ASSERT_TRUE(packgen::save_pack(folder.path("art.pack"), bytes, error)) << error;
    ArtPack pack;
    ASSERT_TRUE(pack.load(folder.path("art.pack"), &error)) << error;
    EXPECT_EQ(pack.scale, 1);
    EXPECT_TRUE(pack.has_palette);
    ASSERT_EQ(pack.materials.size(), 1u);
    EXPECT_EQ(pack.materials[0].pixels, (std::vector<u32>{0xFF445566, 0xFF445566}));
    EXPECT_FALSE(pack.materials[0].jitter);
    EXPECT_EQ(pack.tiles.at(0x30).kind, ArtPack::Kind::Material);
    EXPECT_EQ(pack.pixels[pack.tiles.at(0x20).index], 0xFF102030u);
    // The backdrop mark has to survive unchanged, as the reader knows such a pixel by its value.
    EXPECT_EQ(pack.pixels[pack.tiles.at(0x10).index], render::kArtBackdrop);
    ASSERT_EQ(pack.backdrops.size(), 1u);
    const ArtPack::Backdrop& read = pack.backdrops[0];
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.variant, 3);
    EXPECT_EQ(read.b_double, 0.1f);
    ASSERT_EQ(read.layers.size(), 2u);
    // The third layer moves up to index 1, because the empty one before it was dropped.
    EXPECT_EQ(read.layers[0].factor1, 1234570.0f);
    EXPECT_EQ(read.layers[0].pixels[0], 0x90010203u);
    EXPECT_EQ(read.layers[1].pixels, (std::vector<u32>{0, 0})) << "a pixel below 0x80 is written clear";
}

TEST(PackWriter, AFailedWriteLeavesTheOldPackAndNoTemporaryFile) {
    const test::TempFolder folder;
    const std::string path = folder.path("art.pack");
    base::write_file(path, base::as_bytes("old"));
    std::string error;
    EXPECT_FALSE(packgen::save_pack(folder.path("missing/art.pack"), base::as_bytes("new"), error));
    // The pack is first written beside its target with .tmp added, so a missing folder fails there
    // and the message names that file.
    EXPECT_EQ(error, "can't write " + folder.path("missing/art.pack") + ".tmp");

    // A folder in the way of the rename.
    base::make_folders(folder.path("taken.pack"));
    // This time the temporary file can be written and only the rename fails. The message names the
    // target, and the temporary file is removed again.
    EXPECT_FALSE(packgen::save_pack(folder.path("taken.pack"), base::as_bytes("new"), error));
    EXPECT_EQ(error, "can't write " + folder.path("taken.pack"));
    EXPECT_FALSE(base::file_exists(folder.path("taken.pack.tmp")));
    EXPECT_EQ(test::read_text(path), "old");
}

}  // namespace
