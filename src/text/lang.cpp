/*
 * Keeps the current language in an atomic and looks up texts for it in a table that is filled
 * once, on first use. `format` fills placeholders in those texts, and `plural_form` picks the form
 * that a count takes. The rest converts between language codes, system locales, the numeric
 * setting and `Language`, and `choose` combines them to pick the language to run in.
 */
#include "text/lang.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

#include "base/numbers.h"
#include "base/switch.h"
#include "text/tables.h"
#include "text/unicode.h"

namespace lang {
namespace {

const base::Switch kLang{"VO_LANG", base::Switch::each_time};

enum class Plural { One, ZeroOrOne, Polish, Russian, None };

struct Facts {
    std::string_view code;
    Plural plural;
    bool cjk = false;
};

// Indexed by `Language`, so the rows must stand in the order of that enum, with the
// pseudo-language last.
constexpr std::array<Facts, kPseudo + 1> kLanguages{{
    {"en", Plural::One},
    {"fr", Plural::ZeroOrOne},
    {"de", Plural::One},
    {"es", Plural::One},
    {"it", Plural::One},
    {"pt-BR", Plural::ZeroOrOne},
    {"pl", Plural::Polish},
    {"ru", Plural::Russian},
    {"tr", Plural::One},
    {"ja", Plural::None, true},
    {"ko", Plural::None, true},
    {"zh-Hans", Plural::None, true},
    {"zh-Hant", Plural::None, true},
    {"pseudo", Plural::One},
}};

std::atomic<Language> current_language{kEnglish};

const std::string& text_in(int language, Id id) {
    // Filled once and never changed afterwards, which is why `tr` can hand out references that
    // stay valid across a change of language.
    static const auto texts = [] {
        std::array<std::array<std::string, kIdCount>, kLanguages.size()> all;
        for (int i = 0; i < kIdCount; ++i) {
            const char* english = text::tables::kTexts[kEnglish][i];
            if (!english) continue;  // a number that no id has
            for (int each = 0; each < kLanguageCount; ++each)
                all[each][i] = text::tables::kTexts[each][i] ? text::tables::kTexts[each][i] : english;
            all[kPseudo][i] = pseudo_translate(english);
        }
        // Replaces what the loop stored here, a pseudo form of English's own name, so that the
        // pseudo-language has a name to itself.
        all[kPseudo][static_cast<int>(Id::LANGUAGE_NAME)] = pseudo_translate("Pseudo");
        return all;
    }();
    return texts[language][static_cast<int>(id)];
}

/// A language tag in one spelling: capitals, with '-' between its parts.
std::string canonical(std::string_view tag) {
    std::string spelt = text::ascii_upper(std::string(tag));
    std::ranges::replace(spelt, '_', '-');
    return spelt;
}

std::optional<Language> find_language(std::string_view code) {
    // Both sides are brought to one spelling, so "pt_br" finds "pt-BR".
    for (std::size_t i = 0; i < kLanguages.size(); ++i)
        if (canonical(code) == canonical(kLanguages[i].code)) return static_cast<Language>(i);
    return std::nullopt;
}

std::optional<Language> language_of_locale(std::string_view locale) {
    const std::string tag = canonical(locale);
    // Cuts off region, encoding and variant: "de_DE.UTF-8" becomes "DE-DE.UTF-8" and then "DE".
    const std::string base = tag.substr(0, tag.find_first_of("-.@"));
    // The table's code is "pt-BR", which a bare "PT" would not match, so Portuguese of any region
    // is caught here.
    if (base == "PT") return kPortuguese;
    if (base != "ZH") return find_language(base);
    const auto has = [&](std::string_view part) { return tag.find(part) != std::string::npos; };
    // A named script outranks the region: "zh-Hans-HK" is simplified, "zh_TW" traditional, and
    // plain "zh" falls to simplified.
    const bool traditional = has("-HANT") || (!has("-HANS") && (has("-TW") || has("-HK") || has("-MO")));
    return traditional ? kTraditionalChinese : kSimplifiedChinese;
}

constexpr bool names_a_language(int setting) { return setting >= 1 && setting <= kPseudo + 1; }

}  // namespace

void set_language(Language language) { current_language = language; }

Language current() { return current_language; }

bool current_is_cjk() { return kLanguages[current()].cjk; }

const std::string& tr(Id id) { return text_in(current(), id); }

std::string format(Id id, std::initializer_list<Arg> args) {
    std::string_view rest = tr(id);
    std::string filled;
    for (;;) {
        const std::size_t open = rest.find('{');
        // Without a '{', `open` is `npos` and this search finds nothing either, so the one test
        // below ends the loop for both cases.
        const std::size_t close = rest.find('}', open);
        if (close == std::string_view::npos) return filled.append(rest);
        const Arg* arg = std::ranges::find(args, rest.substr(open + 1, close - open - 1), &Arg::name);
        if (arg == args.end()) {
            // A placeholder that no argument names stays in the text, braces included.
            filled.append(rest.substr(0, close + 1));
        } else {
            filled.append(rest.substr(0, open)).append(arg->value);
        }
        rest.remove_prefix(close + 1);
    }
}

std::string format_n(Id id, int n) { return format(id, {{"n", std::to_string(n)}}); }

int plural_form(int count) {
    enum { kOne, kFew, kOther };
    // True for counts ending in 10 to 19. It makes 12 "other" although 22 is "few", and in Russian
    // 11 "other" although 21 is "one". In Polish 21 is "other", as only 1 itself is "one".
    const bool teen = count % 100 / 10 == 1;
    const int few_or_other = count % 10 >= 2 && count % 10 <= 4 && !teen ? kFew : kOther;
    switch (kLanguages[current()].plural) {
        case Plural::One: return count == 1 ? kOne : kOther;
        case Plural::ZeroOrOne: return count <= 1 ? kOne : kOther;
        case Plural::Polish: return count == 1 ? int{kOne} : few_or_other;
        case Plural::Russian: return count % 10 == 1 && !teen ? int{kOne} : few_or_other;
        case Plural::None: break;
    }
    return kOther;
}

std::string pseudo_translate(std::string_view english) {
    // Every vowel is followed by an accented twin, which adds about a third, as the longer languages do.
    constexpr std::string_view kVowels = "aeiouAEIOU";
    // UTF-32, so that the index of a vowel picks a whole letter; in UTF-8 each twin takes two
    // bytes.
    constexpr std::u32string_view kTwins = U"ãéîöùãéîöù";
    std::string pseudo;
    bool in_placeholder = false;
    for (const char letter : english) {
        pseudo += letter;
        // Holds from '{' up to the matching '}', so names are copied unchanged: "Play {n}" becomes
        // "Plaãy {n}".
        in_placeholder = letter == '{' || (in_placeholder && letter != '}');
        const std::size_t vowel = kVowels.find(letter);
        if (!in_placeholder && vowel != std::string_view::npos) text::append_utf8(pseudo, kTwins[vowel]);
    }
    return pseudo;
}

bool parse_setting(std::string_view code, int& value) {
    const std::optional<Language> language = find_language(code);
    if (!language && canonical(code) != "AUTO") return false;
    // "fr" gives 2, as French is `Language` 1. The pseudo-language is accepted here too, although
    // `step_setting` never lands on it.
    value = language ? *language + 1 : kAutomatic;
    return true;
}

// Cycles through 0 to 13: a step up from 13 gives 0, and a step down from 0 gives 13.
int step_setting(int value, int step) { return base::floor_mod(value + step, kLanguageCount + 1); }

std::string_view setting_code(int value) {
    // A number that stands for no language reads as English, here and in `setting_name`.
    return value == kAutomatic ? "auto" : kLanguages[names_a_language(value) ? value - 1 : kEnglish].code;
}

const std::string& setting_name(int value) {
    if (value == kAutomatic) return tr(Id::LANG_AUTO);
    return text_in(names_a_language(value) ? value - 1 : kEnglish, Id::LANGUAGE_NAME);
}

Language choose(int setting, std::span<const std::string> preferred_locales) {
    // A text that names no language, "auto" included, is passed over and the setting decides.
    if (const std::optional<Language> language = find_language(kLang.text())) return *language;
    if (names_a_language(setting)) return static_cast<Language>(setting - 1);
    for (const std::string& locale : preferred_locales)
        if (const std::optional<Language> language = language_of_locale(locale)) return *language;
    return kEnglish;
}

}  // namespace lang
