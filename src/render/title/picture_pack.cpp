/*
 * Turns the pictures stored in the program into a `TitlePictures`, or gives the reason why it
 * can't. `load_icon_pack` tries the stored packs in turn until one opens. For each,
 * `open_picture_pack` takes a keystream from a range of the image, deciphers the bytes and
 * compares their hash; only if that matches are they unpacked and parsed. So a pack made for
 * another image is turned down before its bytes are read as control codes.
 */
#include "render/title/picture_pack.h"

#include <array>

#include "base/bytes.h"
#include "base/sha1.h"
#include "base/strings.h"

namespace render {
namespace {

/// Made from tools/title_pictures.py, one pack for each image the program is built for.
#include "render/title_pictures.inc"

constexpr u8 kCopy = 0x80;
// Added to a copy's count, so the seven bits stand for 3 to 130 bytes: control 0x85 copies 8.
constexpr int kShortestCopy = 3;

}  // namespace

std::optional<Bytes> unpack_pictures(ByteSpan packed, std::size_t size, std::string& error) {
    Bytes out;
    out.reserve(size);
    base::Reader in{packed};
    while (in.remaining() > 0) {
        // Where the control byte stands, taken before it is read, for the messages.
        const std::size_t at = packed.size() - in.remaining();
        const u8 control = in.read<u8>();
        if (control & kCopy) {
            const std::size_t count = (control & ~kCopy) + kShortestCopy;
            const std::size_t distance = in.read<u16>();
            if (!in.ok()) {
                error = base::format("title pictures: damaged (a copy cut short at byte %zu)", at);
                return std::nullopt;
            }
            // Either distance would read outside the output made so far.
            if (distance == 0 || distance > out.size()) {
                error = base::format("title pictures: damaged (a copy from %zu bytes back at byte %zu)", distance, at);
                return std::nullopt;
            }
            if (out.size() + count > size) break;
            // Each byte must be in place before the next is read: distance 1 with count 5 repeats
            // the last byte five times.
            for (std::size_t i = 0; i < count; ++i) out.push_back(out[out.size() - distance]);
        } else {
            // Control 0 still copies one byte, so an empty run can't be written.
            const ByteSpan run = in.take(control + 1u);
            if (!in.ok()) {
                error = base::format("title pictures: damaged (a run past the end at byte %zu)", at);
                return std::nullopt;
            }
            if (out.size() + run.size() > size) break;
            out.insert(out.end(), run.begin(), run.end());
        }
    }
    if (in.remaining() > 0 || out.size() != size) {
        error = base::format("title pictures: damaged (they unpack to %s bytes, not %zu)",
                             in.remaining() > 0 ? "more" : std::to_string(out.size()).c_str(), size);
        return std::nullopt;
    }
    return out;
}

std::optional<TitlePictures> open_picture_pack(ByteSpan enciphered, const PicturePackKey& key, ByteSpan image,
                                               std::string& error) {
    if (image.size() < key.offset + key.length) {
        error = "title pictures: the image is too short to open them";
        return std::nullopt;
    }
    Bytes packed = base::sha1_keystream(image.subspan(key.offset, key.length), enciphered.size());
    // Exclusive-or with the keystream deciphers in place; `packed` is the keystream until then.
    for (std::size_t i = 0; i < packed.size(); ++i) packed[i] ^= enciphered[i];
    if (base::sha1_hex_prefixed(key.check_prefix, packed) != key.check) {
        error = "title pictures: they don't open with this image (another one, or they are damaged)";
        return std::nullopt;
    }
    const std::optional<Bytes> unpacked = unpack_pictures(packed, key.unpacked_size, error);
    if (!unpacked) return std::nullopt;
    std::optional<TitlePictures> pictures = parse_title_pictures(*unpacked);
    if (!pictures) error = "title pictures: damaged (their pictures don't fill them exactly)";
    return pictures;
}

}  // namespace render

namespace ui {

bool load_icon_pack(IconPack& pack, ByteSpan image, std::string& error) {
    pack.pictures.reset();
    constexpr render::PicturePackKey key{render::kKeyOffset, render::kKeyLength, render::kCheckPrefix, render::kCheck,
                                         render::kUnpackedSize};
    // Remains only if there are no stored packs, since each failed try puts its own reason here
    // and the last one stands. Text may be left here after a success too, so go by the result.
    error = "title pictures: the program holds none";
    for (const std::string_view stored : render::kStoredPacks) {
        pack.pictures = render::open_picture_pack(base::as_bytes(stored), key, image, error);
        if (pack.pictures) return true;
    }
    return false;
}

// Points into `pack`, so the next load makes the pointer invalid.
const render::TitlePictures* icon_pack(const IconPack& pack) { return pack.pictures ? &*pack.pictures : nullptr; }

}  // namespace ui
