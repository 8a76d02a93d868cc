/*
 * Polls the seams for a fresh crash report before asking the user to send one, so the question can
 * come a minute after the start.
 */
#include "app/shell/CrashHandler.h"

#include "app/shell/ShellSeams.h"

bool RunCrashHandler() {
    ShellSeams& seams = ShellSeamsCurrent();
    time_t start = seams.now();
    bool found = false;
    for (int lookup = 0; lookup < kCrashReportLookups && !found; lookup++) {
        time_t created;
        // A report created at second 100 still counts for a handler started at 110, not for one
        // started at 111.
        if (seams.findNewestCrashReport(&created) && created + kCrashReportFreshSeconds >= start) {
            found = true;
            break;
        }
        seams.sleepMs(kCrashReportWaitMs);
    }
    if (seams.askYesNo("異常終了が検出されました",
                       "Orvantaが異常終了しました。問題の修正を試みますので宜しければ「バグを報告」ボタンをクリックして"
                       "弊社までバグの報告を行ってください。\r\n\r\nご協力ありがとうございます。",
                       "バグを報告", "いいえ"))
        seams.uploadCrashReport(found);
    return found;
}
