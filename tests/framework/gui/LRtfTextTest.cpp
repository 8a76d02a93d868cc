// The RTF form of rich text: what the writer emits reads back the same, and outside
// data that is broken, cut short or nested without end is refused without harm.
#include <gtest/gtest.h>

#include <string>

#include "framework/gui/LRtfText.h"

namespace {
// Two paragraphs that between them set every attribute the tests follow; the last run keeps the
// default style, so a style leaking over from the first paragraph would show.
LRtfText Sample() {
    LRtfText text;
    LRtfParagraph first;
    first.style.alignment = 1;
    first.style.firstLineHeadIndent = 12;
    first.style.spaceBefore = 3;
    // A fraction, so that rounding to whole numbers on the way out would be noticed.
    first.style.spaceAfter = 4.5f;
    LRtfRun bold{"請求書", {}};
    bold.style.bold = true;
    bold.style.size = 18;
    bold.style.family = "Noto Sans CJK JP";
    // Braces and the backslash are RTF syntax and have to be escaped to come back as text.
    LRtfRun mixed{"番号 {1}\\ 🎉", {}};
    mixed.style.italic = mixed.style.underline = mixed.style.strikeOut = true;
    mixed.style.color = 0xCC0033;
    mixed.style.backColor = 0xFFFF00;
    first.runs = {bold, mixed};
    LRtfParagraph second;
    second.style.alignment = 2;
    second.runs = {{"合計\t¥1,000", {}}};
    text.paragraphs = {first, second};
    return text;
}

// The size checks are ASSERTs because the indexing below them relies on equal counts. They leave
// only this helper, not the calling test.
void ExpectSame(const LRtfText& a, const LRtfText& b) {
    ASSERT_EQ(a.paragraphs.size(), b.paragraphs.size());
    for (size_t p = 0; p < a.paragraphs.size(); ++p) {
        EXPECT_EQ(a.paragraphs[p].style, b.paragraphs[p].style) << p;
        ASSERT_EQ(a.paragraphs[p].runs.size(), b.paragraphs[p].runs.size()) << p;
        for (size_t r = 0; r < a.paragraphs[p].runs.size(); ++r) {
            EXPECT_EQ(a.paragraphs[p].runs[r].text, b.paragraphs[p].runs[r].text);
            EXPECT_EQ(a.paragraphs[p].runs[r].style, b.paragraphs[p].runs[r].style);
        }
    }
}
}  // namespace

TEST(RtfText, WrittenTextReadsBackWithEveryAttribute) {
    std::string data = LRtfWrite(Sample());
    // Only ASCII goes out: Japanese text as \uN, the character past the BMP as a pair.
    for (char c : data) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_NE(data.find("\\u-30005?"), std::string::npos);  // 請
    // U+1F389 is the surrogate pair D83C DF89, that is 55356 and 57225, each written less 65536.
    EXPECT_NE(data.find("\\u-10180?\\u-8311?"), std::string::npos);  // 🎉
    LRtfText read;
    ASSERT_TRUE(LRtfRead(data.data(), data.size(), &read));
    ExpectSame(Sample(), read);
}

TEST(RtfText, UnknownWordsAndGroupsAreSkipped) {
    // The blank before the skipped \shppict group is text and joins "done" after it in one run, as
    // both have the same style. The line break after \par adds nothing to "next".
    const std::string data =
        "{\\rtf1\\ansi{\\*\\generator Other 1.0;}{\\info{\\title x}}\\unknownword12 {\\b caf\\'e9} "
        "{\\*\\shppict {\\pict 0123}}done\\par\nnext}";
    LRtfText read;
    ASSERT_TRUE(LRtfRead(data.data(), data.size(), &read));
    ASSERT_EQ(read.paragraphs.size(), 2u);
    ASSERT_EQ(read.paragraphs[0].runs.size(), 2u);
    EXPECT_EQ(read.paragraphs[0].runs[0].text, "café");
    EXPECT_TRUE(read.paragraphs[0].runs[0].style.bold);
    EXPECT_EQ(read.paragraphs[0].runs[1].text, " done");
    EXPECT_EQ(read.paragraphs[1].runs[0].text, "next");
}

TEST(RtfText, BrokenInputFailsAndLeavesTheResultAlone) {
    std::string data = LRtfWrite(Sample());
    // A recognisable result set beforehand shows whether a failed read has changed the output,
    // even by emptying it.
    LRtfText untouched;
    untouched.paragraphs.resize(1);
    untouched.paragraphs[0].runs = {{"元のまま", {}}};
    // Every prefix short of the whole is cut short.
    for (size_t length = 0; length < data.size(); ++length) {
        LRtfText out = untouched;
        EXPECT_FALSE(LRtfRead(data.data(), length, &out)) << length;
        ExpectSame(untouched, out);
    }
    struct Case {
        const char* name;
        std::string data;
    };
    std::string deep = "{\\rtf1 " + std::string(100000, '{') + "x" + std::string(100000, '}') + "}";
    // With the outer group this makes 256 levels, which must still be read, while the 100000 above
    // must be refused.
    std::string deepest = "{\\rtf1 " + std::string(255, '{') + "x" + std::string(255, '}') + "}";
    const Case cases[] = {
        {"not RTF", "hello"},
        {"nesting without end", deep},
        {"a close too many", "{\\rtf1 a}}"},
        {"a broken hex byte", "{\\rtf1 \\'zz}"},
        {"a backslash at the end", "{\\rtf1 \\"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so a change made by one failure cannot hide in the next.
        LRtfText out = untouched;
        EXPECT_FALSE(LRtfRead(c.data.data(), c.data.size(), &out)) << c.name;
        ExpectSame(untouched, out);
    }
    LRtfText out;
    EXPECT_TRUE(LRtfRead(deepest.data(), deepest.size(), &out));
    // The string holds far fewer bytes than the length given, so this call relies on the length
    // being refused before the data is read.
    EXPECT_FALSE(LRtfRead(deepest.data(), kRtfMaximumInput + 1, &out));
}
