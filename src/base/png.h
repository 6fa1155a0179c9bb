#pragma once

#include <string>

#include "base/types.h"

namespace base {

/// Writes rows of 0xAARRGGBB words as an RGBA file, or as an RGB one when `alpha` is false.
/// False when the file could not be written whole.
bool write_png(const std::string& path, const u32* pixels, int width, int height, bool alpha);

}  // namespace base
