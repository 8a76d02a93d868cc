// Crash reports: a real crash under the installed handlers leaves one report that the
// lookup returns and starts the handler program; the lookup's rules for other
// programs' reports and ".ips" names; the bug-report page's query and the upload.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/install/CrashReports.h"
#include "app/install/OpenURL.h"
#include "framework/core/LSettings.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/TestMonitor.h"
#include "support/TempDir.h"
#include "support/SourceDir.h"

namespace {

// Every test works in a user home of its own with the reports folder already made, so reports of
// the real user are neither found nor deleted. The program's place, the upload address and the
// page opener are process-wide settings, which TearDown sets back for the next test.
struct CrashReporter : testing::Test {
    testsupport::ScopedUserHome home;
    std::string folder;
    void SetUp() override {
        char path[260];
        // The folder has to exist after this call, since the tests write reports straight into it.
        ASSERT_TRUE(CrashReportsFolderPath(path, true));
        folder = path;
    }
    void TearDown() override {
        CrashReportsSetPlace(nullptr, nullptr);
        CrashReportSetUploadUrl(nullptr);
        OpenURLSetHandler(nullptr);
    }
    // Builds a report with the fields that the lookup compares. Path and date vary by test; the
    // version 12.17 is fixed and has to equal the running program's, or the report is passed over.
    std::string Report(const std::string& path, const std::string& date = "2026-12-01 10:00:00") {
        return "Process:         Orvanta [42]\nPath:            " + path +
               "\nIdentifier:      com.solquen.orvanta\nVersion:         12.17\nDate/Time:       " + date +
               "\n\nSignal:          11 (SIGSEGV)\n";
    }
    // The upload server answering status, and this program's report, offered: its path.
    std::string OfferReport(testfakes::FakeHttpServer& server, int status, CrashReportPlan& plan) {
        server.SetReply("/minidumpupload", testfakes::HttpReply(status, status == 200 ? "OK" : "no"));
        CrashReportSetUploadUrl((server.BaseUrl() + "/minidumpupload").c_str());
        // The place has to be set before PrepareCrashReport runs, because the lookup takes a
        // report only if its Path line fits the program's own path.
        CrashReportsSetPlace(nullptr, "/opt/orvanta/bin/orvanta-desktop");
        std::string report = folder + "/Orvanta-1.crash";
        EXPECT_TRUE(testsupport::WriteFile(report, Report("/opt/orvanta/bin/orvanta-desktop")));
        PrepareCrashReport(plan, true);
        return report;
    }
    // Counts by the ".crash" ending, so the "handler-started" file in the same folder does not add
    // to the number.
    size_t CountReports() {
        size_t n = 0;
        for (auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".crash") n++;
        return n;
    }
};

// The handler program is not the process that waitpid collected, so its file may appear later.
// Looks every 10 ms, at most 6000 times, which is one minute, and returns as soon as the file
// exists.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 6000; i++) {
        if (access(path.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

TEST_F(CrashReporter, ANullReadEndsBySignalWithOneReportAndStartsTheHandler) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's runtime takes the helper's SIGSEGV for itself";
#endif
    const char* helper = testsupport::BuiltPath("tests/crash_helper");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Runs a fresh program instead of crashing in the forked test process. The path is given
        // as the file, as argv[0] and once more after "crash". If exec fails, the child exits with
        // 99 and the WIFSIGNALED check below stops the test.
        execl(helper, helper, "crash", helper, nullptr);
        _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // The crash handler must not swallow the signal: after the report is written the process still
    // has to die of SIGSEGV, so that its parent sees the true cause.
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_EQ(CountReports(), 1u);

    // The handler program gets exactly "-crashhandler".
    ASSERT_TRUE(WaitForFile(folder + "/handler-started"));
    std::string started = testsupport::ReadFile(folder + "/handler-started");
    // The 2 fits the two words after it, the program's path and the one option; further arguments
    // would change both the number and the line.
    EXPECT_EQ(started, std::string("2 ") + helper + " -crashhandler\n");

    // The report was written by the helper, so the lookup must take the helper as this program, or
    // the Path line would not match.
    CrashReportsSetPlace(nullptr, helper);
    char found[260];
    ASSERT_TRUE(FindCrashReports(found));
    struct stat st;
    ASSERT_EQ(stat(found, &st), 0);
    // The report and its folder are open to the user alone, as a report tells what ran and from
    // where.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string text = testsupport::ReadFile(found);
    // A read through a null pointer gives the address 0x0; the line end after it makes sure that
    // this is the whole number and not the start of a longer one.
    for (const char* line : {"Process:", "Path:", "Identifier:", "Version:         12.17", "Date/Time:",
                             "Signal:          11 (SIGSEGV)", "Fault address:   0x0\n", "Backtrace:"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Nothing of the environment travels with the report.
    EXPECT_EQ(text.find(home.Home().substr(5)), std::string::npos);
}

TEST_F(CrashReporter, TheLookupTakesTheNewestOfThisProgramsReportsOnly) {
    const std::string exe = "/opt/orvanta/bin/orvanta-desktop";
    CrashReportsSetPlace(nullptr, exe.c_str());
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"Orvanta-old.crash", Report(exe, "2026-11-01 09:00:00")},
        // Another program whose name also begins with Orvanta.
        {"OrvantaHelper-1.crash", Report("/opt/other/bin/orvanta-helper", "2026-12-12 09:00:00")},
        {"Orvanta-wrongversion.crash", [&] {
             std::string t = Report(exe, "2026-12-12 10:00:00");
             // Both versions have five characters, so only the Version line changes. The date, 12
             // December, is later than the expected report's, so a lookup that ignored the version
             // would choose this one.
             t.replace(t.find("12.17"), 5, "11.02");
             return t;
         }()},
        // A moved installation still counts: from the program's name on, the paths agree.
        {"Orvanta-moved.crash", Report("/home/u/apps/orvanta-desktop", "2026-12-05 08:00:00")},
        {"Other-2026-12-30-120000.ips", ""},
    };
    for (auto& c : cases) ASSERT_TRUE(testsupport::WriteFile(folder + "/" + c.name, c.text));
    // Newer by name or content, but no regular file at their own names: links (to a
    // report, or to any file of the user's) and a pipe nobody writes to.
    std::string elsewhere = home.Home() + "/secret.txt";
    // Path and version fit and the date, 20 December, is later than in the regular reports, so a
    // lookup that followed either link would return it.
    ASSERT_TRUE(testsupport::WriteFile(elsewhere, Report(exe, "2026-12-20 09:00:00")));
    ASSERT_EQ(symlink(elsewhere.c_str(), (folder + "/Orvanta-link.crash").c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), (folder + "/Orvanta-2026-12-31-235959.ips").c_str()), 0);
    // Opening a pipe for reading blocks until someone opens it for writing, so a lookup that
    // opened every ".crash" name without checking its type would hang here.
    ASSERT_EQ(mkfifo((folder + "/Orvanta-pipe.crash").c_str(), 0600), 0);
    char found[260];
    ASSERT_TRUE(FindCrashReports(found));
    // Two reports are left after the path, version and file type rules: "old" of 1 November and
    // "moved" of 5 December. The later one wins.
    EXPECT_EQ(std::string(found), folder + "/Orvanta-moved.crash");

    // An ".ips" name counts by the date in its name alone.
    ASSERT_TRUE(testsupport::WriteFile(folder + "/Orvanta-2026-12-10-083000.ips", "{}"));
    time_t when = 0;
    ASSERT_TRUE(FindNewestCrashReport(found, &when));
    EXPECT_EQ(std::string(found), folder + "/Orvanta-2026-12-10-083000.ips");
    // The time in an ".ips" name is local time, so it must come back unchanged through localtime_r
    // in whatever zone the test runs.
    struct tm local = {};
    localtime_r(&when, &local);
    EXPECT_EQ(local.tm_mday, 10);
    EXPECT_EQ(local.tm_hour, 8);
    EXPECT_EQ(local.tm_min, 30);

    // With the folder gone the lookup fails and also empties the buffer, which still held the path
    // found before; a caller must not be left with that old path.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(FindCrashReports(found));
    EXPECT_STREQ(found, "");
}

TEST_F(CrashReporter, TheQueryCarriesMemoryProcessorAndDisplaysEncoded) {
    LLongString data;
    BuildCrashDataQuery(data, "Mac_Orvanta_x.crash", 512, 256);
    std::string text = data.GetText();
    // rfind with position 0 compares only at the start of the text, so this is a "begins with"
    // check. The first number goes to memfrhp, the second to memfrlg, and the doubled "&" before
    // memphys is expected as it stands.
    EXPECT_EQ(text.rfind("dump=Mac_Orvanta_x.crash&memfrhp=512&memfrlg=256&&memphys=", 0), 0u) << text;
    EXPECT_NE(text.find("&cpu="), std::string::npos);
    EXPECT_NE(text.find(" CPUs)&disp="), std::string::npos);
    // Without a report name the whole "dump=" field goes, with its "&", and the query starts at
    // memfrhp.
    BuildCrashDataQuery(data, "", 1, 2);
    EXPECT_EQ(std::string(data.GetText()).rfind("memfrhp=1&memfrlg=2&&memphys=", 0), 0u);

    LLongString escaped;
    BuildEscapedSystemInfo(escaped);
    EXPECT_EQ(std::string(escaped.GetText()).rfind("memphys%3D", 0), 0u) << escaped.GetText();
    // None of the separators may remain raw, because the text travels as one value inside another
    // query, where a bare "&" would end it early.
    EXPECT_EQ(std::string(escaped.GetText()).find_first_of("&= ()"), std::string::npos);

    CrashPercentEncode(escaped, "a b&c~-._!é", 8192);
    // The "é" is two bytes in UTF-8, C3 A9, and each byte gets its own escape, while the marks ~ -
    // . _ and ! pass unchanged.
    EXPECT_STREQ(escaped.GetText(), "a%20b%26c~-._!%C3%A9");
    // The limit never cuts an escape in half.
    CrashPercentEncode(escaped, "ab&", 4);
    // "ab" takes 2 of the 4 characters and "%26" would need 3 more, so the escape is left out
    // whole instead of ending as "%2".
    EXPECT_STREQ(escaped.GetText(), "ab");

    char name[260];
    CrashDumpName(name, 1765620000);  // 2025-12-13 10:00:00 UTC
    // The time in the name is UTC, so the expected text is the same in every zone. The four
    // characters before ".crash" may vary, so only the total length is checked below.
    EXPECT_EQ(std::string(name).rfind("Mac_Orvanta_2025-12-13-10-00-00-", 0), 0u) << name;
    EXPECT_EQ(strlen(name), strlen("Mac_Orvanta_2025-12-13-10-00-00-0000.crash"));
}

TEST_F(CrashReporter, TheReportFieldsComeFromTheNewerSettingsAndAreEmptyWithoutThem) {
    char rdf[260];
    AppendCrashReportFields(rdf);
    EXPECT_STREQ(rdf, "");
    LSettingsSetString(kSettingsCurrentUser, "RDF", "Time", "100");
    LSettingsSetString(kSettingsCurrentUser, "RDF", "ID", "a b");
    LSettingsSetString(kSettingsCurrentUser, "RDF", "Thread", "7");
    // The space in "a b" is encoded twice: first to "a%20b" as the value of id, then, when all
    // fields become one value, "%" turns into "%25" and gives "a%2520b". No value was stored for
    // cs, so it stays in the text but empty.
    AppendCrashReportFields(rdf);
    // "id=a%20b&th=7&cs=", encoded once more as one value.
    EXPECT_STREQ(rdf, "id%3Da%2520b%26th%3D7%26cs%3D");
}

TEST_F(CrashReporter, ABugReportOpensThePageAndUploadsTheNewestReportOnce) {
    testfakes::FakeHttpServer server;
    server.SetReply("/minidumpupload", testfakes::HttpReply(200, "OK"));
    CrashReportSetUploadUrl((server.BaseUrl() + "/minidumpupload").c_str());
    CrashReportsSetPlace(nullptr, "/opt/orvanta/bin/orvanta-desktop");
    std::string report = folder + "/Orvanta-1.crash";
    ASSERT_TRUE(testsupport::WriteFile(report, Report("/opt/orvanta/bin/orvanta-desktop")));

    CrashReportPlan plan;
    PrepareCrashReport(plan, true);
    std::string url = plan.url.GetText();
    EXPECT_EQ(url.rfind("https://www.solquen.com/software/jp/bug.html?software=Orvanta&version=12.17&lang=jp"
                        "&xi=AbTermOrHang-Mac",
                        0),
              0u)
        << url;
    EXPECT_NE(url.find("&iid="), std::string::npos);
    // The "=" after dump is already "%3D" because the crash data is one encoded value of the
    // page's address.
    EXPECT_NE(url.find("&data=dump%3DMac_Orvanta_"), std::string::npos);
    // The address ends right after "&rdf=" since this home has no "RDF" settings.
    EXPECT_EQ(url.substr(url.size() - 5), "&rdf=");
    EXPECT_EQ(std::string(plan.dumpPath), report);

    testfakes::TestMonitor monitor;
    EXPECT_EQ(SendCrashReport(monitor, plan), 0);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The upload names the file by plan.dumpName, the same name the page's address carries, and
    // not by its name on disk, "Orvanta-1.crash".
    EXPECT_NE(requests[0].body.find("name=\"file\"; filename=\"" + std::string(plan.dumpName) + "\""), std::string::npos);
    EXPECT_NE(requests[0].body.find("Content-Type: application/octet-stream"), std::string::npos);
    EXPECT_NE(requests[0].body.find("Identifier:      com.solquen.orvanta"), std::string::npos);
    // A nonzero result means the file is gone: after a successful upload the report is deleted, so
    // the next lookup cannot offer it again.
    EXPECT_NE(access(report.c_str(), F_OK), 0);

    // No report: no "dump=", nothing to upload.
    PrepareCrashReport(plan, true);
    EXPECT_EQ(std::string(plan.url.GetText()).find("dump%3D"), std::string::npos);
    EXPECT_STREQ(plan.dumpPath, "");
    EXPECT_EQ(SendCrashReport(monitor, plan), 2);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(CrashReporter, AReportReplacedByALinkIsNotSent) {
    testfakes::FakeHttpServer server;
    CrashReportPlan plan;
    std::string report = OfferReport(server, 200, plan);
    ASSERT_EQ(std::string(plan.dumpPath), report);
    // Between the offer and the upload the report became a link to a file of the user's.
    std::string secret = home.Home() + "/secret.txt";
    ASSERT_TRUE(testsupport::WriteFile(secret, "password=hunter2"));
    // symlink fails when the name already exists, so the regular report has to be removed first.
    ASSERT_EQ(unlink(report.c_str()), 0);
    ASSERT_EQ(symlink(secret.c_str(), report.c_str()), 0);
    testfakes::TestMonitor monitor;
    // The server would answer 200, so the 2 cannot come from a refusal there; with no request
    // recorded, the file was turned down before anything was sent.
    EXPECT_EQ(SendCrashReport(monitor, plan), 2);
    EXPECT_TRUE(server.Requests().empty());
    // The link's target must be neither deleted nor changed by the failed upload.
    EXPECT_EQ(testsupport::ReadFile(secret), "password=hunter2");
}

TEST_F(CrashReporter, AReportTheServerRefusesIsKept) {
    testfakes::FakeHttpServer server;
    CrashReportPlan plan;
    std::string report = OfferReport(server, 500, plan);
    testfakes::TestMonitor monitor;
    EXPECT_EQ(SendCrashReport(monitor, plan), 2);
    // Here 0 means the file still exists. Only an accepted upload may delete the report, so after
    // the server's 500 it can be offered again.
    EXPECT_EQ(access(report.c_str(), F_OK), 0);
}
