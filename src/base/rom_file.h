#pragma once

#include <string>

#include "base/types.h"

namespace base {

/// The size of the game's cartridge image.
inline constexpr std::size_t kRomSize = 128 * 1024;

enum class RomFileResult { Ok, Unreadable, Empty, TooLarge, DamagedZip, NoRomInZip };

/// What went wrong, in words that follow the file's name: "is empty".
const char* describe(RomFileResult result);

/// Reads an image file, or the ".tss" or ".bin" member of a zip archive, whose name then goes to `member_name`.
RomFileResult load_rom_file(const std::string& path, Bytes& out, std::string* member_name = nullptr);

/// The image without what dumping tools add: a 512-byte copier header, and fill or mirror copies past its end.
Bytes normalize_rom(Bytes image);

}  // namespace base
