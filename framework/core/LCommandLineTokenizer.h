#pragma once
// Splits a command line into arguments: blanks separate, double quotes group words,
// a backslash before a blank keeps the blank. Other backslashes are ordinary bytes.
#include "framework/core/LStringLongTemplate.h"

class LCommandLineTokenizer {
public:
    explicit LCommandLineTokenizer(const char* text) : cursor(text ? text : "") {}

    // Reads the next argument into token; false when it is empty (the end, or an
    // empty quoted pair, which ends the enumeration).
    bool Next();
    const char* GetToken() const { return token.GetText(); }

    const char* cursor;
    LLongString token;
};

// Number of arguments after the first (the program).
// Interface: the number of arguments of a command line.
int LCommandLineCountArguments(const char* text);
