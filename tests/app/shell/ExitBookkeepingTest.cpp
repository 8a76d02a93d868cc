// What a quit records and removes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/shell/ExitBookkeeping.h"
#include "app/shell/ScreenFrame.h"
#include "app/shell/WebLinks.h"
#include "app/install/OpenURL.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"

namespace {

// Checks what a quit writes and removes in a user's settings and folders, which addresses the web
// commands build, and how screen rectangles are joined. Tests that store settings or files make a
// ScopedUserHome first, call the code under test and then read back what it left. Prompts and
// opened addresses are caught by two functions handed over as hooks, which leave their result in
// globals the tests share. So a test resets the global before the first call it judges and takes
// its hook out again at the end.
int g_prompts = 0;
void CountPrompts() { g_prompts++; }

std::string g_opened;
// Keeps the last address instead of opening it. Returning true tells the caller that the opening
// worked.
bool RecordOpen(const char* url) {
    g_opened = url;
    return true;
}

std::string Setting(const char* key) {
    char out[260];
    LUserSettingsGetString("Settings", key, "", out);
    return out;
}

}  // namespace

// The argument is the wanted state of the service, not of the marker: true removes the marker,
// false writes it. The steps build on each other, so their order matters.
TEST(ExitBookkeeping, ServiceMarkerIsTheUsersOwnAndWhole) {
    testsupport::ScopedUserHome home;
    // The shared folder's path is cached, so it is dropped once the home has changed and again at
    // the end; otherwise a path from another test's home could be used.
    LSharedFolderPathCachedReset();
    char path[260];
    ServiceDisabledMarkerPath(path);
    // sizeof counts the closing null, hence the minus one. The text must stay an array, as the
    // size of a pointer would be measured instead, and a change of its length stops the build
    // here.
    static_assert(sizeof kServiceDisabledMarkerText - 1 == 76);
    EXPECT_TRUE(SetServiceDisabledMarker(true)) << "absent counts as removed";
    EXPECT_TRUE(SetServiceDisabledMarker(false));
    EXPECT_EQ(testsupport::ReadFile(path), kServiceDisabledMarkerText);
    struct stat st{};
    ASSERT_EQ(stat(path, &st), 0);
    // The mask drops the file type bits. 0600 lets the owner read and write and gives group and
    // others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Different content on purpose: writing the same text again would not show whether the second
    // call touched the file.
    ASSERT_TRUE(testsupport::WriteFile(path, "kept"));
    EXPECT_TRUE(SetServiceDisabledMarker(false));
    EXPECT_EQ(testsupport::ReadFile(path), "kept") << "an existing marker is left as it is";
    EXPECT_TRUE(SetServiceDisabledMarker(true));
    EXPECT_FALSE(ServiceDisabledMarkerExists());
    LSharedFolderPathCachedReset();
}

// The calls share one settings store, so the minutes add up: 89 s is 1.48 minutes and counts 1,
// 150 s is 2.5 and counts 3, which makes 4.
TEST(ExitBookkeeping, RunTimeAddsUpAndPromptsRespectTheSessionEnd) {
    testsupport::ScopedUserHome home;
    ExitBookkeepingSetUsagePrompts(CountPrompts);
    g_prompts = 0;
    RecordExitUsage(1000, 1000 + 89, false);  // 89 s: one minute (rounded), first run
    EXPECT_EQ(Setting("FirstRunDurationSeconds"), "89");
    EXPECT_EQ(Setting("MinutesRunSinceLastInstall"), "1");
    RecordExitUsage(5000, 5000 + 150, true);  // 150 s: three minutes; a log-out skips prompts
    // The length of the first run is written once; the second run's 150 does not replace it.
    EXPECT_EQ(Setting("FirstRunDurationSeconds"), "89");
    EXPECT_EQ(Setting("MinutesRunSinceLastInstall"), "4");
    RecordExitUsage(0, 99999, false);  // no start time: nothing counted
    EXPECT_EQ(Setting("MinutesRunSinceLastInstall"), "4");
    // The first and third calls prompt, the log-out does not. A missing start time therefore stops
    // the counting but not the prompts.
    EXPECT_EQ(g_prompts, 2);
    ExitBookkeepingSetUsagePrompts(nullptr);
}

TEST(ExitBookkeeping, CrashMarkersAreRemoved) {
    testsupport::ScopedUserHome home;
    LStringShortTemplate<char> folder;
    LFileGetAppSupportFolder(folder);
    std::string base = folder.GetText();
    for (const char* name : {"/Orvanta_IP_846473.dmp", "/Orvanta_HM_846473.dmp"})
        ASSERT_TRUE(testsupport::WriteFile(base + name, "m"));
    RemoveCrashMarkers();
    // access with F_OK asks only whether the file exists, so a result other than 0 means it is
    // gone.
    for (const char* name : {"/Orvanta_IP_846473.dmp", "/Orvanta_HM_846473.dmp"})
        EXPECT_NE(access((base + name).c_str(), F_OK), 0) << name;
}

// Bytes are escaped, not characters: ü is the two UTF-8 bytes C3 BC and becomes %C3%BC. The limit
// counts output characters, so it can cut an escape apart: after 258 x, only the "%" of é still
// fits in 259.
TEST(WebLinks, UrlEncodeShortEscapesAndStopsAt259) {
    const std::pair<std::string, std::string> cases[] = {
        {"a b/ü", "a%20b%2F%C3%BC"},
        {"AZaz09!-._~", "AZaz09!-._~"},
        {"+&=?", "%2B%26%3D%3F"},
        {"", ""},
        {std::string(258, 'x') + "é", std::string(258, 'x') + "%"},
        {std::string(300, 'y'), std::string(259, 'y')},
    };
    for (const auto& [text, encoded] : cases) {
        char out[260];
        UrlEncodeShort(text.c_str(), out);
        EXPECT_EQ(out, encoded) << text.size();
    }
}

TEST(WebLinks, FormsAndSharesReachTheOpenerInTheirFormats) {
    testsupport::ScopedUserHome home;
    OpenURLSetHandler(RecordOpen);
    const std::pair<int, std::string> commands[] = {
        {9005, "http://www.solquen.com/orvanta/jp/index.html"},
        {9006, "http://www.solquen.com/orvanta/jp/support.html"},
        {9007, "https://www.solquen.jp/suggestions/jp/index.html?software=Orvanta&version=12.17MAC&lang=ja"},
        {9015, "https://www.solquen.jp/general/jp/privacy.html"},
    };
    for (const auto& [command, url] : commands) {
        // Cleared for each command, so that one which opens nothing cannot pass with the address
        // of the one before.
        g_opened.clear();
        EXPECT_TRUE(HandleWebCommand(command));
        EXPECT_EQ(g_opened, url) << command;
    }
    EXPECT_TRUE(HandleWebCommand(9008));
    // rfind with position 0 tests for a prefix. The iid value that follows is left out of the
    // comparison.
    EXPECT_EQ(g_opened.rfind("https://www.solquen.jp/software/jp/bug.html?software=Orvanta&version=12.17MAC&lang=jp&iid=", 0),
              0u)
        << g_opened;
    EXPECT_NE(g_opened.find("&data=memphys%3D"), std::string::npos) << "the escaped system information";
    EXPECT_NE(g_opened.find("&rdf=&appbits=64"), std::string::npos) << g_opened;
    // A crash noted by the crash reporter rides along in rdf.
    LSettingsSetString(kSettingsCurrentUser, "RDF", "Time", "100");
    LSettingsSetString(kSettingsCurrentUser, "RDF", "ID", "a b");
    LSettingsSetString(kSettingsCurrentUser, "RDF", "Thread", "7");
    EXPECT_TRUE(HandleWebCommand(9008));
    // The crash fields are escaped twice. The id "a b" first becomes a%20b, then the joined
    // id=a%20b&th=7&cs= is escaped as one value, which turns the % into %25 and gives a%2520b. No
    // cs was stored, so it stays empty.
    EXPECT_NE(g_opened.find("&rdf=id%3Da%2520b%26th%3D7%26cs%3D&appbits=64"), std::string::npos) << g_opened;
    EXPECT_FALSE(HandleWebCommand(9999));

    OpenSuggestionPage("良い a");
    EXPECT_EQ(g_opened, "https://www.solquen.jp/suggestions/jp/index.html?software=Orvanta&version=12.17MAC&lang=ja"
                        "&suggestion=%E8%89%AF%E3%81%84%20a");
    OpenSuggestionPage(std::string(400, 'z').c_str());
    // The limit of 259 covers the whole address with its fixed front part, not the suggestion
    // alone.
    EXPECT_EQ(g_opened.size(), 259u);
    OpenURLSetHandler(nullptr);

    char url[kTwitterUrlSize];
    ASSERT_TRUE(MakeShareUrl(9310, url));
    EXPECT_NE(std::string(url).find("&href=http%3A%2F%2Fwww.solquen.com%2Forvanta%2Fjp%2Findex.html&redirect_uri="),
              std::string::npos)
        << url;
    ASSERT_TRUE(MakeShareUrl(9311, url));
    // The escapes are UTF-8 again: E8 AB 8B is 請, and EF BC 9A in the next check is the full-width
    // colon before the address.
    EXPECT_NE(std::string(url).find("?status=Orvanta%20%E8%AB%8B"), std::string::npos) << url;
    EXPECT_NE(std::string(url).find("%EF%BC%9Awww.solquen.com%2Forvanta"), std::string::npos) << url;
    ASSERT_TRUE(MakeShareUrl(9316, url));
    EXPECT_NE(std::string(url).find("/shareArticle?url=www.solquen.com%2Forvanta%2Fjp%2Findex.html&title=Solquen&mini=true"),
              std::string::npos)
        << url;
    EXPECT_FALSE(MakeShareUrl(9399, url));
}

TEST(ScreenFrame, UnitesScreensButNotMirrors) {
    const LScreenInfo screens[] = {{{0, 0, 1920, 1080}}, {{0, 0, 1920, 1080}}, {{-1280, 100, 0, 1124}}};
    struct Case {
        size_t count;
        int index;
        LRectangle want;
    };
    // Index 0 asks for the union, 1 and up for a single screen. With three screens the union takes
    // the smallest left and top, -1280 and 0, and the largest right and bottom, 1920 and 1124. An
    // index out of range gives an empty rectangle.
    const Case cases[] = {
        {1, 0, {0, 0, 1920, 1080}},        // one screen: itself
        {2, 0, {0, 0, 1920, 1080}},        // the second mirrors the main screen
        {3, 0, {-1280, 0, 1920, 1124}},    // left of the main screen keeps its negative edge
        {3, 3, {-1280, 100, 0, 1124}},     // screen k
        {3, 4, {}},                        // past the last
        {3, -1, {}},                       // negative
        {0, 0, {}},                        // no screen
    };
    for (const Case& c : cases) {
        LRectangle r = GetScreenFrameFrom(screens, c.count, c.index);
        EXPECT_TRUE(r.left == c.want.left && r.top == c.want.top && r.right == c.want.right && r.bottom == c.want.bottom)
            << c.count << "/" << c.index << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    LRectangle r;
    EXPECT_FALSE(GetScreenFrame(1, r)) << "no lister: no screens";
}

TEST(WebLinks, ThanksPageOpensOnceAndHelpLinksByCommand) {
    testsupport::ScopedUserHome home;
    OpenURLSetHandler(RecordOpen);
    // The same key that RecordExitUsage fills at the first quit; it reaches the address as secsfr.
    LSettingsSetString(kSettingsCurrentUser, "Settings", "FirstRunDurationSeconds", "89");
    g_opened.clear();
    EXPECT_TRUE(OpenThanksPage());
    EXPECT_EQ(g_opened.rfind("https://www.solquen.com/software/jp/thanks.html?software=Orvanta", 0), 0u) << g_opened;
    EXPECT_NE(g_opened.find("&secsfr=89&active10s=0"), std::string::npos) << g_opened;
    EXPECT_EQ(Setting("Thanks"), "1");
    g_opened.clear();
    // The Thanks setting stored by the first call holds the second one back, and nothing is
    // opened.
    EXPECT_FALSE(OpenThanksPage());
    EXPECT_EQ(g_opened, "");

    LHelpLinks links{kApplicationHelpLinks, 1};
    EXPECT_TRUE(links.HandleHelpLink(9021));
    EXPECT_EQ(g_opened, "https://www.solquen.com/orvanta/jp/tutorial.html");
    // The commands on either side of 9021 are not taken, and a default-made LHelpLinks takes none.
    EXPECT_FALSE(links.HandleHelpLink(9022));
    EXPECT_FALSE(links.HandleHelpLink(9020));
    EXPECT_FALSE(LHelpLinks{}.HandleHelpLink(9021));
    OpenURLSetHandler(nullptr);
}
