/*
 * Reads zip archives that are wholly in memory. `list_zip` finds the end record, follows it to the
 * directory and copies each entry into a `ZipMember`; `unpack_zip_member` later uses that to find
 * and check the data, so it needs the same archive. Damage yields an empty optional, not a partial
 * result.
 */
#include "base/zip.h"

#define ZLIB_CONST
#include <zlib.h>

#include "base/bytes.h"

namespace base {
namespace {

constexpr std::string_view kLocalHeader = "PK\3\4";
constexpr std::string_view kDirectoryEntry = "PK\1\2";
constexpr std::string_view kDirectoryEnd = "PK\5\6";
constexpr u16 kStored = 0;
constexpr u16 kDeflated = 8;

bool read_directory_entry(Reader& reader, ZipMember& member) {
    if (!reader.expect(kDirectoryEntry)) return false;
    reader.skip(6);  // versions, flags
    member.method = reader.read<u16>();
    reader.skip(4);  // time, date
    member.crc = reader.read<u32>();
    member.packed_size = reader.read<u32>();
    member.size = reader.read<u32>();
    const u16 name_size = reader.read<u16>();
    const u16 extra_size = reader.read<u16>();
    const u16 comment_size = reader.read<u16>();
    reader.skip(8);  // disk, attributes
    member.header_offset = reader.read<u32>();
    member.name = as_text(reader.take(name_size));
    // Leaves the reader at the next entry, which `list_zip` reads with the same reader.
    reader.skip(extra_size + comment_size);
    return reader.ok();
}

std::optional<Bytes> inflate_exactly(ByteSpan packed, u32 size) {
    Bytes out(size);
    z_stream stream{};
    // Negative window bits select raw deflate data, since zip members carry no zlib header or
    // checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = packed.data();
    stream.avail_in = packed.size();
    stream.next_out = out.data();
    stream.avail_out = size;
    // The stream must end just as the buffer is full. A longer one runs out of room before its
    // end, and a shorter one leaves room over.
    const bool whole = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return whole ? std::optional{std::move(out)} : std::nullopt;
}

}  // namespace

bool looks_like_zip(ByteSpan file) {
    // An archive without members has no local header and begins with its end record.
    return as_text(file).starts_with(kLocalHeader) || as_text(file).starts_with(kDirectoryEnd);
}

std::optional<std::vector<ZipMember>> list_zip(ByteSpan archive) {
    // Searched from the back, because the end record follows the members and the directory.
    Reader end(archive, as_text(archive).rfind(kDirectoryEnd));
    end.skip(10);  // signature, disks
    const u16 count = end.read<u16>();
    end.skip(4);  // directory size
    // The offset is read before the check, but nothing is taken from `directory` until `end` has
    // proved whole.
    Reader directory(archive, end.read<u32>());
    if (!end.ok()) return std::nullopt;

    std::vector<ZipMember> members;
    while (members.size() < count) {
        if (!read_directory_entry(directory, members.emplace_back())) return std::nullopt;
    }
    return members;
}

std::optional<Bytes> unpack_zip_member(ByteSpan archive, const ZipMember& member) {
    Reader reader(archive, member.header_offset);
    if (!reader.expect(kLocalHeader)) return std::nullopt;
    reader.skip(22);  // what the directory says too
    // The lengths are read again because the local extra field may differ in size from the
    // directory's. Name and extra field lie between the 30-byte header and the data.
    const u16 name_size = reader.read<u16>();
    const u16 extra_size = reader.read<u16>();
    reader.skip(name_size + extra_size);
    const ByteSpan packed = reader.take(member.packed_size);
    if (!reader.ok()) return std::nullopt;

    std::optional<Bytes> bytes;
    if (member.method == kStored) bytes.emplace(packed.begin(), packed.end());
    if (member.method == kDeflated) bytes = inflate_exactly(packed, member.size);
    // Any other method has left `bytes` empty and fails here. The size test matters for stored
    // members, whose length came from `packed_size`, and must precede the checksum, which reads
    // `member.size` bytes.
    if (bytes && bytes->size() == member.size && crc32(0, bytes->data(), member.size) == member.crc) return bytes;
    return std::nullopt;
}

}  // namespace base
