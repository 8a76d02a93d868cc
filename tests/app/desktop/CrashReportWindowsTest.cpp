// The crash questions as a user meets them: a start after an abnormal end asks whether
// the program crashed and offers the bug report; the crash dialog of a crashed run
// ("-crashhandler") asks once. "バグを報告" opens the maker's bug page and uploads the
// newest report under a progress window, to the tests' own server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "ScriptedBoxes.h"
#include "app/install/CrashReports.h"
#include "app/install/OpenURL.h"
#include "app/install/RunMarker.h"
#include "app/installwindows/CrashReportWindows.h"
#include "app/shell/CrashHandler.h"
#include "app/shell/ShellSeams.h"
#include "fakes/FakeHttpServer.h"
#include "framework/gui/LMessageBox.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// Given to CrashReportsSetPlace and also written into the report's Path line, so the report names
// the same program that the search is set up for.
constexpr const char* kProgram = "/opt/orvanta/bin/orvanta-desktop";
constexpr const char* kCrashedQuestion =
    "前回Orvantaを実行した際にクラッシュまたはハングが発生しましたか？\r\n\r\n"
    "Orvantaにこうした問題が発生した場合は「クラッシュ」を選択してください。"
    "その他のケース（強制終了を行った場合など）や、特に問題に気づかなかった場合、"
    "または覚えていないという場合は、「その他」をクリックしてください。";
constexpr const char* kReportQuestion =
    "Orvantaが異常終了しました。問題の修正を試みますので宜しければ「バグを報告」ボタンを"
    "クリックして弊社までバグの報告を行ってください。\r\n\r\nご協力ありがとうございます。";

std::vector<std::string> g_opened;
// Stands in for the real URL opener, so no browser starts. It reports success and keeps the
// address for ExpectReportSent.
bool RecordUrl(const char* url) {
    g_opened.push_back(url);
    return true;
}

struct CrashReportWindows : testing::Test {
    // Declared first, so the temporary home exists before the other members are built and outlasts
    // them.
    testsupport::ScopedUserHome home;
    testfakes::FakeHttpServer server;
    std::string report;
    LRunMarker marker;

    void SetUp() override {
        g_opened.clear();
        OpenURLSetHandler(RecordUrl);
        // The reply is in place before the upload address is pointed at the server, so nothing is
        // sent to a real host.
        server.SetReply("/minidumpupload", testfakes::HttpReply(200, "OK"));
        CrashReportSetUploadUrl((server.BaseUrl() + "/minidumpupload").c_str());
        CrashReportsSetPlace(nullptr, kProgram);
        char folder[260];
        ASSERT_TRUE(CrashReportsFolderPath(folder, true));
        report = std::string(folder) + "/Orvanta-2026-12-13-101010-77.crash";
        // The report must look fresh, so its Date/Time line carries the current local time. The
        // date in the file name is fixed and does not follow it.
        time_t now = time(nullptr);
        struct tm local = {};
        localtime_r(&now, &local);
        char date[64];
        strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
        // Name and version come back in the bug page address that ExpectReportSent checks, so a
        // change to 12.17 here has to be made there too.
        ASSERT_TRUE(testsupport::WriteFile(report, std::string("Process: Orvanta [77]\nPath: ") + kProgram +
                                                       "\nIdentifier: com.solquen.orvanta\nVersion: 12.17\n"
                                                       "Date/Time: " + date + "\nSignal: 11 (SIGSEGV)\n"));
        // Only the path is made here. A test that needs the trace of an abnormal end writes the
        // file itself with LeaveStaleMarker.
        LRunMarkerMakePath(marker);
    }
    // Pending answers go first, so none of them fires during a later test. The handler, upload
    // address, report place and seams are shared by the whole process and are put back for the
    // same reason.
    void TearDown() override {
        CancelPendingAnswers();
        LRunMarkerRemove(marker);
        OpenURLSetHandler(nullptr);
        CrashReportSetUploadUrl(nullptr);
        CrashReportsSetPlace(nullptr, nullptr);
        ShellSeamsReset();
    }
    // What the last run left when it ended abnormally: its start a minute ago.
    void LeaveStaleMarker() {
        struct timeval now = {};
        gettimeofday(&now, nullptr);
        // The marker file is two raw 64-bit integers: the start in seconds, then the
        // LRunMarkerMilliseconds value for the same moment. Passing the size to the string keeps
        // the zero bytes that would otherwise end it.
        int64_t record[2] = {int64_t(now.tv_sec - 60), int64_t(LRunMarkerMilliseconds(now.tv_sec - 60, now.tv_usec))};
        ASSERT_TRUE(testsupport::WriteFile(marker.path, std::string(reinterpret_cast<char*>(record), sizeof record)));
    }
    // Checks the whole outcome: one page opened, one upload made and the local report gone. The
    // sizes are asserted before the first element is used.
    void ExpectReportSent() {
        ASSERT_EQ(g_opened.size(), 1u);
        const std::string& url = g_opened[0];
        // rfind with position 0 can only match at the start, so a result of 0 means that the
        // address begins with this text.
        EXPECT_EQ(url.rfind("https://www.solquen.com/software/jp/bug.html?software=Orvanta&version=12.17&lang=jp"
                            "&xi=AbTermOrHang-",
                            0),
                  0u)
            << url;
        EXPECT_NE(url.find("&iid="), std::string::npos);
        // %3D is an encoded equals sign, so the data parameter's value begins with
        // "dump=Mac_Orvanta_".
        EXPECT_NE(url.find("&data=dump%3DMac_Orvanta_"), std::string::npos);
        auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_NE(requests[0].body.find("name=\"file\""), std::string::npos);
        EXPECT_NE(requests[0].body.find("Content-Type: application/octet-stream"), std::string::npos);
        // A nonzero result means the file can no longer be found: the report is removed once it is
        // sent.
        EXPECT_NE(access(report.c_str(), F_OK), 0);
    }
};

}  // namespace

TEST_F(CrashReportWindows, AStartAfterACrashAsksTwiceAndSendsTheReport) {
    LeaveStaleMarker();
    // The steps are in the order the boxes appear: the report question comes only after the crash
    // has been confirmed.
    AnswerBoxes({{kCrashedQuestion, "クラッシュ"}, {kReportQuestion, "バグを報告"}});
    AskToReportCrash(marker, 0);
    EXPECT_TRUE(g_script.empty());
    EXPECT_EQ(g_seenTitles, (std::vector<std::string>{"Orvanta", "Orvanta"}));
    ExpectReportSent();
    // This run holds a new marker of its own.
    EXPECT_GE(marker.fd, 0);
}

TEST_F(CrashReportWindows, OtherAsksNothingMoreAndSendsNothing) {
    LeaveStaleMarker();
    AnswerBoxes({{kCrashedQuestion, "その他"}});
    AskToReportCrash(marker, 0);
    EXPECT_TRUE(g_script.empty());
    // One box in all: after the second button neither the report question nor the upload follows,
    // and the report stays on disk.
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_TRUE(g_opened.empty());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(access(report.c_str(), F_OK), 0);
}

TEST_F(CrashReportWindows, TheCrashDialogFindsTheFreshReportAndSendsIt) {
    ShellSeams& seams = ShellSeamsCurrent();
    // Waits in the crash handler return at once, so the test does not spend real time on them.
    // TearDown resets the seams.
    seams.sleepMs = [](unsigned) {};
    // Connects the crash report windows to the handler, so it must come before RunCrashHandler.
    InstallCrashReportSeams();
    AnswerBoxes({{kReportQuestion, "バグを報告"}});
    EXPECT_TRUE(RunCrashHandler());
    EXPECT_TRUE(g_script.empty());
    // The dialog stands alone, the only window of its process: its title bar names it.
    EXPECT_EQ(g_seenTitles, std::vector<std::string>{"Orvanta"});
    ExpectReportSent();
}

namespace {

// The program started after an abnormal end: the main window opens and asks.
struct CrashReportWindowsAtStart : MainWindowFixture {
    GtkWindow* questionOwner = nullptr;
    bool mainShown = false;

    // The order matters: the stale marker is written and the answer armed before the parent's
    // SetUp, because the question comes up while that call opens the main window.
    void SetUp() override {
        LRunMarker& marker = LRunMarkerProcess();
        struct timeval now = {};
        gettimeofday(&now, nullptr);
        int64_t record[2] = {int64_t(now.tv_sec - 60), int64_t(LRunMarkerMilliseconds(now.tv_sec - 60, now.tv_usec))};
        ASSERT_TRUE(testsupport::WriteFile(marker.path, std::string(reinterpret_cast<char*>(record), sizeof record)));
        AnswerWhenShown(LCocoaCurrentMessageBox, [this](GtkWindow* box) {
            // Owner and visibility are noted while the box is up, since the click below closes it.
            // dialog is tested first because the box could appear before it is set.
            questionOwner = gtk_window_get_transient_for(box);
            mainShown = dialog && gtk_widget_get_visible(GTK_WIDGET(GtkWindowOf(dialog.get())));
            ClickButtonTitled(box, "その他");
        });
        MainWindowFixture::SetUp();
    }
    void TearDown() override {
        CancelPendingAnswers();
        // The marker of the whole process is removed, so a later start does not take it for an
        // abnormal end.
        LRunMarkerRemove(LRunMarkerProcess());
        MainWindowFixture::TearDown();
    }
};

}  // namespace

TEST_F(CrashReportWindowsAtStart, TheQuestionStandsOverTheShownMainWindow) {
    // Null means that the box did not appear or had no owner. Checked first, so that the
    // comparison below is made with a real window.
    ASSERT_NE(questionOwner, nullptr);
    EXPECT_EQ(questionOwner, GtkWindowOf(dialog.get()));
    EXPECT_TRUE(mainShown);
}
