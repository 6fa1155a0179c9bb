/*
 * Gets a ROM image out of a plain file or a zip archive, and strips additions from it.
 * `load_rom_file` reads the file into the caller's buffer, and `unpack_rom` replaces an archive
 * there with its likeliest member. `normalize_rom` is a separate step that the loader does not
 * take.
 */
#include "base/rom_file.h"

#include <algorithm>

#include "base/file.h"
#include "base/zip.h"

namespace base {
namespace {

constexpr std::size_t kLargestFile = 64 << 20;  // a zip may hold scans of the box and the manual
constexpr std::size_t kLargestImage = 4 << 20;
constexpr std::size_t kCopierHeaderSize = 512;
constexpr std::size_t kBankSize = 16 * 1024;

/// Higher for the likelier of several members; 0 for one that is no ROM.
int rank_as_rom(const ZipMember& member) {
    // Size outweighs extension: a full-size .tss ranks 4 and a full-size .bin 3, while smaller
    // ones rank 2 and 1. A readme gets 0 whatever its size.
    const int by_name = has_extension(member.name, ".tss") ? 2 : has_extension(member.name, ".bin") ? 1 : 0;
    return by_name != 0 && member.size >= kRomSize ? by_name + 2 : by_name;
}

RomFileResult unpack_rom(Bytes& file, std::string* member_name) {
    const auto members = list_zip(file);
    if (!members) return RomFileResult::DamagedZip;
    const auto best = std::ranges::max_element(*members, {}, rank_as_rom);
    if (best == members->end() || rank_as_rom(*best) == 0) return RomFileResult::NoRomInZip;
    if (best->size == 0) return RomFileResult::Empty;
    // Checked before unpacking, which allocates as many bytes as the directory claims.
    if (best->size > kLargestImage) return RomFileResult::TooLarge;

    auto image = unpack_zip_member(file, *best);
    if (!image) return RomFileResult::DamagedZip;
    file = std::move(*image);
    if (member_name) *member_name = best->name;
    return RomFileResult::Ok;
}

bool is_fill_or_mirror(ByteSpan image) {
    // The caller ensures that the image is longer than `kRomSize`. The second test compares each
    // byte of the tail with the one `kRomSize` before it, so it accepts several copies in a row as
    // well as part of one.
    const ByteSpan tail = image.subspan(kRomSize);
    return std::ranges::all_of(tail, [&](u8 byte) { return byte == tail.front(); }) ||
           std::ranges::equal(tail, image.first(tail.size()));
}

}  // namespace

const char* describe(RomFileResult result) {
    switch (result) {
        case RomFileResult::Ok: return "was read";
        case RomFileResult::Unreadable: return "can't be read";
        case RomFileResult::Empty: return "is empty";
        case RomFileResult::TooLarge: return "is too large to be a ROM";
        case RomFileResult::DamagedZip: return "is a damaged or unsupported zip archive";
        case RomFileResult::NoRomInZip: return "holds no .tss or .bin file";
    }
    return "";
}

RomFileResult load_rom_file(const std::string& path, Bytes& out, std::string* member_name) {
    // The larger limit applies here because the file may be an archive; a plain image meets the
    // smaller one below.
    const LoadResult loaded = load_file(path, kLargestFile, out);
    if (loaded == LoadResult::TooLarge) return RomFileResult::TooLarge;
    if (loaded != LoadResult::Ok) return RomFileResult::Unreadable;
    if (out.empty()) return RomFileResult::Empty;
    if (looks_like_zip(out)) return unpack_rom(out, member_name);
    return out.size() > kLargestImage ? RomFileResult::TooLarge : RomFileResult::Ok;
}

Bytes normalize_rom(Bytes image) {
    // Banks are whole, so a remainder of 512 gives the header away: 131584 bytes are 8 banks and
    // 512 more, and 131072 remain. This comes first because a header would shift the image against
    // its mirror copies.
    if (image.size() % kBankSize == kCopierHeaderSize) image.erase(image.begin(), image.begin() + kCopierHeaderSize);
    if (image.size() > kRomSize && is_fill_or_mirror(image)) image.resize(kRomSize);
    return image;
}

}  // namespace base
