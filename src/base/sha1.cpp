/*
 * Computes SHA-1 in one call over bytes that are all in memory, and builds a hexadecimal form and
 * a keystream on it. `sha1_digest` feeds the whole 64-byte blocks straight from the input, then a
 * padded copy of the rest. The five words of `Digest` carry the state from block to block, so
 * blocks must be absorbed in order.
 */
#include "base/sha1.h"

#include <array>
#include <bit>

#include "base/strings.h"

namespace base {
namespace {

constexpr std::size_t kBlockSize = 64;
using Digest = std::array<u32, 5>;

void absorb_block(Digest& digest, ByteSpan block) {
    std::array<u32, 80> words{};
    // Bytes enter each word high byte first: each shift moves the earlier ones up, and after four
    // the initial zero is gone.
    for (std::size_t i = 0; i < kBlockSize; ++i) words[i / 4] = words[i / 4] << 8 | block[i];
    for (int i = 16; i < 80; ++i) words[i] = std::rotl(words[i - 3] ^ words[i - 8] ^ words[i - 14] ^ words[i - 16], 1);

    auto [a, b, c, d, e] = digest;
    for (int i = 0; i < 80; ++i) {
        const u32 mixed = i < 20   ? ((b & c) | (~b & d)) + 0x5A827999
                          : i < 40 ? (b ^ c ^ d) + 0x6ED9EBA1
                          : i < 60 ? ((b & c) | (b & d) | (c & d)) + 0x8F1BBCDC
                                   : (b ^ c ^ d) + 0xCA62C1D6;
        const u32 next = std::rotl(a, 5) + mixed + e + words[i];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    }
    // The rounds worked on copies, because the block's result is added to the state it started
    // from.
    digest = {digest[0] + a, digest[1] + b, digest[2] + c, digest[3] + d, digest[4] + e};
}

void absorb(Digest& digest, ByteSpan blocks) {
    // The length must be a multiple of 64, since every `subspan` takes a full block.
    for (std::size_t at = 0; at < blocks.size(); at += kBlockSize) absorb_block(digest, blocks.subspan(at, kBlockSize));
}

std::array<u8, 20> sha1_digest(ByteSpan bytes) {
    Digest digest{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const std::size_t whole = bytes.size() - bytes.size() % kBlockSize;
    absorb(digest, bytes.first(whole));

    // Of 150 bytes, 128 were absorbed above and 22 are left; the marker, 33 zeros and the 8-byte
    // length fill one block. When more than 55 are left, the length no longer fits and the padding
    // runs into a second block.
    Bytes tail(bytes.begin() + whole, bytes.end());
    tail.push_back(0x80);
    while (tail.size() % kBlockSize != kBlockSize - 8) tail.push_back(0);
    // The length is that of the whole input in bits, high byte first, and is widened before the
    // multiplication so that it can't overflow 32 bits.
    for (int shift = 56; shift >= 0; shift -= 8) tail.push_back(static_cast<u8>(u64{bytes.size()} * 8 >> shift));
    absorb(digest, tail);

    std::array<u8, 20> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<u8>(digest[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

}  // namespace

std::string sha1_hex(ByteSpan bytes) {
    std::string hex;
    for (const u8 byte : sha1_digest(bytes)) hex += format("%02x", byte);
    return hex;
}

std::string sha1_hex_prefixed(std::string_view prefix, ByteSpan bytes) {
    Bytes whole(prefix.begin(), prefix.end());
    whole.insert(whole.end(), bytes.begin(), bytes.end());
    return sha1_hex(whole);
}

Bytes sha1_keystream(ByteSpan material, std::size_t size) {
    Bytes block(material.begin(), material.end());
    block.resize(material.size() + 4);
    Bytes stream;
    // The last digest may overshoot by up to 19 bytes before the cut: for 50 bytes, three digests
    // make 60. A shorter stream is thus the beginning of a longer one from the same material.
    stream.reserve(size + 20);
    for (u32 counter = 0; stream.size() < size; ++counter) {
        for (int i = 0; i < 4; ++i) block[material.size() + i] = static_cast<u8>(counter >> 8 * i);
        const std::array<u8, 20> digest = sha1_digest(block);
        stream.insert(stream.end(), digest.begin(), digest.end());
    }
    stream.resize(size);
    return stream;
}

}  // namespace base
