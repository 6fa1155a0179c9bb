#pragma once

#include <charconv>
#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Has the compiler check a function's printf format, which is its argument number `index`.
#ifdef __clang__
#define BASE_PRINTF(index) __attribute__((format(printf, (index), (index) + 1)))
#else
#define BASE_PRINTF(index) __attribute__((format(gnu_printf, (index), (index) + 1)))
#endif

namespace base {

/// printf into a string.
BASE_PRINTF(1) std::string format(const char* pattern, ...);
std::string format_list(const char* pattern, std::va_list arguments);

/// `text` without the blanks, tabs and line ends at either end.
std::string_view trim(std::string_view text);

/// The pieces between separators, empty ones included. They point into `text`.
std::vector<std::string_view> split(std::string_view text, char separator);

/// Changes only the ASCII letters.
std::string to_lower(std::string_view text);

/// The decimal number that is the whole of `text`, whatever the locale.
template <class T>
std::optional<T> parse_number(std::string_view text) {
    T value{};
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc{} && result.ptr == end ? std::optional{value} : std::nullopt;
}

}  // namespace base
