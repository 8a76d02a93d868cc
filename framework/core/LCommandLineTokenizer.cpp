/*
 * Collects one argument at a time in token while cursor moves through the caller's text, which is
 * not copied and must outlive the tokenizer.
 */
#include "framework/core/LCommandLineTokenizer.h"

namespace {
bool IsBlank(char c) { return (unsigned char)c < '!'; }
}  // namespace

bool LCommandLineTokenizer::Next() {
    token.Empty();
    while (*cursor && IsBlank(*cursor)) cursor++;
    bool quoted = false;
    while (*cursor) {
        char b = *cursor;
        if (!quoted && IsBlank(b)) break;
        cursor++;
        if (b == '\\' && *cursor == ' ') {
            token.AppendChar(' ');
            cursor++;
        } else if (b == '"') {
            // A closing quote ends the argument even with no blank after it: "a b"c gives a b and
            // then c, whereas x"a b" gives xa b.
            if (quoted) break;
            quoted = true;
        } else {
            token.AppendChar(b);
        }
    }
    return !token.IsEmpty();
}

int LCommandLineCountArguments(const char* text) {
    LCommandLineTokenizer tokenizer(text);
    tokenizer.Next();
    int count = 0;
    while (tokenizer.Next()) count++;
    return count;
}
