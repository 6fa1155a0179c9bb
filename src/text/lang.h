#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "text/ids.h"

// The current language and its texts. Any thread may read them; the main thread changes the language.
namespace lang {

enum Language : int {
    kEnglish,
    kFrench,
    kGerman,
    kSpanish,
    kItalian,
    kPortuguese,
    kPolish,
    kRussian,
    kTurkish,
    kJapanese,
    kKorean,
    kSimplifiedChinese,
    kTraditionalChinese,
    kPseudo,  ///< English accented and lengthened, to try layouts with; no menu offers it
};

/// The real languages.
inline constexpr int kLanguageCount = kPseudo;

void set_language(Language language);
Language current();

/// Whether the current language is written in wide glyphs, which need taller lines.
bool current_is_cjk();

/// The text in the current language, or in English where that has none. The reference stays valid for good.
const std::string& tr(Id id);

struct Arg {
    std::string_view name;
    std::string value;
};

/// `tr` with each "{name}" replaced by that argument's value. Values are not searched for placeholders.
std::string format(Id id, std::initializer_list<Arg> args);

/// `format` for the many texts whose one placeholder is "{n}".
std::string format_n(Id id, int n);

/// 0 one, 1 few, 2 other.
int plural_form(int count);

/// The pseudo-language's form of an English text; placeholders are left alone.
std::string pseudo_translate(std::string_view english);

// The "language" setting as a number: 0 is automatic, any other value is a `Language` plus one.

inline constexpr int kAutomatic = 0;

/// Reads "auto" or a language code, in any case and with '_' for '-'. An unknown text leaves `value` alone.
bool parse_setting(std::string_view code, int& value);

/// Steps through automatic and the real languages, wrapping.
int step_setting(int value, int step);

std::string_view setting_code(int value);

/// A language's name in that language.
const std::string& setting_name(int value);

/// The language to use: that of VO_LANG, else the setting's, else the first of the system's preferred locales
/// ("pt_PT", "zh-TW", "de") that is translated, else English.
Language choose(int setting, std::span<const std::string> preferred_locales);

}  // namespace lang
