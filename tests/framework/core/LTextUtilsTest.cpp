#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/LCommandLineTokenizer.h"
#include "framework/core/LRandom.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LTextUtils.h"

TEST(LTextUtils, Trimming) {
    char a[] = "\t x \n";
    TrimBlanks(a);
    EXPECT_STREQ(a, "x");
    char b[] = " \xC3\xA9 in ner\x01";
    TrimBlanks(b);
    EXPECT_STREQ(b, "\xC3\xA9 in ner");
    char c[] = "  \tx  ";
    LStringTrim(c);
    EXPECT_STREQ(c, "\tx");
    LShortString collapsed("  one \t two\n\nthree  ");
    CollapseBlanks(collapsed);
    EXPECT_STREQ(collapsed, "one two three");
}

TEST(LTextUtils, CollapseBlanksCutsAt259) {
    LShortString s(std::string(300, 'w').c_str());
    CollapseBlanks(s);
    EXPECT_EQ(strlen(s), 259u);
}

TEST(LTextUtils, Tokens) {
    char word[kShortTextSize];
    EXPECT_EQ(LTextCopyWord("hello   world", word), 8u);
    EXPECT_STREQ(word, "hello");
    EXPECT_EQ(LTextCopyWord("last", word), 4u);
    // Leading blanks give an empty word and the index of the first one.
    EXPECT_EQ(LTextCopyWord("  next", word), 2u);
    EXPECT_STREQ(word, "");

    char token[kShortTextSize];
    EXPECT_EQ(LTextCopyUntilAny("name;rest", ",;", token), 4u);
    EXPECT_STREQ(token, "name");
    std::string longName(300, 'n');
    EXPECT_EQ(LTextCopyUntilAny(longName.c_str(), ":", token), 300u);
    EXPECT_EQ(strlen(token), 259u);

    char between[6];
    EXPECT_TRUE(LTextExtractBetween("x<b>bold text</b>", "<b>", "</b>", between, sizeof between));
    EXPECT_STREQ(between, "bold ");
    EXPECT_TRUE(LTextExtractBetween("x<b>bo", "<b>", "</b>", between, sizeof between));
    EXPECT_STREQ(between, "bo");
    EXPECT_FALSE(LTextExtractBetween("plain", "<b>", "</b>", between, sizeof between));
    EXPECT_STREQ(between, "");
}

TEST(LTextUtils, SmallHelpers) {
    const char* text = "Content-TYPE: x";
    EXPECT_EQ(LTextFindNoCase(text, "type"), text + 8);
    EXPECT_EQ(LTextFindNoCase("ab", "abc"), nullptr);
    char upper[] = "ABC";
    EXPECT_STREQ(LTextToLower(upper), "abc");
    char dots[] = "a.b.c";
    EXPECT_STREQ(LStringReplaceChar(dots, '.', '/'), "a/b/c");
    // 'a' << 0 ^ 'b' << 6, and a byte above 0x7F mixes in sign-extended.
    EXPECT_EQ(LHostNameHash("ab"), uint32_t('a' ^ ('b' << 6)));
    EXPECT_EQ(LHostNameHash("\x80"), 0xFFFFFF80u);

    LShortString path("/Home/\xC3\x89T\xC3\x89/File.TXT");
    PathToLowercase(path);
    EXPECT_STREQ(path, "/home/\xC3\xA9t\xC3\xA9/file.txt");
}

TEST(LTextUtils, MenuTexts) {
    char out[kShortTextSize];
    LMenuTextStripAccelerator(out, "File(&F)...", sizeof out);
    EXPECT_STREQ(out, "File...");
    LMenuTextRemoveMnemonics(out, "&Save && Close(&S)");
    EXPECT_STREQ(out, "Save & Close");
}

TEST(LCommandLine, Tokens) {
    LCommandLineTokenizer tokens("prog  \"two words\" back\\ slash c:\\dir");
    std::string seen;
    while (tokens.Next()) seen += std::string("[") + tokens.GetToken() + "]";
    EXPECT_EQ(seen, "[prog][two words][back slash][c:\\dir]");
    // An empty quoted pair ends the enumeration.
    LCommandLineTokenizer cut("prog word \"\" more");
    seen.clear();
    while (cut.Next()) seen += std::string("[") + cut.GetToken() + "]";
    EXPECT_EQ(seen, "[prog][word]");
    EXPECT_FALSE(LCommandLineTokenizer("").Next());
}

TEST(LRandom, Letters) {
    char letters[33];
    ASSERT_TRUE(LRandomSecureLetters(letters, 32));
    EXPECT_EQ(strlen(letters), 32u);
    for (char c : std::string(letters)) EXPECT_TRUE(c >= 'a' && c <= 'z');
    char a[17], b[17];
    LRandomSecureLetters(a, 16);
    LRandomSecureLetters(b, 16);
    EXPECT_STRNE(a, b);
}
