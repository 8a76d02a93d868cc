/*
 * Checks a table of names for control characters, among them the two-byte forms c2 85 and c2 9f,
 * where c2 a0 still counts as text, and that null gives false.
 */
#include <gtest/gtest.h>

#include "app/records/RecordNames.h"

TEST(RecordNames, ControlCharactersAreToldFromText) {
    struct Case {
        const char* text;
        bool control;
    } const cases[] = {
        {"株式会社サンプル", false}, {"A-1 (x)", false},  {"", false},         {"é ü ±", false},
        {"a\tb", true},              {"a\nb", true},      {"a\rb", true},      {"a\x7f", true},
        {"a\x1b[31m", true},         {"a\xc2\x85", true}, {"a\xc2\x9f", true}, {"\xc2\xa0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordNameHasControlCharacter(c.text), c.control) << c.text;
    EXPECT_FALSE(RecordNameHasControlCharacter(nullptr));
}
