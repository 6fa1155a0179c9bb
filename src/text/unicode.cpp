/*
 * Converts between UTF-8 and code points and reduces text to the characters that the font draws.
 * Folding capitalizes first and then looks the capital up among the spellings and the Cyrillic
 * look-alikes, so those tables need no small letters that have a capital here. Decoding never
 * fails: bad input turns into `kReplacement` and reading goes on.
 */
#include "text/unicode.h"

#include <algorithm>

#include "base/numbers.h"
#include "text/lang.h"

namespace text {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

constexpr bool is_surrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

/// Simple upper-casing of Latin-1, Latin Extended-A and Cyrillic.
char32_t capital(char32_t code) {
    if (code == U'i' && lang::current() == lang::kTurkish) return U'İ';
    // Must come before the Latin Extended-A ranges: U+0131 lies in the first of them, where
    // clearing the low bit would give U+0130, the dotted capital.
    if (code == U'ı') return U'I';
    if (code == U'ÿ') return U'Ÿ';
    // The division sign sits among the small letters; 0x20 less is the multiplication sign, which
    // would then be drawn as X.
    if (base::within(code, U'a', U'z') || (base::within(code, U'à', U'þ') && code != U'÷') ||
        base::within(code, U'а', U'я'))
        return code - 0x20;
    if (base::within(code, U'ѐ', U'џ')) return code - 0x50;
    // Latin Extended-A alternates capitals and small letters, and changes step twice.
    if (base::within(code, U'Ā', U'ķ') || base::within(code, U'Ŋ', U'ŷ')) return code & ~char32_t{1};
    // Here the capitals are odd: U+013A becomes 0x139, and U+0139 goes to 0x138 and back to 0x139.
    if (base::within(code, U'Ĺ', U'ň') || base::within(code, U'Ź', U'ž')) return (code - 1) | 1;
    return code;
}

struct Spelling {
    char32_t code;
    std::u32string_view drawn;
};

// Keyed by the result of `capital`. No `drawn` may be longer than the three places of `Folded`.
constexpr Spelling kSpellings[]{
    {U'ß', U"SS"}, {U'Æ', U"AE"}, {U'Œ', U"OE"}, {U'…', U"..."},    {U'‘', U"'"},      {U'’', U"'"},
    {U'‚', U"'"},  {U'“', U"\""}, {U'”', U"\""}, {U'„', U"\""},     {U'«', U"\""},     {U'»', U"\""},
    {U'–', U"-"},  {U'—', U"-"},  {U'−', U"-"},  {U'\u00A0', U" "}, {U'\u202F', U" "}, {U'\u3000', U" "},
    {U'×', U"X"},  {U'º', U"O"},  {U'ª', U"A"},  {U'™', U"TM"},     {U'®', U"(R)"},    {U'©', U"(C)"},
};

// The two strings pair up by index, so they must stay equally long and in the same order.
constexpr std::u32string_view kCyrillicLookAlikes = U"АВЕЁКМНОРСТХ";
constexpr std::u32string_view kLatinLookAlikes = U"ABEËKMHOPCTX";

}  // namespace

char32_t next_code_point(std::string_view utf8, std::size_t& position) {
    if (position >= utf8.size()) return 0;
    const auto lead = static_cast<unsigned char>(utf8[position++]);
    if (lead < 0x80) return lead;
    if (lead < 0xC0 || lead >= 0xF8) return kReplacement;

    const int trailing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    // Keeps the lead byte's payload: 5 bits with one trailing byte, 4 with two, 3 with three.
    char32_t code = lead & (0x3Fu >> trailing);
    for (int i = 0; i < trailing; ++i) {
        // The offending byte is not consumed and is read next as a lead byte, so a cut-off
        // sequence does not swallow the character after it.
        if (position >= utf8.size() || (utf8[position] & 0xC0) != 0x80) return kReplacement;
        code = code << 6 | (utf8[position++] & 0x3Fu);
    }
    // The smallest code that needs each length; anything below it is an overlong form, such as C0
    // 80 for 0.
    constexpr char32_t kSmallest[]{0, 0x80, 0x800, 0x10000};
    return code < kSmallest[trailing] || code > kLastCodePoint || is_surrogate(code) ? kReplacement : code;
}

void append_utf8(std::string& utf8, char32_t code) {
    const int trailing = code < 0x80 ? 0 : code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    constexpr char32_t kLead[]{0x00, 0xC0, 0xE0, 0xF0};
    // U+00E9 has one trailing byte: 0xC0 | 3 gives C3, then 0x80 | 0x29 gives A9.
    utf8 += static_cast<char>(kLead[trailing] | code >> 6 * trailing);
    for (int i = trailing - 1; i >= 0; --i) utf8 += static_cast<char>(0x80 | (code >> 6 * i & 0x3F));
}

std::u32string decode(std::string_view utf8) {
    std::u32string codes;
    for (std::size_t position = 0; position < utf8.size();) codes += next_code_point(utf8, position);
    return codes;
}

std::string encode(std::u32string_view codes) {
    std::string utf8;
    for (const char32_t code : codes) append_utf8(utf8, code);
    return utf8;
}

std::string ascii_upper(std::string bytes) {
    for (char& byte : bytes)
        if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
    return bytes;
}

int fold_upper(char32_t code, Folded& out) {
    out[0] = capital(code);
    if (out[0] < 0x80) return 1;
    if (const auto* spelling = std::ranges::find(kSpellings, out[0], &Spelling::code);
        spelling != std::end(kSpellings)) {
        std::ranges::copy(spelling->drawn, out.begin());
        return static_cast<int>(spelling->drawn.size());
    }
    if (const std::size_t at = kCyrillicLookAlikes.find(out[0]); at != std::u32string_view::npos)
        out[0] = kLatinLookAlikes[at];
    return 1;
}

}  // namespace text
