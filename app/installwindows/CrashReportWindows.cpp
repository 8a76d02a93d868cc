/*
 * Asks after an abnormal end whether the program crashed, and sends the bug report if the user
 * agrees. AskToReportCrash takes the finding from the run marker, puts two questions through
 * AskCrashQuestion and hands over to UploadCrashReport, which opens the report page and then
 * uploads a dump if the plan names one. The crash handler reaches the same question and upload
 * through ShellSeams, by way of small adapters that pass no owner window. InstallCrashReportSeams
 * must have run before the handler can use them.
 */
#include "app/installwindows/CrashReportWindows.h"

#include <sys/time.h>

#include <cerrno>
#include <ctime>

#include "app/install/CrashReports.h"
#include "app/install/OpenURL.h"
#include "app/install/RunMarker.h"
#include "app/shell/ShellSeams.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"

namespace {

constexpr const char* kCrashHeading = "異常終了が検出されました";
// The questions come before any window of the program, or in place of one: the title
// bar names the program they are about.
constexpr const char* kCrashTitle = "Orvanta";
constexpr const char* kUploadTitle = "クラッシュダンプファイルをアップロード中";

// Holds the plan by reference, so the plan must outlive Execute, as the local one in
// UploadCrashReport does.
class LCrashUploadTask : public LProgressTask {
public:
    explicit LCrashUploadTask(const CrashReportPlan& plan) : LProgressTask(kUploadTitle), m_plan(plan) {}
    int Run() override {
        SetStatusText(kUploadTitle, 0);
        return SendCrashReport(*this, m_plan);
    }

private:
    const CrashReportPlan& m_plan;
};

void PauseBetweenQuestions() {
    // 600 ms splits into 0 s and 600,000,000 ns. A signal makes nanosleep write the time left into
    // rest, so the loop waits out the remainder instead of starting over.
    struct timespec rest = {kCrashQuestionPauseMs / 1000, long(kCrashQuestionPauseMs % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

// The handler gets only the report's time; the path is dropped, as UploadCrashReport prepares its
// own plan.
bool FindForHandler(time_t* created) {
    char path[260];
    return FindNewestCrashReport(path, created);
}

bool UploadForHandler(bool fresh) { return UploadCrashReport(fresh, 0); }

bool AskFreeStanding(const char* heading, const char* detail, const char* first, const char* second) {
    return AskCrashQuestion(0, heading, detail, first, second);
}

}  // namespace

void AskToReportCrash(LRunMarker& marker, LViewHandle owner) {
    // A run checks once: a later main window of the same run holds the marker already.
    if (marker.fd >= 0) return;
    // The check works on the marker's path, so the path is made first. Any finding but Abnormal
    // ends here without a question.
    LRunMarkerMakePath(marker);
    struct timeval now = {};
    gettimeofday(&now, nullptr);
    if (LRunMarkerCheck(marker, now.tv_sec, LRunMarkerMilliseconds(now.tv_sec, now.tv_usec)) !=
        RunMarkerFinding::Abnormal)
        return;
    // Over the main window: a question behind it would hold up the hand-overs that
    // wait for the window, unseen.
    if (!AskCrashQuestion(owner, kCrashHeading,
                          "前回Orvantaを実行した際にクラッシュまたはハングが発生しましたか？\r\n\r\n"
                          "Orvantaにこうした問題が発生した場合は「クラッシュ」を選択してください。"
                          "その他のケース（強制終了を行った場合など）や、特に問題に気づかなかった場合、"
                          "または覚えていないという場合は、「その他」をクリックしてください。",
                          "クラッシュ", "その他"))
        return;
    PauseBetweenQuestions();
    // Reached only after the user has confirmed a crash; this second question asks for consent to
    // send the report.
    if (AskCrashQuestion(owner, kCrashHeading,
                         "Orvantaが異常終了しました。問題の修正を試みますので宜しければ「バグを報告」ボタンを"
                         "クリックして弊社までバグの報告を行ってください。\r\n\r\nご協力ありがとうございます。",
                         "バグを報告", "いいえ"))
        UploadCrashReport(true, owner);
}

bool AskCrashQuestion(LViewHandle owner, const char* heading, const char* detail, const char* first,
                      const char* second) {
    LMessageBox box(owner, detail, heading);
    LMessageBox::SetText(box.title, kCrashTitle);
    LMessageBox::SetText(box.button1, first);
    LMessageBox::SetText(box.button2, second);
    // Only the first button counts as yes; any other result of Run is a no.
    return box.Run() == 1;
}

bool UploadCrashReport(bool withDump, LViewHandle owner) {
    CrashReportPlan plan;
    PrepareCrashReport(plan, withDump);
    bool opened = OpenURL(plan.url.GetText());
    // An empty dumpPath means there is nothing to upload. The upload's outcome does not change the
    // result, which tells only whether the page opened.
    if (plan.dumpPath[0]) {
        LCrashUploadTask task(plan);
        task.Execute(owner);
    }
    return opened;
}

void InstallCrashReportSeams() {
    ShellSeams& seams = ShellSeamsCurrent();
    seams.askYesNo = AskFreeStanding;
    seams.findNewestCrashReport = FindForHandler;
    seams.uploadCrashReport = UploadForHandler;
}
