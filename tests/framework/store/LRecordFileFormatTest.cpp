// File names of records and the text of record files.
#include <gtest/gtest.h>

#include <string>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordCachedValues.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordValue.h"

namespace {

std::string Serialise(const LRecordValue* head) {
    LStringLongTemplate<char> text;
    LRecordSerialise(head, text);
    return text.GetText();
}

TEST(RecordFileFormat, IdsEscapeAndDecodeBack) {
    struct Case {
        const char* id;
        const char* escaped;
    } cases[] = {
        {"INV 1", "INV%201"},
        {"a/b", "a%2Fb"},
        {"1+1", "1%2B1"},
        {"50%", "50%25"},
        {"A&B=C", "A%26B%3DC"},
        {"!-._~", "!-._~"},
        {"請求", "%E8%AB%8B%E6%B1%82"},
        {"Options", "Options"},
    };
    for (const Case& c : cases) {
        char escaped[260], back[260];
        uint64_t length = LRecordEscapeId(c.id, escaped);
        EXPECT_STREQ(c.escaped, escaped) << c.id;
        EXPECT_EQ(strlen(c.escaped), length);
        LRecordUnescapeFileName(escaped, back);
        EXPECT_STREQ(c.id, back);
    }
}

TEST(RecordFileFormat, EscapedLengthCountsBeyondTheBuffer) {
    std::string id(100, '/');
    char escaped[260];
    EXPECT_EQ(300u, LRecordEscapeId(id.c_str(), escaped));
    EXPECT_EQ(259u, strlen(escaped));
}

TEST(RecordFileFormat, ParsesTheLenientForms) {
    LRecordValue* head = nullptr;
    LRecordParseText("a=1&b&=c&&d=x%3Dy+z%00&", head, nullptr);
    std::string got;
    int count = 0;
    for (LRecordValue* v = head; v; v = v->next, count++) {
        got += std::string(v->name) + "=[" + v->text.GetText() + "]";
        EXPECT_FALSE(v->dirty);
    }
    EXPECT_EQ("a=[1]b=[]d=[x=y z]", got);
    EXPECT_EQ(3, count);
    LRecordValueListFree(head);
}

TEST(RecordFileFormat, CutEscapesAndLowerCaseHex) {
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"v=%e3%81%82", "\xE3\x81\x82"},
        {"v=ab%4", "ab"},
        {"v=ab%", "ab"},
        {"v=%G1", "\x01"},
    };
    for (const Case& c : cases) {
        LRecordValue* head = nullptr;
        LRecordParseText(c.text, head, nullptr);
        ASSERT_NE(nullptr, head) << c.text;
        EXPECT_STREQ(c.value, head->text.GetText()) << c.text;
        LRecordValueListFree(head);
    }
}

TEST(RecordFileFormat, SerialisesInListOrderWithoutDeletedValues) {
    LRecord record;
    record.SetString("Note", "50% A&B=C\r\n");
    record.SetString("Gone", "x");
    record.SetString("Name", "!-._~ 日");
    record.RemoveValue("Gone");
    EXPECT_EQ("Note=50%25%20A%26B%3DC%0D%0A&Name=!-._~%20%E6%97%A5", Serialise(record.GetValues()));
    LRecord empty;
    EXPECT_EQ("", Serialise(empty.GetValues()));
}

TEST(RecordFileFormat, LongNamesAreCutTo63Bytes) {
    std::string name(70, 'n');
    LRecordValue* head = nullptr;
    LRecordParseText((name + "=1").c_str(), head, nullptr);
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(63u, strlen(head->name));
    LRecordValueListFree(head);
}

}  // namespace

namespace {
// The reading rules spelt out one character at a time, as the reader must apply them
// however it goes about it: '+' a blank; '%' and the next two characters a byte (a
// character that is no hex digit counting 0), whatever those two are; a '%' with fewer
// than two characters after it ends the text's field and is dropped; a decoded NUL is
// dropped. A name ends at '=' or '&', a value at '&'; a nameless pair's value is passed
// over up to the next '&' as it stands.
int HexOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

std::string DecodeField(const std::string& text, size_t& i, bool name) {
    std::string out;
    while (i < text.size()) {
        char c = text[i];
        if (c == '&' || (name && c == '=')) break;
        if (c == '%') {
            if (i + 2 >= text.size()) {
                i = text.size();
                break;
            }
            int value = HexOf(text[i + 1]) * 16 + HexOf(text[i + 2]);
            if (value) out += char(value);
            i += 3;
            continue;
        }
        out += c == '+' ? ' ' : c;
        i++;
    }
    return out;
}

std::string ReadByTheRules(const std::string& text) {
    std::string got;
    size_t i = 0;
    while (i < text.size()) {
        std::string name = DecodeField(text, i, true), value;
        if (i < text.size() && text[i] == '=') {
            i++;
            if (name.empty())
                while (i < text.size() && text[i] != '&') i++;
            else
                value = DecodeField(text, i, false);
        }
        if (i < text.size() && text[i] == '&') i++;
        if (!name.empty()) got += name.substr(0, 63) + "=[" + value + "]";
    }
    return got;
}

std::string ReadAsList(const std::string& text) {
    LRecordValue* head = nullptr;
    LRecordParseText(text.c_str(), head, nullptr);
    std::string got;
    for (LRecordValue* v = head; v; v = v->next)
        got += std::string(v->name) + "=[" + std::string(v->text.GetText(), v->text.GetLength()) + "]";
    LRecordValueListFree(head);
    return got;
}

// measured: the text's length is given, as a read of a file gives it.
std::string ReadAsBlock(const std::string& text, bool measured = true) {
    const LRecordCachedValues* block =
        measured ? RecordCachedValuesParse(text.c_str(), text.size()) : RecordCachedValuesParse(text.c_str());
    if (!block) return "(none)";
    std::string got;
    const char* name = block->shape->names.data();
    for (uint32_t i = 0; i < block->count; i++) {
        const char* p = block->Texts() + block->At()[i];
        got += std::string(name + 1, uint8_t(name[0])) + "=[" + std::string(p + sizeof(uint32_t), RecordCachedTextLength(p)) +
               "]";
        name += uint8_t(name[0]) + 2;
    }
    RecordCachedValuesRelease(block);
    return got;
}
}  // namespace

// The block a read keeps and the list a parse makes hold the same values, whatever the
// text: runs of escapes, escapes cut off by the end or swallowing a separator, decoded
// NULs, nameless and empty pairs, names beyond the kept length, long texts.
TEST(RecordFileFormat, KeptBlockAndParsedListAgree) {
    std::string longName(80, 'N'), longText;
    for (int i = 0; i < 400; i++) longText += "%E6%A0%AA+x%3D";
    const std::string texts[] = {"",
                                 "a=1&b&=c&&d=x%3Dy+z%00&",
                                 "Name=%E6%A0%AA%E5%BC%8F%E4%BC%9A%E7%A4%BE&Memo=value%20155%20text",
                                 "a=%E6%A0&b=%E",
                                 "a=50%",
                                 "a=%&b=2",
                                 "a=%4&b",
                                 "%41b=%41%42%43plain%2",
                                 longName + "=cut&" + longName + "X=second",
                                 "Big=" + longText + "&Small=1"};
    for (const std::string& text : texts) {
        std::string fromList = ReadAsList(text);
        EXPECT_EQ(fromList, ReadAsBlock(text)) << text;
        EXPECT_EQ(fromList, ReadAsBlock(text, false)) << text;
        if (text == texts[5]) {
            EXPECT_EQ("a=[\x0B=2]", fromList);
        }
        if (text == texts[7]) {
            EXPECT_EQ("Ab=[ABCplain]", fromList);
        }
    }
}

// Texts made of the characters that matter to the reader, in every mix: runs of
// escapes of any length, escapes that swallow a separator or end early, plain runs
// short and long (a reader may take plain text and escapes in wide steps).
TEST(RecordFileFormat, ReadersFollowTheRulesOnMixedTexts) {
    const char alphabet[] = "ab=&%%%+0F9e\xE6G~";
    const std::string pieces[] = {"%E6%A0%AA", "%20", "value", "%3D", "%26", "%00", "Field12=", "&", "+"};
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int n = 0; n < 3000; n++) {
        std::string text;
        size_t length = next() % (n < 2000 ? 24 : 300);
        while (text.size() < length) {
            if (next() % 3 == 0)
                text += pieces[next() % (sizeof pieces / sizeof pieces[0])];
            else
                text += alphabet[next() % (sizeof alphabet - 1)];
        }
        std::string expected = ReadByTheRules(text);
        ASSERT_EQ(expected, ReadAsList(text)) << text;
        ASSERT_EQ(expected, ReadAsBlock(text)) << text;
    }
}
