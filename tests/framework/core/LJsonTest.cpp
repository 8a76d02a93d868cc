/*
 * Covers two JSON parsers. LJsonParse and LJsonParseAlt build a tree of typed nodes, report errors
 * as messages to a monitor and return 0 for success, 1 for a requested stop and 2 for failure. The
 * LMiniJson functions move a cursor through the text, keep scalar values as text and find values
 * by a path such as "list[1]/v". The Parse and Member helpers keep the tree tests short, and
 * RecordingMonitor gathers the messages and can ask for a stop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/LJson.h"
#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LMiniJson.h"
#include "framework/core/LPlainTaskMonitor.h"

namespace {
class RecordingMonitor : public LPlainTaskMonitor {
public:
    // Counts the polls as it answers. With stopAfter at 10 the first ten let the parse go on, and
    // the eleventh and later ones ask it to stop.
    bool IsStopRequested() override { return ++checks > stopAfter; }
    void ShowMessage(const char* text) override { messages.push_back(text); }
    std::vector<std::string> messages;
    int checks = 0;
    int stopAfter = 1 << 30;
};

// root refers to the top of the same object, so a copy's root would still point into the original.
// That is why Parse fills a caller's object instead of returning one.
struct Parsed {
    int result;
    LJsonMember top;
    LJsonNode& root = top.node;
    std::vector<std::string> messages;
};

void Parse(Parsed& out, const char* text) {
    // The monitor and the parse state end with this function while the tree lives on in out, so
    // the tree must not depend on either.
    RecordingMonitor monitor;
    LJsonParseState state;
    out.result = LJsonParse(state, monitor, out.top, text);
    out.messages = monitor.messages;
}

const LJsonNode& Member(const LJsonNode& node, const char* name) {
    // A shared empty node stands in for a missing member, so nested calls such as
    // Member(Member(root, "b"), "c") fail on a value check instead of dereferencing null.
    static LJsonNode missing;
    LJsonMember* m = node.FindMember(name);
    return m ? m->node : missing;
}
}  // namespace

TEST(LJson, TypedTree) {
    Parsed p;
    Parse(p, "{\"a\": [1, 2.5, \"s\\n\", true, null],\r\n \"b\": {\"c\": -3}}");
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.messages.empty());
    ASSERT_EQ(p.root.type, kJsonObject);
    ASSERT_NE(p.root.members, nullptr);
    EXPECT_STREQ(p.root.members->name.GetText(), "a");
    ASSERT_NE(p.root.members->next, nullptr);
    EXPECT_STREQ(p.root.members->next->name.GetText(), "b");

    const LJsonNode& a = Member(p.root, "a");
    ASSERT_EQ(a.type, kJsonArray);
    ASSERT_EQ(a.GetElementCount(), 5u);
    EXPECT_EQ(a.GetElement(0)->type, kJsonNumber);
    // Numbers carry a kind: 1 is an integer, while 2.5, with its fraction, is floating.
    EXPECT_EQ(a.GetElement(0)->numberKind, kJsonInteger);
    EXPECT_EQ(a.GetElement(0)->GetInt64(), 1);
    EXPECT_EQ(a.GetElement(1)->numberKind, kJsonFloating);
    EXPECT_DOUBLE_EQ(a.GetElement(1)->GetDouble(), 2.5);
    EXPECT_EQ(a.GetElement(2)->type, kJsonString);
    EXPECT_STREQ(a.GetElement(2)->GetText(), "s\n");
    EXPECT_EQ(a.GetElement(3)->type, kJsonBoolean);
    EXPECT_TRUE(a.GetElement(3)->GetBool());
    EXPECT_EQ(a.GetElement(4)->type, kJsonNull);
    // An index equal to the count is already out of range and gives null.
    EXPECT_EQ(a.GetElement(5), nullptr);

    const LJsonNode& c = Member(Member(p.root, "b"), "c");
    EXPECT_EQ(c.numberKind, kJsonInteger);
    EXPECT_EQ(c.GetInt64(), -3);

    // LJsonParse fills a member root and clears its name.
    LJsonMember member;
    member.name.Set("old");
    RecordingMonitor monitor;
    LJsonParseState state;
    EXPECT_EQ(LJsonParse(state, monitor, member, "[false]"), 0);
    EXPECT_STREQ(member.name.GetText(), "");
    EXPECT_EQ(member.node.type, kJsonArray);
    EXPECT_FALSE(member.node.GetElement(0)->GetBool());
}

// Integers too large for 64 bits are clamped, and a negative one stops at -INT64_MAX although
// INT64_MIN itself is read exactly. The pair D83D DE00 combines to U+1F600, while a high half
// alone becomes U+FFFD and the "x" after it is kept. An unknown escape such as \q vanishes
// entirely. Literals match by their beginning, so "trueish" is true.
TEST(LJson, Scalars) {
    struct Case {
        const char* text;
        int type;
        int64_t integer;
        double floating;
        const char* string;
    } cases[] = {
        {"99999999999999999999", kJsonNumber, INT64_MAX, 0, nullptr},
        {"-99999999999999999999", kJsonNumber, -INT64_MAX, 0, nullptr},
        {"-9223372036854775808", kJsonNumber, INT64_MIN, 0, nullptr},
        {"9223372036854775807", kJsonNumber, INT64_MAX, 0, nullptr},
        {"1e3", kJsonNumber, 0, 1000.0, nullptr},
        {"-0.25", kJsonNumber, 0, -0.25, nullptr},
        {"\"\\u3042\"", kJsonString, 0, 0, "\xE3\x81\x82"},
        {"\"\\uD83D\\uDE00\"", kJsonString, 0, 0, "\xF0\x9F\x98\x80"},
        {"\"\\ud83d\\ude00x\"", kJsonString, 0, 0, "\xF0\x9F\x98\x80x"},
        {"\"\\uD83Dx\"", kJsonString, 0, 0, "\xEF\xBF\xBDx"},
        {"\"\\\"\\/\\\\\\b\\f\\r\\t\\q.\"", kJsonString, 0, 0, "\"/\\\b\f\r\t."},
        {"\"\xE6\x97\xA5\"", kJsonString, 0, 0, "\xE6\x97\xA5"},
        {"trueish", kJsonBoolean, 1, 0, nullptr},
        {"nullx", kJsonNull, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        Parsed p;
        Parse(p, c.text);
        ASSERT_EQ(p.result, 0) << c.text;
        EXPECT_EQ(p.root.type, c.type) << c.text;
        // A floating value of 0 in the table marks an integer row, so each number is checked
        // through one getter.
        if (c.type == kJsonNumber && c.floating == 0) EXPECT_EQ(p.root.GetInt64(), c.integer) << c.text;
        if (c.type == kJsonNumber && c.floating != 0) EXPECT_DOUBLE_EQ(p.root.GetDouble(), c.floating) << c.text;
        if (c.type == kJsonBoolean) EXPECT_EQ(p.root.GetBool(), c.integer != 0);
        if (c.string) EXPECT_STREQ(p.root.GetText(), c.string) << c.text;
    }
}

TEST(LJson, Errors) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Error near(1:0): 1ルート値でなければなりません。"},
        {"1 2", "Error near(1:3): 1ルート値でなければなりません。"},
        {"{\"a\":1}\n{\"b\":2}", "Error near(2:7): 1ルート値でなければなりません。"},
        {"[1,\r\n \"abc", "Error near(2:1): 文字列が二重引用符で区切られていません。"},
        {"[\"\\u30G2\"]", "Error near(1:3): 文字が範囲内にありません[0; F]"},
        {"[1,\n\n  abc]", "Error near(3:2): 値を解析できませんでした。"},
        {"{\"a\":-}", "Error near(1:5): 値を解析できませんでした。"},
    };
    for (const Case& c : cases) {
        Parsed p;
        Parse(p, c.text);
        EXPECT_EQ(p.result, 2) << c.text;
        // Exactly one message is expected, so a failure deep in the text must not be reported
        // again by the levels around it.
        ASSERT_EQ(p.messages.size(), 1u) << c.text;
        EXPECT_EQ(p.messages[0], c.message) << c.text;
    }
    // A top-level member is not a value: failure without a message.
    Parsed p;
    Parse(p, "\"a\": 1");
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(p.messages.empty());
}

TEST(LJson, RepeatedMemberKeepsLastValue) {
    Parsed p;
    Parse(p, "{\"k\": [1, 2], \"x\": 0, \"k\": \"last\"}");
    ASSERT_EQ(p.result, 0);
    int count = 0;
    // Comparing with a std::string compares the characters, where two plain pointers would differ
    // even for equal names.
    for (LJsonMember* m = p.root.members; m; m = m->next) count += m->name.GetText() == std::string("k");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Member(p.root, "k").type, kJsonString);
    EXPECT_STREQ(Member(p.root, "k").GetText(), "last");
    // The array from the first "k" must be gone, not merely hidden behind the new type.
    EXPECT_EQ(Member(p.root, "k").GetElementCount(), 0u);
}

// Nesting is bounded, so 100000 open brackets end in an ordinary error at column 256 instead of
// going ever deeper.
TEST(LJson, DeepNestingFailsWithMessage) {
    std::string deep(100000, '[');
    Parsed p;
    Parse(p, deep.c_str());
    EXPECT_EQ(p.result, 2);
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_NE(p.messages[0].find("Error near(1:256): "), std::string::npos);

    // The limit itself is still allowed: exactly kJsonMaxDepth nested arrays parse.
    std::string ok = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
    Parsed q;
    Parse(q, ok.c_str());
    EXPECT_EQ(q.result, 0);
}

TEST(LJson, StopAndTakeElement) {
    std::string list = "[";
    // The numbers 0 to 999 and the object after them make 1001 elements, long enough for the
    // parser to poll the monitor more than ten times.
    for (int i = 0; i < 1000; i++) list += std::to_string(i) + ",";
    list += "{\"last\": true}]";
    // A stop ends the parse without a message, whether the root is a member or a plain node.
    for (bool plainNode : {false, true}) {
        RecordingMonitor monitor;
        monitor.stopAfter = 10;
        LJsonParseState state;
        LJsonMember member;
        LJsonNode node;
        EXPECT_EQ(plainNode ? LJsonParseAlt(state, monitor, node, list.c_str())
                            : LJsonParse(state, monitor, member, list.c_str()),
                  1)
            << plainNode;
        EXPECT_TRUE(monitor.messages.empty());
    }
    {
        RecordingMonitor monitor;
        LJsonParseState state;
        LJsonNode root;
        EXPECT_EQ(LJsonParseAlt(state, monitor, root, "{\"a\": [1, 2]}"), 0);
        EXPECT_EQ(Member(root, "a").GetElementCount(), 2u);
        // The state and root of the successful parse are used again, and the single message must
        // come from this second, failing one.
        EXPECT_EQ(LJsonParseAlt(state, monitor, root, "{\"a\":-}"), 2);
        EXPECT_EQ(monitor.messages.size(), 1u);
    }
    Parsed p;
    Parse(p, list.c_str());
    ASSERT_EQ(p.result, 0);
    ASSERT_EQ(p.root.GetElementCount(), 1001u);
    // Taking an element unlinks it from the array and hands it to the caller, who must delete it.
    LJsonNode* taken = LJsonTakeElement(p.root, 1000);
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(Member(*taken, "last").GetBool());
    delete taken;
    taken = LJsonTakeElement(p.root, 0);
    EXPECT_EQ(taken->GetInt64(), 0);
    delete taken;
    EXPECT_EQ(p.root.GetElementCount(), 999u);
    EXPECT_EQ(p.root.GetElement(0)->GetInt64(), 1);
    // Two of the 1001 elements are gone, so the last valid index is 998 and 999 gives null.
    EXPECT_EQ(LJsonTakeElement(p.root, 999), nullptr);
}

TEST(LMiniJson, TokenReply) {
    const char* reply =
        "{\n \"access_token\": \"ab\\\"c\",\n \"expires_in\": 3599\n, \"scope\": [\"a\", \"b\"],"
        " \"nested\": {\"x\": \"1\"}, \"matrix\": [[1,2],[3]], \"empty\": , \"\": 5 }";
    const char* cursor = reply;
    LMiniJsonContext context;
    LMiniJsonObject object;
    LMiniJsonParseObject(context, cursor, object);
    ASSERT_NE(object.Find("access_token"), nullptr);
    // Escapes are not decoded here: the backslash before the quote stays in the value.
    EXPECT_STREQ(object.Find("access_token")->value.GetText(), "ab\\\"c");
    ASSERT_NE(object.Find("expires_in"), nullptr);
    EXPECT_STREQ(object.Find("expires_in")->value.GetText(), "3599");
    const LMiniJsonPair* scope = object.Find("scope");
    ASSERT_NE(scope, nullptr);
    ASSERT_NE(scope->array, nullptr);
    EXPECT_EQ(scope->array->pairs.Count(), 2u);
    // Plain array elements are stored as pairs with their text in the name, not in the value.
    EXPECT_STREQ(scope->array->pairs.GetHead()->name.GetText(), "a");
    ASSERT_NE(object.Find("nested"), nullptr);
    ASSERT_NE(object.Find("nested")->object, nullptr);
    EXPECT_STREQ(object.Find("nested")->object->Find("x")->value.GetText(), "1");
    // An array of arrays is not taken apart but kept as its source text.
    EXPECT_STREQ(object.Find("matrix")->value.GetText(), "[[1,2],[3]]");
    // A member without a value is still recorded, with an empty text, and the parse goes on to the
    // end of the reply.
    ASSERT_NE(object.Find("empty"), nullptr);
    EXPECT_STREQ(object.Find("empty")->value.GetText(), "");
    EXPECT_EQ(*cursor, 0);
}

TEST(LMiniJson, ArraysOfObjectsAndDeepInput) {
    const char* text = "[{\"id\": 1}, {\"id\": 2}] tail";
    const char* cursor = text;
    LMiniJsonContext context;
    LMiniJsonArray array;
    LMiniJsonParseArray(context, cursor, array);
    ASSERT_EQ(array.objects.Count(), 2u);
    EXPECT_STREQ(array.objects.GetHead()->next->Find("id")->value.GetText(), "2");
    // The cursor stops just behind the closing bracket, so the caller can go on with whatever
    // follows.
    EXPECT_STREQ(cursor, " tail");

    std::string deep;
    for (int i = 0; i < 100000; i++) deep += "{\"a\":";
    cursor = deep.c_str();
    LMiniJsonObject object;
    LMiniJsonParseObject(context, cursor, object);
    // The depth must return to zero even when the input is cut off far down, because the same
    // context may serve for further parses.
    EXPECT_EQ(context.depth, 0);
    EXPECT_NE(object.Find("a"), nullptr);
}

TEST(LMiniJson, ValueByPath) {
    const char* reply =
        "{\"token\": \"t1\", \"account\": {\"name\": \"山田\", \"inner\": {\"id\": \"42\"}},"
        " \"list\": [{\"v\": \"a\"}, {\"v\": \"b\"}]}";
    const char* cursor = reply;
    LMiniJsonContext context;
    LMiniJsonObject root;
    LMiniJsonParseObject(context, cursor, root);
    // A slash steps into a member and [n] picks an array element, counted from 0. "list[2]/v" runs
    // past the two elements, and "token/x" fails because a text has no members.
    struct Case {
        const char* path;
        bool found;
        const char* value;
    } cases[] = {
        {"token", true, "t1"},        {"account/name", true, "山田"}, {"account/inner/id", true, "42"},
        {"list[1]/v", true, "b"},     {"list[0]/v", true, "a"},       {"list[2]/v", false, ""},
        {"account/none", false, ""},  {"token/x", false, ""},         {"missing", false, ""},
    };
    for (const Case& c : cases) {
        LStringLongTemplate<char> text;
        // The leading ">" shows that a value is added behind existing text and that a miss adds
        // nothing.
        text.Append(">");
        EXPECT_EQ(c.found, LMiniJsonAppendValue(&root, &root, c.path, &text)) << c.path;
        EXPECT_EQ(std::string(">") + c.value, text.GetText()) << c.path;
        // Room for three bytes and the terminator. A cut value still counts as found: "山田" takes
        // six bytes, so its first character remains.
        char small[4];
        LBoundedTextBuffer bounded(small, sizeof small);
        EXPECT_EQ(c.found, LMiniJsonCopyValue(&root, &root, c.path, &bounded)) << c.path;
        bounded.Terminate();
        EXPECT_EQ(std::string(c.value).substr(0, 3), small) << c.path;
    }
}
