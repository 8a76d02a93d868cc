/*
 * Pins the small text helpers byte by byte: trimming, token cutting, searching, number conversion,
 * menu texts, command line splitting and random letters. Many of the token helpers return an index
 * or move a cursor, so the tests check both the copied text and where the scan stopped. Output
 * buffers are fixed in size, and several cases check that long text is cut while the scan still
 * covers all of it.
 */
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
    // The control byte at the end counts as a blank, but the bytes above 0x7F at the front must
    // not, even where char is signed.
    TrimBlanks(b);
    EXPECT_STREQ(b, "\xC3\xA9 in ner");
    char c[] = "  \tx  ";
    LStringTrim(c);
    // Unlike TrimBlanks, LStringTrim takes off only spaces here, so the tab stays.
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
    // The result is the index of the next word, 5 letters plus 3 blanks, so a caller can go on
    // from there.
    EXPECT_EQ(LTextCopyWord("hello   world", word), 8u);
    EXPECT_STREQ(word, "hello");
    EXPECT_EQ(LTextCopyWord("last", word), 4u);
    // Leading blanks give an empty word and the index of the first one.
    EXPECT_EQ(LTextCopyWord("  next", word), 2u);
    EXPECT_STREQ(word, "");

    char buffer[kShortTextSize] = "a::b::c";
    const char* cursor = buffer;
    char token[kShortTextSize];
    SplitNextToken(cursor, "::", token);
    EXPECT_STREQ(token, "a");
    SplitNextToken(cursor, "::", token);
    EXPECT_STREQ(token, "b");
    SplitNextToken(cursor, "::", token);
    EXPECT_STREQ(token, "c");
    // After the last token the cursor rests on the terminator, which is how a loop can tell that
    // nothing is left.
    EXPECT_EQ(*cursor, 0);
    // The token may be written over the text it is cut from.
    char same[kShortTextSize] = "key=value";
    cursor = same;
    SplitNextToken(cursor, "=", same);
    EXPECT_STREQ(same, "key");
    EXPECT_STREQ(cursor, "value");

    EXPECT_EQ(LTextCopyUntilAny("name;rest", ",;", token), 4u);
    EXPECT_STREQ(token, "name");
    std::string longName(300, 'n');
    // The result counts all 300 scanned characters, though only 259 and the terminator are stored.
    EXPECT_EQ(LTextCopyUntilAny(longName.c_str(), ":", token), 300u);
    EXPECT_EQ(strlen(token), 259u);

    const char* skip = "abc<def";
    LTextSkipUntilAny(skip, "<>");
    EXPECT_STREQ(skip, "<def");
    const char* past = "one--two";
    EXPECT_TRUE(LTextSkipPast(past, "--"));
    EXPECT_STREQ(past, "two");
    // A failed search moves the pointer to the end of the text instead of leaving it in place.
    EXPECT_FALSE(LTextSkipPast(past, "--"));
    EXPECT_EQ(*past, 0);

    LLongString line;
    // The line ends at the '\r', and the returned 5 is its index: the line break itself is not
    // skipped.
    EXPECT_EQ(LTextCopyLine("first\r\nsecond", line), 5u);
    EXPECT_STREQ(line.GetText(), "first");
    EXPECT_EQ(LTextCopyUntil("a=b", '=', line), 1u);
    EXPECT_STREQ(line.GetText(), "a");
    EXPECT_EQ(LTextCopyUntilAnyLong("abc", "x", line), 3u);
    EXPECT_STREQ(line.GetText(), "abc");

    // Six bytes hold five characters and the terminator, so "bold text" is cut to "bold ".
    char between[6];
    EXPECT_TRUE(LTextExtractBetween("x<b>bold text</b>", "<b>", "</b>", between, sizeof between));
    EXPECT_STREQ(between, "bold ");
    // Without the end mark the rest of the text is taken; without the start mark the call fails
    // and empties the output.
    EXPECT_TRUE(LTextExtractBetween("x<b>bo", "<b>", "</b>", between, sizeof between));
    EXPECT_STREQ(between, "bo");
    EXPECT_FALSE(LTextExtractBetween("plain", "<b>", "</b>", between, sizeof between));
    EXPECT_STREQ(between, "");
}

TEST(LTextUtils, SmallHelpers) {
    const char* text = "Content-TYPE: x";
    EXPECT_EQ(LTextFindNoCase(text, "type"), text + 8);
    EXPECT_EQ(LTextFindNoCase("ab", "abc"), nullptr);
    // Conversion stops at the first character that is not a hex digit.
    EXPECT_EQ(LHexToInt("1aF!"), 0x1AFu);
    EXPECT_EQ(LHexToInt(""), 0u);
    char number[32];
    EXPECT_STREQ(LIntToText(255, number, 16), "ff");
    EXPECT_STREQ(LIntToText(8, number, 8), "10");
    // The value is above the signed 32-bit range and must not come out negative.
    EXPECT_STREQ(LIntToText(4000000000u, number, 10), "4000000000");
    char upper[] = "ABC";
    EXPECT_STREQ(LTextToLower(upper), "abc");
    EXPECT_TRUE(LTextHasDigit("ab3"));
    EXPECT_FALSE(LTextHasDigit("abc"));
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
    // The bracketed accelerator goes as a whole, but the dots after it stay.
    LMenuTextStripAccelerator(out, "File(&F)...", sizeof out);
    EXPECT_STREQ(out, "File...");
    // A doubled && stands for one real ampersand, while a single & is dropped.
    LMenuTextRemoveMnemonics(out, "&Save && Close(&S)");
    EXPECT_STREQ(out, "Save & Close");
}

TEST(LCommandLine, Tokens) {
    // A backslash before a blank joins the two parts into one token; before another character it
    // is kept, as in c:\dir.
    LCommandLineTokenizer tokens("prog  \"two words\" back\\ slash c:\\dir");
    std::string seen;
    while (tokens.Next()) seen += std::string("[") + tokens.GetToken() + "]";
    EXPECT_EQ(seen, "[prog][two words][back slash][c:\\dir]");
    // The program name is not counted.
    EXPECT_EQ(LCommandLineCountArguments("prog word \"a b\""), 2);
    // An empty quoted pair ends the enumeration.
    EXPECT_EQ(LCommandLineCountArguments("prog \"\" more"), 0);
    EXPECT_EQ(LCommandLineCountArguments("prog word \"\" more"), 1);
    EXPECT_EQ(LCommandLineCountArguments(""), 0);
    LCommandLineTokenizer cut("prog word \"\" more");
    seen.clear();
    while (cut.Next()) seen += std::string("[") + cut.GetToken() + "]";
    EXPECT_EQ(seen, "[prog][word]");
    EXPECT_FALSE(LCommandLineTokenizer("").Next());
}

TEST(LRandom, Letters) {
    // The unary plus turns the lambda into a plain function pointer, so both list elements have
    // the same type; the lambda also supplies the result the test asks for.
    for (auto fill : {+[](char* b, int n) { LRandomLetters(b, n); return true; }, &LRandomSecureLetters}) {
        char letters[33];
        ASSERT_TRUE(fill(letters, 32));
        EXPECT_EQ(strlen(letters), 32u);
        for (char c : std::string(letters)) EXPECT_TRUE(c >= 'a' && c <= 'z');
    }
    char a[17], b[17];
    LRandomSecureLetters(a, 16);
    LRandomSecureLetters(b, 16);
    // Two equal draws of 16 letters are possible in theory, but far too unlikely to matter.
    EXPECT_STRNE(a, b);
}
