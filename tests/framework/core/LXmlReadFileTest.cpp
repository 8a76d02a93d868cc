/*
 * Reads XML files from a temporary folder and checks the return code, the message and the tree.
 * Code 0 means the file was read, 1 that the monitor stopped it and 2 that the file could not be
 * opened. Trees are compared by writing them back out as text.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LXmlNode.h"
#include "framework/core/LXmlReader.h"
#include "framework/core/LXmlWriter.h"
#include "support/TempDir.h"

namespace {

std::string Write(const LXmlNode& node) {
    LStringLongTemplate<char> out;
    LXmlWriteNode(node, out, 0);
    return out.GetText();
}

TEST(LXmlReadFile, Utf16ReadsLikeUtf8AndFailuresSayWhy) {
    testsupport::TempDir dir;
    std::string utf8 = "<a v=\"\xE6\x97\xA5\">\xE6\x9C\xAC</a>";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    const char16_t units[] = u"<a v=\"\u65E5\">\u672C</a>";
    // Each unit is split by hand, low byte first for le and high byte first for be, so the result
    // does not depend on the machine's byte order.
    for (const char16_t* u = units; *u; u++) {
        le += char(*u & 0xFF);
        le += char(*u >> 8);
        be += char(*u >> 8);
        be += char(*u & 0xFF);
    }
    LPlainTaskMonitor monitor;
    std::string expected;
    for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, le, be}) {
        ASSERT_TRUE(testsupport::WriteFile(dir.Sub("f.xml"), bytes));
        LXmlNode root;
        // Success has to empty the message, so it starts with other text.
        char message[260] = "stale";
        EXPECT_EQ(LXmlReadFile(root, monitor, dir.Sub("f.xml").c_str(), message), 0);
        EXPECT_STREQ(message, "");
        std::string written = Write(root);
        // The plain UTF-8 file comes first and sets the text the other three must match.
        if (expected.empty()) expected = written;
        EXPECT_EQ(written, expected);
    }
    EXPECT_EQ(expected, "<a v=\"\xE6\x97\xA5\">\xE6\x9C\xAC</a>\n");

    LXmlNode root;
    char message[260];
    std::string missing = dir.Sub("missing.xml");
    EXPECT_EQ(LXmlReadFile(root, monitor, missing.c_str(), message), 2);
    EXPECT_EQ(std::string(message), "ファイル" + missing + "がありません");
    EXPECT_EQ(LXmlReadFile(root, monitor, dir.Path().c_str(), message), 2);
    EXPECT_EQ(std::string(message), "xmlファイル" + dir.Path() + "を開くことができません");
}

class StoppedMonitor : public LPlainTaskMonitor {
public:
    // The first allowed checks pass and the next one stops: with 0 that is the first check, with 5
    // the sixth.
    bool IsStopRequested() override { return ++calls > allowed; }
    int calls = 0;
    int allowed = 0;
};

TEST(LXmlReadFile, StopThroughTheMonitor) {
    testsupport::TempDir dir;
    std::string big = "<r>";
    // The file comes to about 24,900 bytes, some 48 checks, so a stop at the sixth falls well
    // before the end.
    for (int i = 0; i < 2000; i++) big += "<i v=\"" + std::to_string(i) + "\"/>";
    big += "</r>";
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("big.xml"), big));
    LXmlNode root;
    char message[260];
    StoppedMonitor before;
    EXPECT_EQ(LXmlReadFile(root, before, dir.Sub("big.xml").c_str(), message), 1);
    EXPECT_EQ(root.children, nullptr);

    StoppedMonitor during;
    during.allowed = 5;  // stops a few checks (of 512 bytes each) into the parse
    EXPECT_EQ(LXmlReadFile(root, during, dir.Sub("big.xml").c_str(), message), 1);
    // The part read before the stop stays in the tree, even though r was never closed.
    LXmlNode* r = root.FindChild("r");
    ASSERT_NE(r, nullptr);
    int count = 0;
    for (LXmlNode* i = r->children; i; i = i->next) count++;
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 2000);
}

}  // namespace
