// The update check: reading the version file from a fake update host, the interactive
// answers through a scripted asker, and the start-up conditions over an injected clock.
#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/install/OpenURL.h"
#include "app/install/UpdateCheck.h"
#include "fakes/FakeHttpServer.h"
#include "framework/core/LDate.h"
#include "framework/core/LFrameworkInit.h"
#include "framework/core/LSettings.h"
#include "OpenRecorder.h"
#include "support/TempDir.h"

namespace {

using testfakes::FakeHttpServer;
using testfakes::HttpReply;

using installtest::g_opened;
using installtest::RecordOpen;

// Holds copies, so the texts can be checked after the question itself is gone.
struct Asked {
    std::string headline, text, button1, button2;
};
std::vector<Asked> g_asked;
int g_answer = -1;
int ScriptedAsk(const UpdateQuestion& q) {
    // A one-button question has a null second button. It is recorded as "" because a std::string
    // must not be built from a null pointer.
    g_asked.push_back({q.headline, q.text, q.buttons[0] ? q.buttons[0] : "", q.buttons[1] ? q.buttons[1] : ""});
    return g_answer;
}

int g_taskResult = 0;
int64_t g_taskHundredths = 0;
int g_taskRuns = 0;
// Replaces the fetch and fills in the answer whatever result it returns. A result of 0 is an
// answer, 1 a cancelled check and 2 an incomplete one; 1217 hundredths become version 12.17.
int ScriptedTask(LatestVersionInfo* out) {
    g_taskRuns++;
    out->hundredths = g_taskHundredths;
    out->version = g_taskHundredths / 100.0;
    snprintf(out->info, sizeof out->info, "https://x.example/new");
    return g_taskResult;
}

time_t g_now = 0;
// The hooks take a plain function, so tests move the clock by setting g_now.
time_t Now() { return g_now; }

std::string Setting(const char* key) {
    char out[260];
    return LSettingsGetString(kSettingsCurrentUser, "Settings", key, "<none>", out) ? out : "<none>";
}
void Set(const char* key, const std::string& value) {
    LSettingsSetString(kSettingsCurrentUser, "Settings", key, value.c_str());
}

// The check runs against a local server, a made-up build date and a made-up system file. Most of
// the script is in globals, which outlive a test and are therefore reset in SetUp.
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        g_opened.clear();
        g_asked.clear();
        g_answer = -1;
        g_taskResult = 0;
        g_taskHundredths = 0;
        g_taskRuns = 0;
        OpenURLSetHandler(RecordOpen);
        // The port is known only once the server member exists, so the host is put together here.
        UpdateCheckSetHost(("127.0.0.1:" + std::to_string(server.Port())).c_str());
        // Linked to the file as the system links it (/etc/os-release -> ../usr/lib/os-release).
        ASSERT_TRUE(testsupport::WriteFile(osRelease.Sub("lib-os-release"), "NAME=\"Debian\"\nVERSION_ID=\"12\"\n"));
        ASSERT_EQ(symlink("lib-os-release", osRelease.Sub("os-release").c_str()), 0);
        LDateTimeFromFields(build, 2025, 7, 10, 0, 0, 0);
        // Kept in a member because the hooks hold only a pointer to its characters, which has to
        // stay valid until TearDown replaces the hooks.
        osReleasePath = osRelease.Sub("os-release");
        // Comes last because it copies the build date and the path set just above.
        SetHooks(false);
    }
    void TearDown() override {
        OpenURLSetHandler(nullptr);
        UpdateCheckSetHost(nullptr);
        UpdateCheckSetHooks(UpdateCheckHooks());
        // Puts an ordinary argument list back, so that a "-logon" kept by one test is not seen by
        // the next.
        KeepArgs({"orvanta"});
    }
    // The real fetch against the fake host, or the scripted task.
    void SetHooks(bool scriptedTask) {
        UpdateCheckHooks hooks;
        // A null task leaves the real fetch in place, which then talks to the fake host.
        hooks.runTask = scriptedTask ? ScriptedTask : nullptr;
        hooks.ask = ScriptedAsk;
        hooks.now = Now;
        hooks.buildDate = build;
        hooks.osReleasePath = osReleasePath.c_str();
        UpdateCheckSetHooks(hooks);
    }
    void KeepArgs(std::vector<const char*> args) {
        // Static, so that the pointers handed over stay valid after this method returns, until the
        // next call rebuilds them.
        static std::vector<std::string> kept;
        static std::vector<char*> argv;
        kept.assign(args.begin(), args.end());
        argv.clear();
        // Runs only after all strings are in place, since a growing vector could move them and
        // leave the pointers dangling. The closing null follows the form of main's argv and is not
        // part of the count.
        for (std::string& a : kept) argv.push_back(a.data());
        argv.push_back(nullptr);
        LArgsKeep((int)kept.size(), argv.data());
    }
    void Serve(const std::string& body) { server.SetReply(kUpdateVersionPath, HttpReply(200, body)); }

    testsupport::ScopedUserHome home;
    testsupport::TempDir osRelease;
    std::string osReleasePath;
    FakeHttpServer server;
    time_t build = 0;
};

TEST_F(UpdateCheck, VersionFileAnswersAndTheStoredHundredths) {
    struct Case {
        const char* body;
        int result;
        const char* stored;
    };
    // The version is stored in hundredths and has to be rounded: 16.06 times 100 is slightly below
    // 1606 in binary floating point, so cutting it would store 1605. An empty version still counts
    // as an answer and stores 0. A missing info or download field, or an info address with the
    // file scheme, gives 2 and stores nothing.
    const Case cases[] = {
        {"version=12.20&info=https://x/&download=Y", 0, "1220"},
        {"version=16.06&info=https://x/&download=Y", 0, "1606"},
        {"version=12.20&download=Y", 2, "<none>"},
        {"version=12.20&info=https://x/", 2, "<none>"},
        {"version=&info=https://x/&download=Y", 0, "0"},
        {"version=12.20&info=file:///etc/passwd&download=Y", 2, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Without this a failing row would find the number stored by the row before it.
        LSettingsDelete(kSettingsCurrentUser, "Settings", "NewerVersion");
        Serve(c.body);
        double newest = -1;
        EXPECT_EQ(GetNewerVersion(&newest), c.result);
        EXPECT_EQ(Setting("NewerVersion"), c.stored);
    }
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ(server.Requests().back().target, kUpdateVersionPath);
    EXPECT_EQ(server.Requests().back().head.rfind("GET /versions/orvanta_mac_jp.txt HTTP/1.0\r\n", 0), 0u);

    // A locale whose decimal mark is a comma reads the file the same way.
    locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    // newlocale returns null where this locale is not installed, and the check is then skipped.
    if (comma) {
        // Changes the locale of this thread only. A parser that follows the locale would stop at
        // the dot, read 12 and store 1200 instead of 1220.
        locale_t old = uselocale(comma);
        LSettingsDelete(kSettingsCurrentUser, "Settings", "NewerVersion");
        Serve("version=12.20&info=https://x/&download=Y");
        double newest = 0;
        EXPECT_EQ(GetNewerVersion(&newest), 0);
        EXPECT_EQ(Setting("NewerVersion"), "1220");
        // The old locale must be back before the other is freed, because a locale in use must not
        // be freed.
        uselocale(old);
        freelocale(comma);
    }
}

TEST_F(UpdateCheck, InteractiveTextsAndButtons) {
    SetHooks(true);
    // An incomplete answer leads to a plain notice with one button.
    g_taskResult = 2;
    CheckForUpdatesInteractive();
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].headline, "バージョンについての情報がありません");
    EXPECT_EQ(g_asked[0].text, "Orvantaのバージョン情報は現在ご利用いただけません。");
    EXPECT_EQ(g_asked[0].button1, "OK");
    EXPECT_EQ(g_asked[0].button2, "");

    g_taskResult = 0;
    // Equal to the running version, 12.17 as the newsletter address shows, so no update is
    // offered. Answer 0 is the first button and opens that page.
    g_taskHundredths = 1217;
    g_answer = 0;
    CheckForUpdatesInteractive();
    ASSERT_EQ(g_asked.size(), 2u);
    EXPECT_EQ(g_asked[1].headline, "現在のバージョン");
    EXPECT_EQ(g_asked[1].text,
              "現在お使いのバージョンは最新版です。\r\n\r\nバージョンアップなどの最新情報をお知らせするニュースレターに"
              "ご登録ください。");
    EXPECT_EQ(g_asked[1].button1, "登録");
    EXPECT_EQ(g_asked[1].button2, "後で検討する");
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0],
              "https://www.solquen.com/software/jp/newsletter.html?software=Orvanta&appname=Orvanta&version=12.17MAC"
              "&lang=ja");

    // 1220 is above 1217, so the update question comes. The answer is still 0, and the page opened
    // is the info address the task delivered.
    g_taskHundredths = 1220;
    CheckForUpdatesInteractive();
    ASSERT_EQ(g_asked.size(), 3u);
    EXPECT_EQ(g_asked[2].headline, "最新バージョンが入手可能です");
    EXPECT_EQ(g_asked[2].text, "お使いのOrvantaは最新版ではありません。最新版の情報を確認しますか？");
    EXPECT_EQ(g_asked[2].button1, "画面表示");
    EXPECT_EQ(g_asked[2].button2, "キャンセル");
    ASSERT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(g_opened[1], "https://x.example/new");

    // Only the newer-version question is hidden.
    Set("PromptUpdateDisabled", "1");
    CheckForUpdatesInteractive();
    EXPECT_EQ(g_asked.size(), 3u);
    // An older number than the running one counts as up to date. That question appears in spite of
    // the setting, so the count rises to 4, and answer 1, the second button, opens nothing.
    g_taskHundredths = 1200;
    g_answer = 1;
    CheckForUpdatesInteractive();
    EXPECT_EQ(g_asked.size(), 4u);
    EXPECT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(Setting("NewerVersion"), "<none>");
}

TEST_F(UpdateCheck, StartUpConditions) {
    SetHooks(true);
    // A build 30 days old is too young for the regular check, so on it only the crash flag can
    // start one. The build of 19 months is old enough.
    const time_t young = build + 30 * 86400;
    const time_t old = LDateAddMonths(build, 19);
    struct Case {
        const char* name;
        const char* firstArg;
        time_t now;
        std::vector<std::pair<const char*, std::string>> settings;
        int taskResult;
        int64_t hundredths;
        int answer;
        // The expected return value: false when the check was cancelled or the user chose to get
        // the new version, otherwise true.
        bool carryOn;
        int taskRuns;
        int questions;
        const char* osCheckAfter;
    };
    // The two values lie on either side of the pause between crash-driven checks: 29 days are
    // enough for a new one, 27 are not.
    const std::string day29 = std::to_string(young - 29 * 86400), day27 = std::to_string(young - 27 * 86400);
    // OSCheck holds the system version in hundredths, so VERSION_ID "12" becomes 1200, and a start
    // that finds the same number does not check again. It is written after a complete answer, but
    // not after a cancelled or incomplete one, so the next start tries again. A stored
    // NewerVersion of 1250 brings the question without running the task.
    const Case cases[] = {
        {"logon", "-logon", old, {}, 0, 1250, 0, true, 0, 0, "<none>"},
        {"young build", "", young, {}, 0, 1250, 0, true, 0, 0, "<none>"},
        {"same system checked", "", old, {{"OSCheck", "1200"}}, 0, 1250, 0, true, 0, 0, "1200"},
        {"crash, last check 29 days ago", "", young, {{"VersionCheckAfterCrash", "1"}, {"LastCrashCheck", day29}},
         0, 1210, 0, true, 1, 0, "1200"},
        {"crash, last check 27 days ago", "", young, {{"VersionCheckAfterCrash", "1"}, {"LastCrashCheck", day27}},
         0, 1250, 0, true, 0, 0, "<none>"},
        {"known newer version", "", old, {{"NewerVersion", "1250"}}, 0, 0, 1, true, 0, 1, "1200"},
        {"cancelled", "", old, {}, 1, 0, 0, false, 1, 0, "<none>"},
        {"incomplete answer", "", old, {}, 2, 0, 0, true, 1, 0, "<none>"},
        {"get the new version", "", old, {}, 0, 1250, 0, false, 1, 1, "1200"},
        {"not now", "", old, {}, 0, 1250, 1, true, 1, 1, "1200"},
        {"prompt disabled", "", old, {{"PromptUpdateDisabled", "1"}}, 0, 1250, 0, true, 1, 0, "1200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without these keys. An OSCheck left by an earlier row would otherwise
        // hold back the check of the next.
        for (const char* key : {"OSCheck", "NewerVersion", "LastCrashCheck", "VersionCheckAfterCrash",
                                "PromptUpdateDisabled"})
            LSettingsDelete(kSettingsCurrentUser, "Settings", key);
        for (const auto& [key, value] : c.settings) Set(key, value);
        KeepArgs({"orvanta", c.firstArg});
        g_now = c.now;
        g_taskResult = c.taskResult;
        g_taskHundredths = c.hundredths;
        g_answer = c.answer;
        g_taskRuns = 0;
        g_asked.clear();
        g_opened.clear();
        EXPECT_EQ(CheckForUpdatesAtStartup(true), c.carryOn);
        EXPECT_EQ(g_taskRuns, c.taskRuns);
        // Stops the test on a wrong count, because the first question is read just below.
        ASSERT_EQ((int)g_asked.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(g_asked[0].headline, "最新バージョンが入手可能です");
            EXPECT_EQ(g_asked[0].text,
                      "新しい機能やバグの修正がOrvantaに追加されました。\r\n\r\n最新版をwww.solquen.comからダウンロード。");
            EXPECT_EQ(g_asked[0].button1, "新バージョンを入手");
            EXPECT_EQ(g_asked[0].button2, "今はアップグレードしない");
        }
        // The page opens only if a question was shown and answered with the first button. Several
        // rows have answer 0 but no question, and there nothing may open.
        EXPECT_EQ(g_opened, c.answer == 0 && c.questions ? std::vector<std::string>{"https://www.solquen.com/jp/orvanta/index.html"}
                                                         : std::vector<std::string>{});
        EXPECT_EQ(Setting("OSCheck"), c.osCheckAfter);
        // A start without -logon removes the crash flag even when no check follows, as in the
        // 27-day row.
        if (c.firstArg[0] == 0) EXPECT_EQ(Setting("VersionCheckAfterCrash"), "<none>");
    }
    // The crash-driven check remembers when it ran.
    EXPECT_EQ(Setting("LastCrashCheck"), "<none>");
    Set("VersionCheckAfterCrash", "1");
    KeepArgs({"orvanta"});
    g_now = young;
    g_taskResult = 0;
    // Below the running version, so no question comes and the start goes on.
    g_taskHundredths = 1200;
    EXPECT_TRUE(CheckForUpdatesAtStartup(false));
    EXPECT_EQ(Setting("LastCrashCheck"), std::to_string(young));
}

}  // namespace
