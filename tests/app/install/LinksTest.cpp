// Opening addresses and files, the maker's pages and help topics, and the usage
// parameters those links carry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/install/InstallId.h"
#include "app/install/LinkParameters.h"
#include "app/install/MakerLinks.h"
#include "app/install/OpenURL.h"
#include "app/install/UsageCountTable.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystem.h"
#include "OpenRecorder.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

using installtest::g_opened;
using installtest::RecordOpen;

// Shared by all tests and not reset by SetUp, so a test that moves the clock must set 1800000000
// back itself.
time_t g_now = 1800000000;
time_t FixedNow() { return g_now; }

void Set(const char* section, const char* key, const std::string& value) {
    LSettingsSetString(kSettingsCurrentUser, section, key, value.c_str());
}

// Each test runs with its own home and resources folder, a recorder in place of the desktop's
// opener and a fixed clock, so whole URLs can be compared. g_opened and the usage count table are
// global and outlive a test, which is why SetUp empties them.
class Links : public ::testing::Test {
protected:
    void SetUp() override {
        LBundleSetResourcesPathOverride(resources.Path().c_str());
        OpenURLSetHandler(RecordOpen);
        LinkParametersSetClock(FixedNow);
        UsageCountTableReset();
        g_opened.clear();
    }
    void TearDown() override {
        LBundleSetResourcesPathOverride(nullptr);
        OpenURLSetHandler(nullptr);
        LinkParametersSetClock(nullptr);
        UsageCountTableReset();
    }
    // Builds the usage part alone, without a page address before it. The buffer has to be
    // terminated before the return, since the conversion to std::string reads up to the closing
    // zero.
    std::string UsageQuery() {
        char url[kUrlBufferSize];
        LBoundedTextBuffer buffer(url, sizeof url);
        AppendUsageDaysQuery(buffer);
        buffer.Terminate();
        return url;
    }
    // Asked of the running system, because the osver parameter differs from machine to machine.
    std::string OsVersion() {
        int major, minor, patch;
        LSystemGetOSVersion(major, minor, patch);
        return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    }

    testsupport::ScopedUserHome home;
    testsupport::TempDir resources;
};

TEST_F(Links, TextsBecomeFileOrWebUrls) {
    const std::pair<const char*, const char*> cases[] = {
        {"file:///tmp/a b.pdf", "file:///tmp/a%20b.pdf"},
        {"/tmp/a.pdf", "file:///tmp/a.pdf"},
        {"example.com/a b", "http://example.com/a%20b"},
        {"https://example.com/a?x=1&y=2#top", "https://example.com/a?x=1&y=2#top"},
        {"example.com/\xC3\xBC", "http://example.com/%C3%BC"},
        {"", nullptr},
        {"file://relative", nullptr},
    };
    for (const auto& [text, url] : cases) {
        g_opened.clear();
        EXPECT_EQ(OpenURL(text), url != nullptr) << text;
        EXPECT_EQ(g_opened, url ? std::vector<std::string>{url} : std::vector<std::string>{}) << text;
    }
}

TEST_F(Links, TheDesktopOpenerGetsTheUrlAsOneArgument) {
    testsupport::TempDir bin;
    std::string log = bin.Sub("log");
    ASSERT_TRUE(WriteFile(bin.Sub("xdg-open"), "#!/bin/sh\necho \"$#|$1\" >> '" + log + "'\n"));
    chmod(bin.Sub("xdg-open").c_str(), 0700);
    std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin.Path() + ":" + savedPath).c_str(), 1);
    // Without a handler OpenURL starts the real opener program instead of the recorder.
    OpenURLSetHandler(nullptr);
    EXPECT_TRUE(OpenURL("example.com/a b;touch x"));
    // The opener runs as a process of its own: a minute at most on a loaded machine.
    for (int i = 0; i < 6000 && ReadFile(log).empty(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(ReadFile(log), "1|http://example.com/a%20b;touch%20x\n");
}

TEST_F(Links, PageKeysChooseTheSite) {
    // A leading + is dropped and selects the .com site, a bare key goes to the .jp site, and a key
    // beginning with jp/ goes to .com with its folder kept.
    const std::pair<const char*, const char*> cases[] = {
        {"+x", "https://www.solquen.com/x.html"},
        {"x", "https://www.solquen.jp/x.html"},
        {"jp/index", "https://www.solquen.com/jp/index.html"},
    };
    for (const auto& [key, url] : cases) {
        char out[260];
        MakeMakerPageUrl(out, key);
        EXPECT_STREQ(out, url);
    }
    OpenMakerPage("+x");
    EXPECT_EQ(g_opened, std::vector<std::string>{"https://www.solquen.com/x.html"});
}

TEST_F(Links, HelpOpensTheLocalPageElseTheOnlineOneWithItsParameters) {
    char id[260];
    GetInstallId(id);
    std::string base = "http://help.solquen.com/help/jp/orvanta/mac/invoicecustomize.html?software=Orvanta"
                       "&appname=Orvanta&version=12.17MAC&appbits=64&base=invoice&domain=solquen";
    // Nothing is stored yet, so the optional parameters are missing, instby falls back to dl, days
    // is 0 and both help and runs start at 1.
    OpenHelpTopic(nullptr, "invoicecustomize");
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], base + "&instby=dl&iid=" + id + "&help=1&osver=" + OsVersion() + "&days=0&runs=1");

    // Stored values cannot add parameters; the optional ones take their places.
    Set("Software", "Ref", "a&b");
    Set("Software", "SVar", "Jlnl#x");
    Set("Software", "InstalledBy", "rp");
    // The URL counts the present run as well: 4 stored gives runs=5.
    Set("Settings", "Runs", "4");
    // 36 hours is a day and a half and is reported as days=2.
    Set("Settings", "InstallDateFirst", std::to_string(g_now - 36 * 3600));
    Set("UsageStats", "webused", "3");
    OpenHelpTopic(nullptr, "invoicecustomize");
    ASSERT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(g_opened[1], base + "&ref=a%26b&instby=rp&iid=" + id + "&help=2&osver=" + OsVersion() +
                               "&svar=Jlnl%23x&usagestats=webused%283%29&days=2&runs=5");

    // Once the page exists under the resources folder it wins over the online one, and its file
    // URL carries no parameters.
    ASSERT_EQ(mkdir((resources.Path() + "/help").c_str(), 0700), 0);
    ASSERT_TRUE(WriteFile(resources.Path() + "/help/invoicecustomize.html", "<p>help</p>"));
    OpenHelpTopic(nullptr, "invoicecustomize");
    ASSERT_EQ(g_opened.size(), 3u);
    EXPECT_EQ(g_opened[2], "file://" + resources.Path() + "/help/invoicecustomize.html");

    // A topic with a slash or a dot, or an empty one, opens nothing, so a topic cannot lead out of
    // the help folder.
    for (const char* topic : {"../x", "a/b", "", "x.html"}) OpenHelpTopic(nullptr, topic);
    EXPECT_EQ(g_opened.size(), 3u);
    // Two online openings and one local one make 3; the four refused topics are not counted.
    EXPECT_EQ(LUserSettingsGetInt64("Software", "HelpOpens", 0), 3);
}

TEST_F(Links, UsagePiecesAndTheirEdges) {
    EXPECT_EQ(UsageQuery(), "");  // first entry id 0: no usage parameter
    // The id is written as four hex digits and the count as two. 0x12345 keeps its low 16 bits,
    // 2345, and 300 is held at 255, FF.
    UsageCountTable()[0] = {0x12345, 300};
    EXPECT_EQ(UsageQuery(), "&usage=2345FF");
    UsageCountTable()[0] = {5, 7};
    EXPECT_EQ(UsageQuery(), "&usage=000507");
    UsageCountTable()[0] = {};

    // These two keys are kept out of usagestats, so with nothing else stored the query stays
    // empty.
    Set("UsageStats", "LastFailed", "9");
    Set("UsageStats", "LastFailedReason", "4");
    EXPECT_EQ(UsageQuery(), "");
    Set("UsageStats", "webused", "3");
    Set("UsageStatsChoice", "a b", "2");
    Set("Settings", "DaysUsedProgram", "5");
    EXPECT_EQ(UsageQuery(), "&usagestats=webused%283%29&usechoice=a%20b%282%29&daysusedprogram=5");

    // Only the first octet is judged: 10, 172 and 192 give a letter, others such as loopback 127
    // give an empty text.
    const std::pair<int, const char*> classes[] = {{10, "A"}, {172, "B"}, {192, "C"}, {127, ""}, {224, ""}, {0, ""}};
    for (const auto& [first, text] : classes) EXPECT_STREQ(IpPrivateClassText(true, (uint8_t)first), text) << first;
    EXPECT_STREQ(IpPrivateClassText(false, 10), "");

    // Starts at 9 to show that a failed call sets the result to 0 and does not leave it untouched.
    uint32_t days = 9;
    EXPECT_FALSE(GetDaysSinceFirstInstall(days));
    EXPECT_EQ(days, 0u);
    Set("Settings", "InstallDateFirst", std::to_string(g_now - 36 * 3600));
    EXPECT_TRUE(GetDaysSinceFirstInstall(days));
    EXPECT_EQ(days, 2u);
    // Beyond 2038 the date still reads whole.
    Set("Settings", "InstallDateFirst", "4102444800");
    // Three days after the stored date; both values exceed 2147483647, the largest signed 32-bit
    // time.
    g_now = 4102444800 + 86400 * 3;
    EXPECT_TRUE(GetDaysSinceFirstInstall(days));
    EXPECT_EQ(days, 3u);
    g_now = 1800000000;

    // An overlong value is cut to fit: the URL ends at 8193 characters although the value alone
    // has 9000.
    Set("Software", "SVar", std::string(9000, 'x'));
    char url[kUrlBufferSize];
    MakeHelpUrl(url, "t");
    EXPECT_EQ(strlen(url), 8193u);
}

TEST_F(Links, CountsFileIsCappedPrivateAndRoundTrips) {
    char path[260];
    UsageCountFilePath(path);
    // The file is a 4-byte entry count followed by 8-byte entries, each a 32-bit id and a 32-bit
    // count.
    std::string bytes(4, '\0');
    uint32_t n = 1000;
    memcpy(&bytes[0], &n, 4);
    for (int32_t i = 1; i <= 1000; i++) {
        int32_t entry[2] = {i, i * 2};
        bytes.append(reinterpret_cast<const char*>(entry), sizeof entry);
    }
    ASSERT_TRUE(WriteFile(path, bytes));
    ProgramCountsRead();
    // Of the 1000 entries only the first 256 are taken, so the last one kept is id 256 with count
    // 512.
    ASSERT_EQ(UsageCountTable().GetCount(), 256u);
    EXPECT_EQ(UsageCountTable()[255].id, 256);
    EXPECT_EQ(UsageCountTable()[255].count, 512);

    UsageCountTableReset(2);
    UsageCountTable()[0] = {7, 8};
    ASSERT_TRUE(ProgramCountsWrite());
    struct stat st;
    ASSERT_EQ(stat(path, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 4 + 2 * 8);
    // Clears the table so that 7 and 8 can only come from the file. Reading two entries leaves the
    // table at its starting size.
    UsageCountTableReset();
    ProgramCountsRead();
    EXPECT_EQ(UsageCountTable().GetCount(), (size_t)kUsageCountTableStart);
    EXPECT_EQ(UsageCountTable()[0].id, 7);
    EXPECT_EQ(UsageCountTable()[0].count, 8);

    // A short file fills what it holds; the rest stays.
    ASSERT_TRUE(WriteFile(path, std::string("\x03\0\0\0\x09\0\0\0\x01\0\0\0", 12)));
    // The header announces three entries, but the 12 bytes hold just one, id 9 with count 1.
    ProgramCountsRead();
    EXPECT_EQ(UsageCountTable()[0].id, 9);
    EXPECT_EQ(UsageCountTable()[1].id, 0);
}

}  // namespace
