#pragma once

#include <string>
#include <string_view>

#include "base/types.h"

namespace base {

/// The SHA-1 of `bytes` as 40 lower-case hexadecimal digits. It identifies ROM images and secures nothing.
std::string sha1_hex(ByteSpan bytes);

/// The SHA-1 of a text followed by `bytes`, as 40 lower-case hexadecimal digits.
std::string sha1_hex_prefixed(std::string_view prefix, ByteSpan bytes);

/// `size` bytes of keystream: the SHA-1 digests of `material` followed by a block counter (32 bits, low byte first,
/// from 0), one after another. A stream cipher for data that only a given image may open; not for secrets.
Bytes sha1_keystream(ByteSpan material, std::size_t size);

}  // namespace base
