/*
 * Turns a chosen pack, its palette, one material and the backdrops into bytes, and saves them. The
 * order is fixed: magic and version, counts, palette, material, entries for material keys, entries
 * for tiles, backdrops. No marks separate the sections, so each count or size written ahead must
 * match exactly what follows it.
 */
#include "packgen/write.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "base/file.h"
#include "render/art_pack_format.h"

namespace packgen {
namespace {

using namespace render::pack_format;

constexpr u32 kMaterialTile = 1;
constexpr u32 kFrameTile = 0;
/// Cells of 32 pixels, no drift, plain tiling.
constexpr u32 kMaterialFlags = kPlainTiling | 32;

void put_u64(Bytes& buffer, u64 value) {
    put_u32(buffer, static_cast<u32>(value));
    put_u32(buffer, static_cast<u32>(value >> 32));
}

// Rounding to six digits before narrowing lets values that differ only by arithmetic noise, such
// as 0.1 + 0.2 and 0.3, give the same bytes.
void put_float(Bytes& buffer, double value) { put_u32(buffer, std::bit_cast<u32>(static_cast<float>(round_g(value)))); }

// Unpainted pixels become 0 whatever colour bits they still hold.
u32 layer_word(u32 pixel) { return is_painted(pixel) ? pixel : 0; }

/// A layer of no pixels would make the whole pack unreadable.
bool has_pixels(const Layer& layer) { return layer.width > 0 && layer.height > 0; }

void put_backdrops(Bytes& buffer, const std::vector<Backdrop>& backdrops) {
    // The count shares its word with the group bits, so it must stay below them.
    put_u32(buffer, static_cast<u32>(backdrops.size()) | kGroupA | kGroupB | kGroupC);
    for (const Backdrop& backdrop : backdrops) {
        // Only the low six bits of the id are kept: 64 would be written as 0.
        put_u32(buffer, static_cast<u32>(backdrop.id & 63) | static_cast<u32>(backdrop.variant) << 8 |
                            (backdrop.flag ? kFlagged : 0));
        // Must count just the layers that the loop below writes; including a skipped one would
        // make the following data read as a layer.
        put_u32(buffer, static_cast<u32>(std::ranges::count_if(backdrop.layers, has_pixels)));
        for (const double value : backdrop.group_a) put_float(buffer, value);
        put_u32(buffer, static_cast<u32>(backdrop.b_int));
        put_float(buffer, backdrop.b_double);
        put_u32(buffer, backdrop.b_colour1);
        put_u32(buffer, backdrop.b_colour2);
        put_float(buffer, backdrop.group_c);
        for (const Layer& layer : backdrop.layers) {
            if (!has_pixels(layer)) continue;
            put_u32(buffer, static_cast<u32>(layer.width));
            put_u32(buffer, static_cast<u32>(layer.height));
            // A negative offset goes out in two's complement: -5 becomes 0xFFFFFFFB.
            put_u32(buffer, static_cast<u32>(layer.row_offset));
            put_float(buffer, layer.factor1);
            put_float(buffer, layer.factor2);
            put_u32(buffer, static_cast<u32>(layer.flags));
            put_float(buffer, layer.extra1);
            put_float(buffer, layer.extra2);
            // No cell count is written, so there must be exactly width × height cells.
            for (const u32 pixel : layer.cells) put_u32(buffer, layer_word(pixel));
        }
    }
}

}  // namespace

void put_u32(Bytes& buffer, u32 value) {
    // Lowest byte first on any machine: 0x11223344 is stored as 44 33 22 11.
    for (int shift = 0; shift < 32; shift += 8) buffer.push_back(static_cast<u8>(value >> shift));
}

// Prints the value with six significant digits and reads it back, so 0.1234567 becomes 0.123457.
// Neither conversion depends on the locale.
double round_g(double value) {
    char text[64];
    const auto printed = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    double back = 0;
    std::from_chars(text, printed.ptr, back);
    return back;
}

Bytes pack_bytes(const ChosenPack& pack, std::span<const u32, 64> palette, const Image& material,
                 const std::vector<Backdrop>& backdrops) {
    Bytes buffer;
    for (const char c : kMagic) buffer.push_back(static_cast<u8>(c));
    // Gives a digit only for versions 0 to 9.
    buffer.push_back(static_cast<u8>('0' + kVersion));
    // One count covers both kinds of entry, though two loops write them.
    put_u32(buffer, static_cast<u32>(pack.tiles.size() + pack.material_keys.size()));
    put_u32(buffer, 1);  // a palette
    put_u32(buffer, 1);  // one material
    put_u32(buffer, 1);  // scale
    for (const u32 colour : palette) put_u32(buffer, colour);

    put_u32(buffer, static_cast<u32>(material.width));
    put_u32(buffer, static_cast<u32>(material.height));
    put_u32(buffer, kMaterialFlags);
    // The top byte is 0xFF here whatever tag the pixel carried.
    for (const u32 pixel : material.cells) put_u32(buffer, 0xFF000000 | rgb_of(pixel));

    // These entries end after the key and two words, while a tile's entry goes on with its pixel
    // words, so entries differ in length.
    for (const u64 key : pack.material_keys) {
        put_u64(buffer, key);
        put_u32(buffer, kMaterialTile);
        put_u32(buffer, 0);
    }
    for (const auto& [key, words] : pack.tiles) {
        put_u64(buffer, key);
        put_u32(buffer, kFrameTile);
        put_u32(buffer, 1);
        for (const u32 word : words) put_u32(buffer, word);
    }
    put_backdrops(buffer, backdrops);
    return buffer;
}

bool save_pack(const std::string& path, ByteSpan bytes, std::string& error) {
    switch (base::save_atomically(path, bytes)) {
        case base::SaveResult::Ok: return true;
        case base::SaveResult::CannotOpen: error = "can't write " + path + ".tmp"; return false;
        case base::SaveResult::CannotWrite: error = "can't write " + path; return false;
    }
    // Reached only for a result outside the three cases, and `error` then keeps its old text.
    return false;
}

}  // namespace packgen
