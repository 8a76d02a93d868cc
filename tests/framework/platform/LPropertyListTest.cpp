/*
 * Parses XML property lists from a file and from memory, and checks the typed values, the lookups
 * and the refusal of broken input. The dictionary test writes the sample text to a temporary
 * directory, loads it, reads values by key and then tries loads that must fail. The parser test
 * passes text with an explicit length and receives a tree that the caller deletes.
 */
#include "framework/platform/LPropertyList.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

namespace {

const char* kVersionPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n"
    "  <!-- a comment -->\n"
    "  <key>ProductName</key>\n  <string>Mac &amp; &#x65E5;&#26412;</string>\n"
    "  <key>ProductVersion</key>\n  <string>10.15.7</string>\n"
    "  <key>Build</key>\n  <integer>-42</integer>\n"
    "  <key>Ratio</key>\n  <real>1.5</real>\n"
    "  <key>Enabled</key>\n  <true/>\n"
    "  <key>Empty</key>\n  <string/>\n"
    "  <key>List</key>\n  <array><string>a</string><dict><key>k</key><false/></dict></array>\n"
    "</dict>\n</plist>\n";

}  // namespace

TEST(PropertyList, DictionaryLookups) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("SystemVersion.plist"), kVersionPlist));
    LPlistDictionary dict;
    EXPECT_FALSE(dict.HasKey("ProductVersion"));  // never loaded: finds nothing
    ASSERT_TRUE(dict.Load(dir.Sub("SystemVersion.plist").c_str()));
    char text[260];
    EXPECT_TRUE(LPlistValueToText(text, dict.GetValue("ProductVersion")));
    EXPECT_STREQ(text, "10.15.7");
    EXPECT_TRUE(LPlistValueToText(text, dict.GetValue("ProductName")));
    EXPECT_STREQ(text, "Mac & 日本");
    const LPlistValue* value = nullptr;
    ASSERT_TRUE(dict.GetValue("Build", value));
    EXPECT_EQ(value->integer, -42);
    // An integer is not turned into text: the call fails and clears the buffer, so the previous
    // name does not linger in it.
    EXPECT_FALSE(LPlistValueToText(text, value));
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(dict.GetValue("Enabled")->boolean);
    EXPECT_DOUBLE_EQ(dict.GetValue("Ratio")->real, 1.5);
    // An empty string element is still a string, so this succeeds where the integer failed.
    EXPECT_TRUE(LPlistValueToText(text, dict.GetValue("Empty")));
    EXPECT_EQ(dict.GetValue("List")->count, 2);
    EXPECT_FALSE(dict.HasKey("Missing"));

    // A failed load keeps what was loaded.
    EXPECT_FALSE(dict.Load(dir.Sub("missing.plist").c_str()));
    // The file is readable but its key has no value, so this load fails in parsing, while the one
    // before fails for want of a file.
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("bad.plist"), "<plist><dict><key>x</key></dict></plist>"));
    EXPECT_FALSE(dict.Load(dir.Sub("bad.plist").c_str()));
    EXPECT_TRUE(dict.HasKey("ProductVersion"));
}

TEST(PropertyList, MalformedAndDeepInputFails) {
    const char* bad[] = {
        "", "<plist>", "<plist><dict></plist>", "<plist><string>x</plist>", "<plist><integer>abc</integer></plist>",
        "<plist><string>&bogus;</string></plist>", "<plist><string>&#0;</string></plist>", "bplist00",
        "<plist><dict><string>no key</string></dict></plist>",
    };
    for (const char* text : bad) {
        // Reset for each text, so the null check shows that a failed parse hands back no partial
        // tree.
        LPlistValue* value = nullptr;
        EXPECT_FALSE(LPropertyListParse(value, text, static_cast<int64_t>(strlen(text)))) << text;
        EXPECT_EQ(value, nullptr);
    }
    std::string deep = "<plist>";
    // Nesting is limited somewhere between the two depths tried: 300 arrays are refused and 200
    // are accepted, although both texts are well formed.
    for (int i = 0; i < 300; i++) deep += "<array>";
    for (int i = 0; i < 300; i++) deep += "</array>";
    deep += "</plist>";
    LPlistValue* value = nullptr;
    EXPECT_FALSE(LPropertyListParse(value, deep.data(), static_cast<int64_t>(deep.size())));
    std::string fine = "<plist>";
    for (int i = 0; i < 200; i++) fine += "<array>";
    for (int i = 0; i < 200; i++) fine += "</array>";
    fine += "</plist>";
    EXPECT_TRUE(LPropertyListParse(value, fine.data(), static_cast<int64_t>(fine.size())));
    delete value;
    // Every prefix of a good list fails without a crash.
    std::string good = kVersionPlist;
    // Stops two characters short of the full length. The text ends in a newline, so leaving off
    // that alone would still be a complete list; the longest prefix tried lacks the final bracket
    // too.
    for (size_t n = 0; n + 1 < good.size(); n++) {
        LPlistValue* v = nullptr;
        ASSERT_FALSE(LPropertyListParse(v, good.data(), static_cast<int64_t>(n))) << n;
    }
}
