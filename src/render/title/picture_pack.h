// The title's pictures as the program stores them: packed, then enciphered with a key from the ROM image.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"
#include "render/title/pictures.h"

namespace render {

/// What opens a stored pack, besides the image.
struct PicturePackKey {
    std::size_t offset = 0;  ///< of the image's bytes that key the keystream
    std::size_t length = 0;
    std::string_view check_prefix;  ///< the packed bytes' SHA-1, with this text in front, must be `check`
    std::string_view check;
    std::size_t unpacked_size = 0;
};

/// Undoes the packing: a control byte c below 0x80 is followed by c + 1 bytes to copy as they are; from 0x80 on it
/// copies (c & 0x7F) + 3 bytes from d bytes back in the output, d being the next two bytes, low byte first, one byte
/// at a time so that a copy may repeat itself. The result must be exactly `size` bytes.
std::optional<Bytes> unpack_pictures(ByteSpan packed, std::size_t size, std::string& error);

/// Deciphers a stored pack with the image's key, checks it, unpacks it and reads its pictures.
std::optional<TitlePictures> open_picture_pack(ByteSpan enciphered, const PicturePackKey& key, ByteSpan image,
                                               std::string& error);

}  // namespace render

namespace ui {

/// The title's pictures that open with the installed image; a member of the game record.
struct IconPack {
    std::optional<render::TitlePictures> pictures;
};

/// Empties the pack, then opens the program's stored pictures with the image. False, with the reason, when none open.
bool load_icon_pack(IconPack& pack, ByteSpan image, std::string& error);

/// Null unless the last load succeeded.
const render::TitlePictures* icon_pack(const IconPack& pack);

}  // namespace ui
