/*
 * Checks taking paths apart, joining them, making them relative, and finding file names that are
 * free or usable. Slash and backslash both count as separators. Results go into a short string
 * that holds at most 259 bytes, so several tests feed longer input and check where the cut falls.
 * The test for unique names works on real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/LPath.h"
#include "support/TempDir.h"

namespace {

using Short = LStringShortTemplate<char>;

// The extension starts at the last dot of the file name and its length counts the dot; -1 means
// there is none. A dot in a folder doesn't count, as "/a.b/c" shows, while ".bashrc" is title and
// extension at once. The root keeps its slash as folder of "/x". For the first component a
// separator at index 0 or 1 is passed over, so "a/b/c" gives "a/b".
TEST(LPathTest, PartsOfPaths) {
    struct Case {
        const char* path;
        const char* folder;
        const char* fileName;
        const char* title;
        const char* extension;
        long extensionLength;
        const char* firstComponent;
    } cases[] = {
        {"/x", "/", "x", "x", "", -1, "/x"},
        {"x", "", "x", "x", "", -1, "x"},
        {"/a.b/c", "/a.b", "c", "c", "", -1, "/a.b"},
        {"/a/b/report.pdf", "/a/b", "report.pdf", "report", ".pdf", 4, "/a"},
        {"dir\\sub\\x.tar.gz", "dir\\sub", "x.tar.gz", "x.tar", ".gz", 3, "dir"},
        {"/home/.bashrc", "/home", ".bashrc", ".bashrc", ".bashrc", 7, "/home"},
        {"ab/", "ab", "", "", "", -1, "ab"},
        {"a/b/c", "a/b", "c", "c", "", -1, "a/b"},
        {"", "", "", "", "", -1, ""},
    };
    for (const Case& c : cases) {
        // One string takes the results of all the calls, so each must replace the text left by the
        // one before, even when its own result is empty.
        Short out;
        LPathGetFolder(out, c.path);
        EXPECT_STREQ(out, c.folder) << c.path;
        LPathGetFileName(out, c.path);
        EXPECT_STREQ(out, c.fileName) << c.path;
        LPathGetTitle(out, c.path);
        EXPECT_STREQ(out, c.title) << c.path;
        EXPECT_EQ(LPathGetExtension(out, c.path), c.extensionLength) << c.path;
        EXPECT_STREQ(out, c.extension) << c.path;
        LPathGetFirstComponent(out, c.path);
        EXPECT_STREQ(out, c.firstComponent) << c.path;
    }
}

// A separator is added just where one is lacking: "/a" gets one, "/a/" and "C:\x\" don't, and an
// empty folder gets none, which keeps the name relative. The extension may be null or empty.
TEST(LPathTest, JoinAndCut) {
    struct Case {
        const char* folder;
        const char* name;
        const char* ext;
        const char* joined;
    } cases[] = {
        {"/a/", "b", ".txt", "/a/b.txt"},
        {"", "b", nullptr, "b"},
        {"/a", "b", "", "/a/b"},
        {"C:\\x\\", "y", ".z", "C:\\x\\y.z"},
    };
    for (const Case& c : cases) {
        Short out;
        LPathJoin(out, c.folder, c.name, c.ext);
        EXPECT_STREQ(out, c.joined) << c.folder << "|" << c.name;
    }
    std::string longFolder(300, 'f');
    Short out;
    LPathJoin(out, longFolder.c_str(), "name", ".ext");
    EXPECT_EQ(strlen(out), 259u);
    // The folder is cut to 258 characters, so the separator still fits as the 259th and nothing of
    // the name does.
    EXPECT_EQ(std::string(out.GetText()).substr(0, 259), longFolder.substr(0, 258) + "/");
}

// The folder must end at a component boundary, so "/a/bc" isn't inside "/a/b". A trailing
// separator on the folder is ignored, slash and backslash compare equal, and letter case counts.
TEST(LPathTest, MakeRelative) {
    struct Case {
        const char* folder;
        const char* path;
        bool inside;
        const char* rest;
    } cases[] = {
        {"/a/b", "/a/bc", false, ""},
        {"/a/b/", "/a/b", true, ""},
        {"/a/b", "/a/b/c/d", true, "c/d"},
        {"/a/b", "\\a\\b\\c", true, "c"},
        {"/A/b", "/a/b/c", false, ""},
        {"/a/b/c", "/a/b", false, ""},
    };
    for (const Case& c : cases) {
        Short out;
        // Old text in the output shows that a path outside the folder clears it as well.
        out.Set("stale");
        EXPECT_EQ(LPathMakeRelative(out, c.folder, c.path), c.inside) << c.folder << " " << c.path;
        EXPECT_STREQ(out, c.rest) << c.folder << " " << c.path;
    }
}

TEST(LPathTest, MakeUniqueSkipsTakenNames) {
    testsupport::TempDir dir;
    Short out;
    // A free name is used without a number. Numbering starts at _0 once the plain name is taken,
    // so with Report.pdf and Report_0.pdf present the next result is Report_1.pdf.
    EXPECT_STREQ(LPathMakeUnique(out, dir.Path().c_str(), "Report", ".pdf"), (dir.Path() + "/Report.pdf").c_str());
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("Report.pdf"), ""));
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("Report_0.pdf"), ""));
    LPathMakeUnique(out, dir.Path().c_str(), "Report", ".pdf");
    EXPECT_STREQ(out, (dir.Path() + "/Report_1.pdf").c_str());
    // A dangling link is taken too: writing there would go elsewhere.
    ASSERT_EQ(symlink("/nonexistent/target", dir.Sub("Report_1.pdf").c_str()), 0);
    LPathMakeUnique(out, dir.Path().c_str(), "Report", ".pdf");
    EXPECT_STREQ(out, (dir.Path() + "/Report_2.pdf").c_str());
}

// Separators, colons and control characters such as the tab are dropped, and so are leading dots:
// "..a:b/c" becomes "abc". Dots further in stay, so "a\..\b" gives "a..b". The result is false
// when nothing remains.
TEST(LPathTest, FileNameFromText) {
    struct Case {
        const char* text;
        bool ok;
        const char* name;
    } cases[] = {
        {"..a:b/c", true, "abc"},
        {"...", false, ""},
        {"請求書\t2024.pdf", true, "請求書2024.pdf"},
        {"a\\..\\b", true, "a..b"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        Short out;
        EXPECT_EQ(LFileNameFromText(c.text, out), c.ok) << c.text;
        EXPECT_STREQ(out, c.name) << c.text;
    }
    std::string longText(400, 'n');
    Short out;
    EXPECT_TRUE(LFileNameFromText(longText.c_str(), out));
    EXPECT_EQ(strlen(out), 259u);
}

// Here %H writes its text escaped for HTML, unlike the conversions of printf: "<b>" comes out as
// "&lt;b&gt;".
TEST(LPathTest, ShortFormatUsesTheFrameworkConversions) {
    Short out;
    LStringShortFormat(out, "%s/%d-%H", "dir", 7, "<b>");
    EXPECT_STREQ(out, "dir/7-&lt;b&gt;");
    std::string longText(400, 'x');
    LStringShortFormat(out, "%s", longText.c_str());
    EXPECT_EQ(strlen(out), 259u);
}

}  // namespace
