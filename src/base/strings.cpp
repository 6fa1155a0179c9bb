/*
 * Text helpers that don't depend on one another, except that `format` wraps `format_list`. `trim`
 * and `split` return views, so the caller's text must outlive their results.
 */
#include "base/strings.h"

#include <algorithm>
#include <cstdio>

namespace base {

std::string format_list(const char* pattern, std::va_list arguments) {
    std::va_list again;
    // Measuring uses up `arguments`, so the second pass needs its own copy.
    va_copy(again, arguments);
    // A format error gives a negative length, which becomes an empty string. The extra byte below
    // is the terminator that the string already has room for.
    std::string text(std::max(std::vsnprintf(nullptr, 0, pattern, arguments), 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, pattern, again);
    va_end(again);
    return text;
}

std::string format(const char* pattern, ...) {
    std::va_list arguments;
    va_start(arguments, pattern);
    std::string text = format_list(pattern, arguments);
    va_end(arguments);
    return text;
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    // "a,,b" gives "a", "" and "b"; empty text gives one empty piece, never an empty list.
    for (std::size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1)) {
        pieces.push_back(text.substr(0, end));
    }
    pieces.push_back(text);
    return pieces;
}

std::string to_lower(std::string_view text) {
    std::string lower(text);
    for (char& letter : lower) {
        if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
    }
    return lower;
}

}  // namespace base
