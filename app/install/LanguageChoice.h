#pragma once
// The installation's offer of another language's edition of this (Japanese) program:
// which edition the user's language asks for, and the page's texts in that language. An
// edition without an installer address for this system is never offered. Any thread.
#include "app/install/RelatedPrograms.h"

struct LanguageVersionTexts {
    const char* code;
    const char* question;
    const char* downloadLabel;  // %s: the edition's version
    const char* progressTitle;
    const char* progressStatus;
};

// The four texts of a code (case-insensitive), or null.
const LanguageVersionTexts* GetLanguageVersionTexts(const char* code);
// The edition row for a language ("ja" reads "jp", "zh" reads "cn"), returned only when
// the code has texts and the row an address; else null.
const LanguageVersionRow* FindLanguageVersionRow(const char* lang);
// What the language page offers for the user's language (GetLocaleLanguageCode):
// nothing for Japanese, Russian, Portuguese and Chinese.
const LanguageVersionRow* LanguageChoiceRowFor(const char* lang);
