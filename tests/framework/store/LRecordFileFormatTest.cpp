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
        LRecordValue* head = nullptr;
        LRecordParseText(text.c_str(), head, nullptr);
        std::string fromList;
        for (LRecordValue* v = head; v; v = v->next)
            fromList += std::string(v->name) + "=[" + std::string(v->text.GetText(), v->text.GetLength()) + "]";
        LRecordValueListFree(head);
        const LRecordCachedValues* block = RecordCachedValuesParse(text.c_str());
        ASSERT_NE(block, nullptr) << text;
        std::string fromBlock;
        const char* name = block->shape->names.data();
        for (uint32_t i = 0; i < block->count; i++) {
            const char* p = block->Texts() + block->At()[i];
            fromBlock += std::string(name + 1, uint8_t(name[0])) + "=[" +
                         std::string(p + sizeof(uint32_t), RecordCachedTextLength(p)) + "]";
            name += uint8_t(name[0]) + 2;
        }
        RecordCachedValuesRelease(block);
        EXPECT_EQ(fromList, fromBlock) << text;
        if (text == texts[5]) EXPECT_EQ("a=[\x0B=2]", fromList);
        if (text == texts[7]) EXPECT_EQ("Ab=[ABCplain]", fromList);
    }
}
