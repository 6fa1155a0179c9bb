/*
 * Reads an art pack from bytes straight into an `ArtPack`: header and palette, materials, tiles,
 * then backdrops. Each step returns a `Fault`, and the first that isn't null ends the reading; the
 * steps may leave half-filled data behind, since `parse` then empties the pack. Their order
 * matters: a tile's frames are sized by the scale, and its material number is checked against the
 * materials already read.
 */
#include <atomic>
#include <bit>

#include "base/bytes.h"
#include "base/file.h"
#include "base/numbers.h"
#include "render/art_pack.h"
#include "render/art_pack_format.h"
#include "render/colour.h"

namespace render {
namespace {

using namespace pack_format;

/// Why a file is refused; null while all is well.
using Fault = const char*;
constexpr Fault kCutShort = "cut short";
constexpr Fault kTooBig = "too big";

/// Many times the size of a whole pack at scale 2.
constexpr std::size_t kLargestFile = 256 << 20;

struct Header {
    int version = 0;
    u32 tiles = 0;
    // Stays 0 for version 1, which has no such field.
    u32 materials = 0;
};

// Takes the bits as they are, so an infinity or a NaN in the file gets through.
float read_float(base::Reader& in) { return std::bit_cast<float>(in.read<u32>()); }

/// Takes no memory for pixels that the file does not hold.
bool append_pixels(base::Reader& in, int count, std::vector<u32>& pixels) {
    base::Reader words{in.take(static_cast<std::size_t>(count) * sizeof(u32))};
    if (!in.ok()) return false;
    pixels.resize(pixels.size() + count);
    for (u32& pixel : std::span{pixels}.last(count)) pixel = words.read<u32>();
    return true;
}

Fault read_header(base::Reader& in, Header& header, ArtPack& pack) {
    const bool ours = in.expect(kMagic);
    // The version is an ASCII digit: '3' is 0x33, which gives 3.
    header.version = in.read<u8>() - '0';
    header.tiles = in.read<u32>();
    pack.has_palette = in.read<u32>() != 0;
    // This must come before the next reads, because the version decides which fields exist.
    if (!in.ok() || !ours || !base::within(header.version, 1, kVersion)) return "not an art pack";

    // A version 1 file has neither field and keeps no materials and scale 1; version 2 lacks just
    // the scale.
    if (header.version >= 2) header.materials = in.read<u32>();
    if (header.version >= 3) pack.scale = in.read<s32>();
    if (!in.ok()) return kCutShort;
    if (pack.scale != 1 && pack.scale != 2) return "a scale that isn't 1 or 2";

    if (pack.has_palette) {
        for (u32& colour : pack.palette) colour = in.read<u32>();
    }
    if (!in.ok()) return kCutShort;
    // The counts are checked here, before `read_pack` sizes the list of materials by one of them.
    return header.tiles > kMaxTiles || header.materials > kMaxMaterials ? kTooBig : nullptr;
}

Fault read_material(base::Reader& in, ArtPack::Material& material) {
    material.width = in.read<s32>();
    material.height = in.read<s32>();
    const u32 flags = in.read<u32>();
    // The limits also keep the product below within an int: 4096 × 4096 is 16,777,216.
    if (!in.ok() || !base::within(material.width, 1, kMaxMaterialEdge) ||
        !base::within(material.height, 1, kMaxMaterialEdge)) {
        return "a bad material";
    }
    // The low 16 bits are the cell, where 0 keeps the default of 32, and bits 16 to 23 are the
    // signed step. So 0x80FE0040 means cells of 64, a step of -2 and no jitter.
    if (const u16 cell = static_cast<u16>(flags)) material.cell = cell;
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a signed byte, widened with its sign
    material.step = static_cast<s8>(flags >> 16);
    material.jitter = !(flags & kPlainTiling);
    return append_pixels(in, material.width * material.height, material.pixels) ? nullptr : kCutShort;
}

Fault read_tile(base::Reader& in, int version, ArtPack& pack) {
    const u64 key = in.read<u64>();
    // Any kind other than `Material` is read and stored as frames.
    const auto kind = version >= 2 ? static_cast<ArtPack::Kind>(in.read<u32>()) : ArtPack::Kind::Frames;
    const u32 number = version >= 2 ? in.read<u32>() : 1;
    if (!in.ok()) return kCutShort;

    if (kind == ArtPack::Kind::Material) {
        // `ArtPack::find` indexes `materials` with this number unchecked, so it has to be in range
        // here.
        if (number >= pack.materials.size()) return "a key for a material that isn't there";
        pack.tiles[key] = {kind, number, 1};
        return nullptr;
    }
    if (number == 0 || number > kMaxFrames) return "a bad tile";
    // The index is taken before the pixels are appended, so it marks the first frame. It is no
    // pointer because `pixels` may move as it grows. When a key comes twice, the later entry wins.
    // At scale 2, three frames take 3 × 16 × 16 = 768 pixels.
    pack.tiles[key] = {ArtPack::Kind::Frames, static_cast<u32>(pack.pixels.size()), number};
    const int edge = 8 * pack.scale;
    return append_pixels(in, static_cast<int>(number) * edge * edge, pack.pixels) ? nullptr : kCutShort;
}

Fault read_layer(base::Reader& in, u32 groups, ArtPack::Layer& layer) {
    layer.width = in.read<s32>();
    layer.height = in.read<s32>();
    layer.row_offset = in.read<s32>();
    layer.factor1 = read_float(in);
    layer.factor2 = read_float(in);
    layer.flags = in.read<s32>();
    if (!in.ok() || !base::within(layer.width, 1, kMaxLayerWidth) || !base::within(layer.height, 1, kMaxLayerHeight)) {
        return "a bad backdrop layer";
    }
    if (groups & kGroupA) {
        layer.extra1 = read_float(in);
        layer.extra2 = read_float(in);
    }
    if (!append_pixels(in, layer.width * layer.height, layer.pixels)) return kCutShort;
    // Needs the full pixels and a width of at least 1, both settled above.
    layer.classify_rows();
    return nullptr;
}

Fault read_backdrop(base::Reader& in, u32 groups, ArtPack::Backdrop& backdrop) {
    const u32 id_word = in.read<u32>();
    const u32 layers = in.read<u32>();
    if (!in.ok() || layers > kMaxLayers) return "a bad backdrop";
    backdrop.id = id_word & kColourMask;
    // Bits 8 to 15 are the level and bit 16 is the flag: 0x10E00 is level 14, flagged.
    backdrop.variant = static_cast<u8>(id_word >> 8);
    backdrop.flag = id_word & kFlagged;

    // The groups follow each other in this order, and one that the file leaves out keeps its
    // zeros.
    if (groups & kGroupA) {
        for (float& value : backdrop.group_a) value = read_float(in);
    }
    if (groups & kGroupB) {
        backdrop.b_int = in.read<s32>();
        backdrop.b_double = read_float(in);
        backdrop.b_colour1 = in.read<u32>();
        backdrop.b_colour2 = in.read<u32>();
    }
    if (groups & kGroupC) backdrop.group_c = read_float(in);
    if (!in.ok()) return kCutShort;

    backdrop.layers.resize(layers);
    for (ArtPack::Layer& layer : backdrop.layers) {
        if (const Fault fault = read_layer(in, groups, layer)) return fault;
    }
    return nullptr;
}

Fault read_backdrops(base::Reader& in, ArtPack& pack) {
    // One word holds the count and the groups for all backdrops: 0xC0000002 means two backdrops,
    // each with groups A and B.
    const u32 word = in.read<u32>();
    if (!in.ok()) return kCutShort;
    const u32 count = word & ~(kGroupA | kGroupB | kGroupC);
    if (count > kMaxBackdrops) return "too many backdrops";
    pack.backdrops.resize(count);
    for (ArtPack::Backdrop& backdrop : pack.backdrops) {
        if (const Fault fault = read_backdrop(in, word, backdrop)) return fault;
    }
    return nullptr;
}

Fault read_pack(base::Reader in, ArtPack& pack) {
    Header header;
    if (const Fault fault = read_header(in, header, pack)) return fault;
    pack.materials.resize(header.materials);
    for (ArtPack::Material& material : pack.materials) {
        if (const Fault fault = read_material(in, material)) return fault;
    }
    for (u32 i = 0; i < header.tiles; ++i) {
        if (const Fault fault = read_tile(in, header.version, pack)) return fault;
    }
    // The backdrops are optional: a version 3 file may end after its tiles. In older versions,
    // bytes after the tiles are ignored.
    return header.version >= 3 && in.remaining() > 0 ? read_backdrops(in, pack) : nullptr;
}

}  // namespace

bool ArtPack::parse(ByteSpan file, std::string* error) {
    static std::atomic<u64> loads{0};
    *this = {};
    if (const Fault fault = read_pack(base::Reader{file}, *this)) {
        *this = {};
        if (error) *error = fault;
        return false;
    }
    // The counter is shared by all packs, so two loads never give the same serial. It starts at 1,
    // which leaves 0 for a pack that is new or failed to load.
    serial = ++loads;
    return true;
}

bool ArtPack::load(const std::string& path, std::string* error) {
    Bytes file;
    const base::LoadResult result = base::load_file(path, kLargestFile, file);
    std::string reason;
    // Runs whatever the result was, so the earlier contents are dropped even when the new file
    // can't be opened.
    if (parse(file, &reason)) return true;
    // The size is the real cause here, so it replaces the reason that `parse` gave.
    if (result == base::LoadResult::TooLarge) reason = kTooBig;
    if (error) *error = result == base::LoadResult::CannotOpen ? "no art pack " + path : path + ": " + reason;
    return false;
}

}  // namespace render
