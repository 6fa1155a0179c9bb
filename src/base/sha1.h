#pragma once

#include <string>

#include "base/types.h"

namespace base {

/// The SHA-1 of `bytes` as 40 lower-case hexadecimal digits. It identifies ROM images and secures nothing.
std::string sha1_hex(ByteSpan bytes);

}  // namespace base
