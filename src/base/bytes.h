#pragma once

#include <algorithm>
#include <concepts>
#include <string_view>
#include <type_traits>

#include "base/types.h"

namespace base {

inline ByteSpan as_bytes(std::string_view text) { return {reinterpret_cast<const u8*>(text.data()), text.size()}; }
inline std::string_view as_text(ByteSpan bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

/// Random access to untrusted bytes, such as a ROM's tables: whatever lies outside reads as 0.
constexpr u8 byte_at(ByteSpan bytes, std::size_t offset) { return offset < bytes.size() ? bytes[offset] : 0; }
constexpr u16 word_at(ByteSpan bytes, std::size_t offset) {
    return static_cast<u16>(byte_at(bytes, offset) | byte_at(bytes, offset + 1) << 8);
}

/// `count` bytes from `offset`, or none when they are not all there.
constexpr ByteSpan slice(ByteSpan bytes, std::size_t offset, std::size_t count) {
    return offset <= bytes.size() && count <= bytes.size() - offset ? bytes.subspan(offset, count) : ByteSpan{};
}

/// Reads little-endian values from untrusted bytes. A read past the end gives zeros and fails the reader for good, so
/// a parser may read a whole record and ask `ok` once.
class Reader {
public:
    explicit Reader(ByteSpan bytes, std::size_t position = 0) : bytes_(bytes) { skip(position); }

    bool ok() const { return ok_; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

    /// The next `count` bytes, or none.
    ByteSpan take(std::size_t count) {
        ok_ = ok_ && count <= remaining();
        if (!ok_) return {};
        position_ += count;
        return bytes_.subspan(position_ - count, count);
    }

    void skip(std::size_t count) { take(count); }

    template <std::integral T>
    T read() {
        u64 value = 0;
        int shift = 0;
        for (const u8 byte : take(sizeof(T))) {
            value |= u64{byte} << shift;
            shift += 8;
        }
        return static_cast<T>(value);
    }

    /// Takes as many bytes as `text` has, and tells whether they are that text.
    bool expect(std::string_view text) { return as_text(take(text.size())) == text; }

private:
    ByteSpan bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

/// Appends little-endian values to a byte vector.
class Writer {
public:
    explicit Writer(Bytes& out) : out_(out) {}

    /// Name the width at the call: `write<u16>(count)`.
    template <std::integral T>
    void write(std::type_identity_t<T> value) {
        for (std::size_t i = 0; i < sizeof(T); ++i) out_.push_back(static_cast<u8>(static_cast<u64>(value) >> 8 * i));
    }

    void bytes(ByteSpan bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    void text(std::string_view text) { bytes(as_bytes(text)); }

private:
    Bytes& out_;
};

}  // namespace base
