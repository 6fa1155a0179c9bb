#include "text/lang.h"

#include <gtest/gtest.h>

#include <set>

#include "base/strings.h"
#include "base/switch.h"
#include "support/language.h"
#include "text/glyphs.h"
#include "text/tables.h"

namespace {

using namespace lang;

std::multiset<std::string> placeholders(const std::string& text) {
    std::multiset<std::string> names;
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1))
        names.insert(text.substr(at, text.find('}', at) - at));
    return names;
}

int hint_count(const std::string& text) {
    int count = 1;
    for (std::size_t at = text.find("  "); at != std::string::npos; ++count)
        at = text.find("  ", text.find_first_not_of(' ', at));
    return count;
}

void expect_glyphs_for(std::string_view utf8) {
    text::for_each_folded(utf8, [](char32_t code) {
        EXPECT_TRUE(code == U'\n' || text::find_glyph(code) >= 0) << base::format("U+%04X", unsigned{code});
    });
}

TEST(Languages, EachHasEveryTextWithEnglishPlaceholdersAndHintsAndAGlyphForEachCodePoint) {
    for (int language = 0; language <= kPseudo; ++language) {
        const test::InLanguage in(language);
        for (int number = 0; number < kIdCount; ++number) {
            const std::string english = text::tables::kTexts[kEnglish][number];
            const std::string& translated = tr(Id{number});
            SCOPED_TRACE(std::string(setting_code(language + 1)) + ": " + english);
            EXPECT_TRUE(language == kPseudo || text::tables::kTexts[language][number]);
            EXPECT_EQ(placeholders(translated), placeholders(english));
            EXPECT_EQ(hint_count(translated), hint_count(english));
            EXPECT_TRUE(Id{number} < Id::T_KO_KING || base::split(translated, ' ').size() <= 3);
            expect_glyphs_for(translated);
        }
    }
}

TEST(Languages, EachHasTheCartridgesTextsAndTheyFitTheirCells) {
    ASSERT_EQ(text::tables::kScripts.size(), 1u);
    const text::Script& script = text::tables::kScripts.front();
    EXPECT_EQ(script.messages.size(), 22u);
    for (int language = kEnglish + 1; language < kLanguageCount; ++language) {
        const test::InLanguage in(language);
        for (const auto& entries : {script.messages, script.ending}) {
            for (const text::ScriptText& entry : entries) {
                const char* translation = entry.translations[language];
                ASSERT_TRUE(translation) << setting_code(language + 1) << " at " << entry.offset;
                SCOPED_TRACE(translation);
                expect_glyphs_for(translation);
                EXPECT_LE(2 * base::split(translation, '\n').size() - 1, entry.rows);
                for (const std::string_view line : base::split(translation, '\n')) {
                    int cells = 0;
                    text::for_each_folded(line, [&](char32_t code) { cells += code >= 0x2E80 ? 2 : 1; });
                    EXPECT_LE(cells, entry.columns);
                }
            }
        }
    }
}

TEST(Languages, FormatFillsPlaceholdersOnceAndKeepsUnknownOnes) {
    EXPECT_EQ(format(Id::ARENA_KEYS_JOIN, {{"back", "X"}, {"keys", "{back}"}}), "{back}: join  X: leave");
    EXPECT_EQ(format(Id::P_WINS, {{"who", "2"}}), "P{n} wins");
}

TEST(Languages, PluralForms) {
    constexpr int kCounts[]{0, 1, 2, 4, 5, 11, 12, 21, 22, 111, 114};
    const std::pair<std::vector<Language>, std::string> rules[]{
        {{kEnglish, kGerman, kSpanish, kItalian, kTurkish}, "20222222222"},
        {{kFrench, kPortuguese}, "00222222222"},
        {{kPolish}, "20112222122"},
        {{kRussian}, "20112220122"},
        {{kJapanese, kKorean, kSimplifiedChinese, kTraditionalChinese}, "22222222222"},
    };
    for (const auto& [languages, expected] : rules) {
        for (const Language language : languages) {
            const test::InLanguage in(language);
            std::string forms;
            for (const int count : kCounts) forms += std::to_string(plural_form(count));
            EXPECT_EQ(forms, expected) << setting_code(language + 1);
        }
    }
}

TEST(Languages, TheSwitchThenTheSettingThenTheFirstKnownLocaleChooses) {
    const base::SwitchOverride unknown_code("VO_LANG", "xx");
    const std::pair<std::vector<std::string>, Language> cases[]{
        {{}, kEnglish},
        {{"nl_NL", "de_AT", "fr"}, kGerman},
        {{"pt_PT"}, kPortuguese},
        {{"zh_CN"}, kSimplifiedChinese},
        {{"zh"}, kSimplifiedChinese},
        {{"zh_TW"}, kTraditionalChinese},
        {{"zh-HK"}, kTraditionalChinese},
        {{"zh_MO"}, kTraditionalChinese},
        {{"sv"}, kEnglish},
    };
    for (const auto& [locales, expected] : cases) EXPECT_EQ(choose(kAutomatic, locales), expected);

    const std::vector<std::string> german{"de"};
    EXPECT_EQ(choose(kKorean + 1, german), kKorean);
    const base::SwitchOverride forced("VO_LANG", "pseudo");
    EXPECT_EQ(choose(kKorean + 1, german), kPseudo);
}

TEST(Languages, TheSettingIsReadLooselyAndStepsPastThePseudoLanguage) {
    int value = -1;
    EXPECT_FALSE(parse_setting("klingon", value));
    EXPECT_EQ(value, -1);
    ASSERT_TRUE(parse_setting("PT_br", value));
    EXPECT_EQ(setting_code(value), "pt-BR");
    EXPECT_EQ(setting_code(step_setting(kAutomatic, -1)), "zh-Hant");
    EXPECT_EQ(setting_code(step_setting(13, +1)), "auto");
    EXPECT_EQ(setting_code(15), "en");
    EXPECT_EQ(setting_name(kRussian + 1), "Русский");
}

}  // namespace
