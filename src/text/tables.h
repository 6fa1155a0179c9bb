#pragma once

#include <array>
#include <span>

#include "base/types.h"
#include "text/lang.h"
#include "text/script.h"

// What tools/embed_texts.py makes of the language files, the game scripts and the wide font.
namespace text::tables {

/// By language and id number; null where a language file has no such line, and at the numbers that no id has.
extern const char* const kTexts[lang::kLanguageCount][lang::kIdCount];

struct WideGlyph {
    char32_t code;
    std::array<u16, 12> rows;  ///< bit 15 leftmost
};

/// Only the code points that some text uses.
extern const std::span<const WideGlyph> kWideGlyphs;

extern const std::span<const Script> kScripts;

}  // namespace text::tables
