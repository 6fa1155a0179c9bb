#pragma once

#include "text/lang.h"

namespace test {

/// Makes a language current, and English again when it goes.
class InLanguage {
public:
    explicit InLanguage(int language) { lang::set_language(static_cast<lang::Language>(language)); }
    ~InLanguage() { lang::set_language(lang::kEnglish); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

}  // namespace test
