#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

inline constexpr char32_t kReplacement = 0xFFFD;

/// The code point at `position`, which moves past it. A bad sequence gives `kReplacement`, the end gives 0.
char32_t next_code_point(std::string_view utf8, std::size_t& position);

void append_utf8(std::string& utf8, char32_t code);
std::u32string decode(std::string_view utf8);
std::string encode(std::u32string_view codes);

/// Upper-cases a to z and leaves every other byte alone.
std::string ascii_upper(std::string bytes);

using Folded = std::array<char32_t, 3>;

/// The one to three code points that the font draws for `code`: capitals only, ligatures split, typographic
/// punctuation and Cyrillic look-alikes as ASCII. Follows the current language, since Turkish dots its capital I.
int fold_upper(char32_t code, Folded& out);

/// Calls `visit` with each code point that the font draws for a text.
template <class Visit>
void for_each_folded(std::string_view utf8, Visit visit) {
    for (std::size_t position = 0; position < utf8.size();) {
        Folded folded;
        const int count = fold_upper(next_code_point(utf8, position), folded);
        for (int i = 0; i < count; ++i) visit(folded[i]);
    }
}

}  // namespace text
