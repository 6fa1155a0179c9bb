#pragma once

#include <optional>
#include <string>

#include "base/types.h"

namespace base {

/// A file in a zip archive, as its directory describes it. The name is a label and never a path to open.
struct ZipMember {
    std::string name;
    u16 method = 0;
    u32 crc = 0;
    u32 packed_size = 0;
    u32 size = 0;
    u32 header_offset = 0;
};

bool looks_like_zip(ByteSpan file);

/// None when the directory is missing or damaged.
std::optional<std::vector<ZipMember>> list_zip(ByteSpan archive);

/// Unpacks a stored or deflated member. It never makes more than `member.size` bytes, which the caller should limit;
/// none when the data has another size or checksum.
std::optional<Bytes> unpack_zip_member(ByteSpan archive, const ZipMember& member);

}  // namespace base
