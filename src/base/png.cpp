/*
 * Builds a PNG in memory and hands it to `write_file` in one piece. The pixels become unfiltered
 * scanlines, those become one zlib stream, and that fills the only image data chunk, between the
 * header and end chunks. Nothing is compressed, so the file is a little larger than its raw
 * samples.
 */
#include "base/png.h"

#include <zlib.h>

#include <algorithm>

#include "base/bytes.h"
#include "base/file.h"

namespace base {
namespace {

constexpr u8 kColourTypeRgb = 2;
constexpr u8 kColourTypeRgba = 6;
constexpr u8 kNoFilter = 0;

void put_big_endian(Bytes& out, u32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<u8>(value >> shift));
}

void put_chunk(Bytes& out, std::string_view type, ByteSpan data) {
    put_big_endian(out, data.size());
    // The length counts the data alone but the checksum covers type and data, so `start` is taken
    // after the length.
    const std::size_t start = out.size();
    Writer writer(out);
    writer.text(type);
    writer.bytes(data);
    put_big_endian(out, crc32(0, &out[start], out.size() - start));
}

Bytes scanlines(const u32* pixels, int width, int height, bool alpha) {
    Bytes rows;
    rows.reserve(static_cast<std::size_t>(height) * (1 + 4 * width));
    for (int y = 0; y < height; ++y) {
        rows.push_back(kNoFilter);
        for (int x = 0; x < width; ++x, ++pixels) {
            for (const int shift : {16, 8, 0}) rows.push_back(static_cast<u8>(*pixels >> shift));
            if (alpha) rows.push_back(static_cast<u8>(*pixels >> 24));
        }
    }
    return rows;
}

/// A zlib stream of stored blocks: the same bytes from every build, whatever zlib it has.
Bytes stored_zlib_stream(ByteSpan data) {
    constexpr std::size_t kLargestBlock = 65535;
    constexpr u8 kLastBlock = 1;
    Bytes stream{0x78, 0x01};
    Writer writer(stream);
    for (std::size_t at = 0; at < data.size();) {
        // A stored block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465, and
        // only the second is marked last. `data` must not be empty, or no block would be;
        // `write_png` ensures that by refusing images without pixels.
        const std::size_t size = std::min(kLargestBlock, data.size() - at);
        at += size;
        writer.write<u8>(at == data.size() ? kLastBlock : 0);
        writer.write<u16>(static_cast<u16>(size));
        writer.write<u16>(static_cast<u16>(~size));
        writer.bytes(data.subspan(at - size, size));
    }
    // The inner call, with a null buffer, returns the checksum's start value.
    put_big_endian(stream, adler32(adler32(0, nullptr, 0), data.data(), data.size()));
    return stream;
}

}  // namespace

bool write_png(const std::string& path, const u32* pixels, int width, int height, bool alpha) {
    if (width <= 0 || height <= 0) return false;

    Bytes header;
    put_big_endian(header, width);
    put_big_endian(header, height);
    // Eight bits a sample, the colour type, then the default compression, filter method and no
    // interlacing.
    header.insert(header.end(), {8, alpha ? kColourTypeRgba : kColourTypeRgb, 0, 0, 0});

    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", stored_zlib_stream(scanlines(pixels, width, height, alpha)));
    put_chunk(file, "IEND", {});
    return write_file(path, file);
}

}  // namespace base
