/*
 * Runs a printf-like formatter into a fixed character buffer and into a growing string, and
 * expects the same text from both. The number and escaping tests go through Both, which formats
 * one argument list twice, while the later tests call the targets directly to check truncation and
 * appending. The last two tests cover URL decoding and a template reader that stops at each %NAME%
 * and keeps its place between calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/LFormat.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTemplateReader.h"
#include "framework/core/LTextEscape.h"

namespace {
// Formats through both targets and checks they agree.
std::string Both(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char chars[512];
    LBoundedTextBuffer bounded(chars, sizeof chars);
    LFormatToBuffer(bounded, format, args);
    bounded.Terminate();
    va_end(args);
    // The first formatter has used up the argument list, so it must be started again before the
    // second one reads the same values.
    va_start(args, format);
    LLongString s;
    LStringFormatCore(s, format, args);
    va_end(args);
    EXPECT_STREQ(chars, s.GetText()) << format;
    return s.GetText();
}
}  // namespace

TEST(LFormat, NumbersAndTexts) {
    EXPECT_EQ(Both("%d%%", 5), "5%");
    EXPECT_EQ(Both("%5%"), "%");
    EXPECT_EQ(Both("%08.3f", 3.14159), "0003.142");
    EXPECT_EQ(Both("%lld|%zu|%ld", (long long)-9000000000LL, size_t(18000000000u), -5L), "-9000000000|18000000000|-5");
    EXPECT_EQ(Both("%d %u %x %X %o %c", -7, 4000000000u, 255u, 255u, 8u, 'Q'), "-7 4000000000 ff FF 10 Q");
    // Flags such as '-' are not understood: "%-" writes nothing and the "5d" after it comes out as
    // plain text.
    EXPECT_EQ(Both("%.3d|%5d|%-5d", 7, 42, 1), "007|   42|5d");
    // Precision has no effect on %s, so all six letters come through.
    EXPECT_EQ(Both("%.3s", "abcdef"), "abcdef");
    EXPECT_EQ(Both("[%s][%d]", (const char*)nullptr, 3), "[][3]");
    EXPECT_EQ(Both("%Lf %g %e", 1.5L, 0.25, 1000.0), "1.500000 0.25 1.000000e+03");
    EXPECT_EQ(Both("%.2f%", 1.0), "1.00");
    EXPECT_EQ(Both("abc%"), "abc");
}

TEST(LFormat, OnlyStandardNumericConversionsReachTheSystem) {
    int count = 0;
    // %n, %a, %E and %* consume their argument and write nothing.
    EXPECT_EQ(Both("a%nb%Ec%d", &count, (long long)2, 9), "abc9");
    // E, F, G, a and A each take one integer-class argument.
    for (const char* format : {"[%E|%d]", "[%F|%d]", "[%G|%d]", "[%a|%d]", "[%A|%d]", "[%.2E|%d]"})
        EXPECT_EQ(Both(format, 3, 7), "[|7]") << format;
    // The l prefixes make the skipped argument eight bytes wide. 2^40 does not fit an int, and
    // 2^41 printing as 2199023255552 shows that the next conversion starts at the right argument.
    EXPECT_EQ(Both("[%lE|%lld]", (long long)1 << 40, (long long)1 << 41), "[|2199023255552]");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Both("%*|%s", 5, "x"), "|x");
    // Absurd widths are clamped rather than handed to the system formatter.
    EXPECT_EQ(Both("%99999999999d", 1).size(), 271u);
}

TEST(LFormat, EscapingConversions) {
    struct Case {
        const char* format;
        const char* text;
        const char* expected;
    } cases[] = {
        {"%H", "a&b\r\nc", "a&amp;b<br>c"},
        {"%H", "a\n\nb", "a<p>b"},
        {"%H", "a\n\n\nb", "a<br><p>b"},
        {"%H", "a\n", "a<br>"},
        {"%H", "a\r\rb", "a<p>b"},
        {"%H", "<'\">", "&lt;&#39;&quot;&gt;"},
        {"%J", "\t\x01", "\\t\\u0001"},
        {"%J", "\"\\/\x1F\xC3\xA9", "\\\"\\\\/\\u001F\xC3\xA9"},
        {"%U", "a b/\xC3\xA9", "a%20b%2F%C3%A9"},
        {"%U", "!-._~", "!-._~"},
        {"%V", "it's", "it\\'s"},
        {"%V", "a\"\\\nb", "a\\\"\\\\\nb"},
    };
    for (const Case& c : cases) EXPECT_EQ(Both(c.format, c.text), c.expected) << c.text;
}

TEST(LFormat, BoundedTargetsDropWhatDoesNotFit) {
    char small[5];
    EXPECT_EQ(LFormatToChars(small, sizeof small, "%s", "abcdefg"), 4u);
    EXPECT_STREQ(small, "abcd");
    // Truncation counts output bytes, so it can cut an entity in half: "&amp;&amp;" ends as
    // "&amp".
    EXPECT_EQ(LFormatToChars(small, sizeof small, "%H", "&&"), 4u);
    EXPECT_STREQ(small, "&amp");

    char short260[260];
    std::string longText(400, 'x');
    EXPECT_EQ(LFormatTo260(short260, "%s", longText.c_str()), 259u);
    EXPECT_EQ(strlen(short260), 259u);
    EXPECT_EQ(LStringFormatShort(short260, "%d-%s", 1, "a"), 3u);
    EXPECT_STREQ(short260, "1-a");

    char raw[8] = "zzzzzzz";
    LBoundedTextBuffer buffer(raw, 4);
    LFormatToBufferVarArgs(buffer, "%d", 12);
    LFormatToBufferVarArgs(buffer, "%d", 345);
    // One of the four bytes is reserved for the terminator: "12" and then "345" keep "123". The
    // 'z' left in the fourth byte shows that formatting alone writes no terminator.
    EXPECT_EQ(buffer.length, 3u);
    EXPECT_EQ(std::string(raw, 4), "123z");
}

TEST(LFormat, LongStringFormatAndAppend) {
    LLongString s;
    EXPECT_EQ(s.Format("%s=%d", "n", 1), 3);
    EXPECT_EQ(s.capacity, 260u);
    s.AppendFormat("&%U", "a b");
    EXPECT_STREQ(s.GetText(), "n=1&a%20b");
    s.Format("%s", "x");
    EXPECT_STREQ(s.GetText(), "x");
    std::string big(5000, 'y');
    s.AppendFormat("%s", big.c_str());
    EXPECT_EQ(s.length, 5001u);
    EXPECT_EQ(LStringFormatCore(s, nullptr, nullptr), 0u);
}

TEST(LUrl, Decoding) {
    LLongString s;
    // The result counts source bytes read, not characters written. The incomplete "%4" at the end
    // is read but adds nothing.
    EXPECT_EQ(LUrlDecodeAppend(s, "a+b%41%4"), 8u);
    EXPECT_STREQ(s.GetText(), "a bA");
    s.Empty();
    // A bad second digit counts as zero, so "%4G" becomes 0x40, '@'. A decoded zero byte is
    // dropped, as it would end the string early.
    EXPECT_EQ(LUrlDecodeAppend(s, "%4G%00x%"), 8u);
    EXPECT_STREQ(s.GetText(), "@x");
    s.Empty();
    // Six source bytes precede the '=', which is left unread for the caller.
    EXPECT_EQ(LUrlDecodeUntil(s, "na%6De=v", '='), 6u);
    EXPECT_STREQ(s.GetText(), "name");
    s.Empty();
    EXPECT_EQ(LUrlDecodeUntilAny(s, "&x", "&;"), 0u);
    EXPECT_STREQ(s.GetText(), "");

    char out[4];
    LBoundedTextBuffer buffer(out, sizeof out);
    EXPECT_EQ(LUrlDecodeToBuffer(buffer, "%41%42%43%44"), 12u);
    buffer.Terminate();
    EXPECT_STREQ(out, "ABC");

    LLongString encoded;
    for (unsigned char b : std::string("a /\xFF")) LStringAppendUrlEncodedChar(encoded, b);
    EXPECT_STREQ(encoded.GetText(), "a%20%2F%FF");
}

TEST(LTemplate, NextVariable) {
    char out[64];
    LTemplateReader reader;
    reader.data = out;
    reader.limit = sizeof out - 1;
    reader.cursor = "Dear %NAME%, 100%% sure, 5% off";
    ASSERT_TRUE(LTemplateNextVariable(reader));
    EXPECT_EQ(std::string(out, reader.length), "Dear ");
    EXPECT_STREQ(reader.name, "NAME");
    // The reader appends at length and leaves resetting it to the caller. Without this, the next
    // text would follow "Dear ".
    reader.length = 0;
    EXPECT_FALSE(LTemplateNextVariable(reader));
    EXPECT_STREQ(out, ", 100% sure, 5% off");

    // A full output drops bytes but still finds the variables.
    char tiny[4];
    LTemplateReader small;
    small.data = tiny;
    small.limit = 3;
    small.cursor = "abcdef%x y%!";
    ASSERT_TRUE(LTemplateNextVariable(small));
    EXPECT_STREQ(small.name, "x y");
    EXPECT_FALSE(LTemplateNextVariable(small));
    EXPECT_STREQ(tiny, "abc");
}
