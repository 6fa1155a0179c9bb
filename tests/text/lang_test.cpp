/*
 * Checks the translation tables, the game script's translations and the functions that choose,
 * fill and inflect texts. The table tests switch through the languages one at a time and compare
 * each text with the English one, which serves as the model for placeholders and hints. Other
 * tests pin id numbers, cell limits, plural forms and the order in which switch, setting and
 * locales decide. A setting's value is the language's number plus one throughout, which is why
 * setting_code() gets language + 1.
 */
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

// Collects each name from its opening brace up to the closing one, so "P{n} wins" gives "{n". A
// multiset ignores the order, which translations may change, but notices a name lost or doubled. A
// brace left open takes in the rest of the text and so fails to match.
std::multiset<std::string> placeholders(const std::string& text) {
    std::multiset<std::string> names;
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1))
        names.insert(text.substr(at, text.find('}', at) - at));
    return names;
}

// Hints are separated by two or more blanks, and a longer gap still counts once: "Zanthor Run
// Stage {n}" gives 2. Each search starts at the first character after the gap, and a text without
// a gap, even an empty one, gives 1.
int hint_count(const std::string& text) {
    int count = 1;
    for (std::size_t at = text.find("  "); at != std::string::npos; ++count)
        at = text.find("  ", text.find_first_not_of(' ', at));
    return count;
}

// Looks at the text after folding, because those code points are the ones looked up. Line breaks
// need no glyph.
void expect_glyphs_for(std::string_view utf8) {
    text::for_each_folded(utf8, [](char32_t code) {
        EXPECT_TRUE(code == U'\n' || text::find_glyph(code) >= 0) << base::format("U+%04X", unsigned{code});
    });
}

TEST(Languages, EachHasEveryTextWithEnglishPlaceholdersAndHintsAndAGlyphForEachCodePoint) {
    for (int language = 0; language <= kPseudo; ++language) {
        const test::InLanguage in(language);
        for (int number = 0; number < kIdCount; ++number) {
            if (!text::tables::kTexts[kEnglish][number]) continue;  // no id has that number
            const std::string english = text::tables::kTexts[kEnglish][number];
            const std::string& translated = tr(Id{number});
            SCOPED_TRACE(std::string(setting_code(language + 1)) + ": " + english);
            // The pseudo language is let off first, so the table is not indexed with its number.
            EXPECT_TRUE(language == kPseudo || text::tables::kTexts[language][number]);
            EXPECT_EQ(placeholders(translated), placeholders(english));
            EXPECT_EQ(hint_count(translated), hint_count(english));
            // The ids from T_KO_KING to the end are awards. A card leaves out a fourth word, as
            // the results tests in the HUD show, so a translation may have three at most.
            EXPECT_TRUE(Id{number} < Id::T_KO_KING || base::split(translated, ' ').size() <= 3);
            expect_glyphs_for(translated);
        }
    }
}

TEST(Languages, IdsKeepTheNumbersThatTheRestOfTheSystemKnowsThemBy) {
    const struct {
        Id id;
        int number;
        std::string_view english;
    } ids[]{
        {Id::BACK, 3, "Back"},
        {Id::KEYS_BACK, 8, "Esc: back"},
        {Id::KEYBOARD, 20, "Keyboard"},
        {Id::PAD_NONE, 33, "Not connected"},
        {Id::SHADER, 61, "Shader"},
        {Id::SHADER_SETTINGS, 62, "Shader settings"},
        {Id::SHADER_TITLE, 63, "Shader: {name}"},
        {Id::SHADER_NONE, 64, "This shader has no settings"},
        {Id::SAY_SHADER, 94, "Shader: {name}"},
        {Id::SAY_SHADER_BAD, 95, "Shader {name} can't be used here"},
        {Id::SAY_TWO_PLAYERS, 109, "Two players at least: press to join, or add the computer"},
        {Id::SAY_ARENA_FAILED, 113, "The arena couldn't start"},
        {Id::GL_MISSING, 127, "The OpenGL driver lacks {name}"},
        {Id::RUN_BANNER, 133, "Zanthor Run   Stage {n}"},
        {Id::RUN_BANNER_FINAL, 134, "Zanthor Run   Final stage"},
        {Id::RUN_FINAL, 135, "Final"},
        {Id::OUT, 164, "Out"},
        {Id::P_WINS, 166, "P{n} wins"},
        {Id::TEAM_WIN, 167, "{who} win"},
        {Id::DRAW, 168, "Draw"},
        {Id::STAT_KO, 175, "KO {n}"},
        {Id::STAT_FALL, 176, "Fall {n}"},
        {Id::T_KO_KING, 177, "KO king"},
        {Id::T_BRACELET_BOSS, 178, "Bracelet boss"},
        {Id::T_ZAP_MASTER, 179, "Zap master"},
        {Id::T_PIT_PUSHER, 180, "Pit pusher"},
        {Id::T_BOX_BASHER, 181, "Box basher"},
        {Id::T_ITEM_HOARDER, 182, "Item hoarder"},
        {Id::T_ROAD_RIDER, 183, "Road rider"},
        {Id::T_GHOST_BAIT, 184, "Ghost bait"},
        {Id::T_PIT_DIVER, 185, "Pit diver"},
        {Id::T_SURE_FOOTED, 186, "Sure footed"},
        {Id::T_TRIER, 187, "Trier"},
    };
    // Checks both directions: the enumerator has the number, and the number leads to the expected
    // text. Inserting or moving an id shifts the later ones and fails here.
    for (const auto& [id, number, english] : ids) {
        EXPECT_EQ(static_cast<int>(id), number) << english;
        EXPECT_EQ(tr(Id{number}), english) << number;
    }
    // One more than T_TRIER, the last id, so an id added at the end has to be entered here too.
    EXPECT_EQ(kIdCount, 188);
    for (const int language : {kEnglish, kJapanese, kPseudo}) {
        const test::InLanguage in(language);
        // Numbers without an id give an empty text instead of a null one, in the pseudo language
        // as well.
        for (const int free : {39, 93, 112, 130}) EXPECT_EQ(tr(Id{free}), "") << free;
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
                // Leaves the test at once, since the lines below would read through the null
                // pointer.
                ASSERT_TRUE(translation) << setting_code(language + 1) << " at " << entry.offset;
                SCOPED_TRACE(translation);
                expect_glyphs_for(translation);
                // Lines stand on every other row, so 3 lines need 2 x 3 - 1 = 5 rows.
                EXPECT_LE(2 * base::split(translation, '\n').size() - 1, entry.rows);
                for (const std::string_view line : base::split(translation, '\n')) {
                    int cells = 0;
                    // Code points from 0x2E80 on, such as kana and Chinese characters, take two
                    // cells, so a line of five kana needs 10.
                    text::for_each_folded(line, [&](char32_t code) { cells += code >= 0x2E80 ? 2 : 1; });
                    EXPECT_LE(cells, entry.columns);
                }
            }
        }
    }
}

TEST(Languages, FormatFillsPlaceholdersOnceAndKeepsUnknownOnes) {
    // The value put in for {keys} looks like a placeholder itself. It must stay as it is, although
    // {back} has a value too.
    EXPECT_EQ(format(Id::ARENA_KEYS_JOIN, {{"back", "X"}, {"keys", "{back}"}}), "{back}: join  X: leave");
    EXPECT_EQ(format(Id::P_WINS, {{"who", "2"}}), "P{n} wins");
}

TEST(Languages, PluralForms) {
    constexpr int kCounts[]{0, 1, 2, 4, 5, 11, 12, 21, 22, 111, 114};
    // Each digit is the form for the count at the same place in kCounts. Russian gives 0 for 1 and
    // 21, 1 for 2, 4 and 22, and 2 for the rest, including 11, 12, 111 and 114. Polish differs at
    // 21 only, which takes form 2.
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
    // Stays in force for the cases below: a code that is not known must be passed over as if the
    // switch were not set.
    const base::SwitchOverride unknown_code("VO_LANG", "xx");
    // The first locale with a known language wins, so nl_NL is skipped and de_AT beats fr. The
    // region matters for Chinese, where TW, HK and MO select the traditional script, after an
    // underscore or a hyphen.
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
    // A code that can't be parsed leaves the caller's value alone.
    EXPECT_EQ(value, -1);
    ASSERT_TRUE(parse_setting("PT_br", value));
    EXPECT_EQ(setting_code(value), "pt-BR");
    EXPECT_EQ(setting_code(step_setting(kAutomatic, -1)), "zh-Hant");
    // 13 is the last real language's setting, so the step wraps round to automatic without
    // stopping at the pseudo language.
    EXPECT_EQ(setting_code(step_setting(13, +1)), "auto");
    EXPECT_EQ(setting_code(15), "en");
    EXPECT_EQ(setting_name(kRussian + 1), "Русский");
}

}  // namespace
