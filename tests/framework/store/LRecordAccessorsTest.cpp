// Typed reads and writes of record values and their stored text forms.
#include <gtest/gtest.h>
#include <locale.h>

#include <string>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordValue.h"

namespace {

// Values are kept as text whatever setter wrote them: doubles with six decimals, booleans as 1 or
// 0. "Big" does not fit in 32 bits, so it also shows that the 64-bit path loses nothing.
TEST(RecordAccessors, StoredTextForms) {
    LRecord r;
    r.SetInt("I", -7);
    r.SetInt64("L", -1234);
    r.SetInt64("Big", 9000000000LL);
    r.SetDouble("D", 0.5);
    r.SetBool("T", true);
    r.SetBool("F", false);
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {{"I", "-7"}, {"L", "-1234"}, {"Big", "9000000000"}, {"D", "0.500000"}, {"T", "1"}, {"F", "0"}};
    for (const Case& c : cases) {
        char out[260];
        // The default "?" matches none of the expected texts, so a value that was not found cannot
        // pass.
        r.GetString(c.name, "?", out);
        EXPECT_STREQ(c.text, out) << c.name;
    }
    EXPECT_EQ(9000000000LL, r.GetInt64("Big", 0));
    EXPECT_DOUBLE_EQ(0.5, r.GetDouble("D"));
}

TEST(RecordAccessors, DoublesUseAPointInEveryLocale) {
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string behind the
    // returned pointer.
    std::string saved = old ? old : "C";
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    LRecord r;
    // German uses a decimal comma, so formatting by the locale would give "1234,250000", and a
    // reader expecting a point would stop at 1234.
    r.SetDouble("D", 1234.25);
    char out[260];
    r.GetString("D", "", out);
    EXPECT_STREQ("1234.250000", out);
    EXPECT_DOUBLE_EQ(1234.25, r.GetDoubleOr("D", 0));
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    setlocale(LC_NUMERIC, saved.c_str());
}

TEST(RecordAccessors, ReadsWithDefaults) {
    LRecord r;
    r.SetString("Mixed", "12abc");
    r.SetString("Letters", "abc");
    r.SetString("Empty", "");
    r.SetString("Blank", "  42");
    r.SetString("Wide", "4294967297");
    r.SetString("Huge", "99999999999999999999");
    r.SetString("Signed", "-1234");
    r.SetString("Minus", "-");
    // The default -5 comes back for a missing or empty value, while text without a leading number
    // reads as 0. "Wide" is 2^32 + 1, whose low 32 bits are 1.
    struct Case {
        const char* name;
        int asInt;
        int64_t asInt64;
        double asDouble;
    } cases[] = {
        {"Mixed", 12, 12, 12.0},    {"Letters", 0, 0, 0.0},  {"Empty", -5, -5, -5.0},
        {"Missing", -5, -5, -5.0},  {"Blank", 42, 42, 42.0}, {"Wide", 1, 4294967297LL, 4294967297.0},
        {"Huge", -1, INT64_MAX, 0}, // the int conversion saturates, then keeps its low 32 bits
        {"Signed", -1234, -1234, -1234.0}, {"Minus", 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.asInt, r.GetInt(c.name, -5)) << c.name;
        EXPECT_EQ(c.asInt64, r.GetInt64(c.name, -5)) << c.name;
        // A 0 in the table means that the double is not compared, as for "Letters", "Huge" and
        // "Minus".
        if (c.asDouble != 0) {
            EXPECT_DOUBLE_EQ(c.asDouble, r.GetDoubleOr(c.name, -5)) << c.name;
        }
    }
    EXPECT_DOUBLE_EQ(0.0, r.GetDouble("Missing"));
    EXPECT_TRUE(r.GetBool("Missing", 1));
    // "abc" is present and reads as 0, so the result is false and the default does not apply.
    EXPECT_FALSE(r.GetBool("Letters", 1));
    char out[260];
    r.GetString("Missing", "dflt", out);
    EXPECT_STREQ("dflt", out);
}

TEST(RecordAccessors, LongValuesAreCutOnlyByTheShortReader) {
    LRecord r;
    std::string text(300, 'a');
    r.SetString("Notes", text.c_str());
    char out[260];
    r.GetString("Notes", "", out);
    // The 260-byte buffer holds 259 characters and the terminator.
    EXPECT_EQ(259u, strlen(out));
    LStringLongTemplate<char> whole;
    r.GetLongString("Notes", "", whole);
    EXPECT_EQ(300u, whole.GetLength());
    // Numbers are read from the first 259 bytes too, by name and by a walk's key.
    r.SetString("Padded", (std::string(259, '0') + "5").c_str());
    static const LRecordValueKey padded("Padded");
    // The 5 is character 260, just past the part that is read, so the result is 0. The default -1
    // would mean that the value was not found.
    EXPECT_EQ(0, r.GetInt("Padded", -1));
    EXPECT_EQ(0, r.GetInt64("Padded", -1));
    EXPECT_EQ(0, r.GetInt64(padded, -1));
}

TEST(RecordAccessors, RemovalAndRestoreKeepThePlace) {
    LRecord r;
    r.SetString("A", "1");
    r.SetString("B", "2");
    r.SetString("C", "3");
    r.RemoveValue("B");
    EXPECT_FALSE(r.HasValue("B"));
    char out[260];
    r.GetString("B", "gone", out);
    EXPECT_STREQ("gone", out);
    EXPECT_EQ(7, r.GetInt("B", 7));
    // Setting a removed name again must revive its old place in the list. Appending it would give
    // "ACB".
    r.SetString("B", "again");
    std::string order;
    for (LRecordValue* v = r.GetValues(); v; v = v->next) order += v->name;
    EXPECT_EQ("ABC", order);
    EXPECT_TRUE(r.HasValue("B"));
}

TEST(RecordAccessors, CopyLeavesOutRemovedValues) {
    LRecord a, b;
    a.SetString("Keep", "1");
    a.SetString("Drop", "2");
    a.RemoveValue("Drop");
    b.SetString("Old", "x");
    // The copy replaces what b held, so "Old" goes too. "Drop" is not carried over even as a
    // removed entry, which is why FindValue gives null as well.
    b.CopyValuesFrom(a);
    EXPECT_TRUE(b.HasValue("Keep"));
    EXPECT_FALSE(b.HasValue("Drop"));
    EXPECT_FALSE(b.HasValue("Old"));
    EXPECT_EQ(nullptr, b.FindValue("Drop"));
    EXPECT_TRUE(b.IsDirty());
}

TEST(RecordAccessors, BinaryValuesReadAsEmptyText) {
    LRecord r;
    r.SetString("Before", "x");
    LRecordValue* v = new LRecordValue;
    LRecordBinary bytes;
    bytes.data = new uint8_t[3]{1, 2, 3};
    bytes.size = 3;
    v->InitBinary("Bin", bytes);
    // InitBinary takes over the array and clears the caller's pointer, so the test must not delete
    // it.
    EXPECT_EQ(nullptr, bytes.data);
    // The node is linked in by hand at the end of the list, behind "Before".
    r.FindValue("Before")->next = v;
    char out[260];
    r.GetString("Bin", "dflt", out);
    // The value exists, so the text reader gives "" and not its default, while GetInt treats it
    // like empty text and returns the default 9.
    EXPECT_STREQ("", out);
    EXPECT_EQ(9, r.GetInt("Bin", 9));
    EXPECT_TRUE(r.HasValue("Bin"));
    r.SetString("Bin", "text");  // a binary value is never overwritten by text
    EXPECT_TRUE(v->isBinary);
}

}  // namespace
