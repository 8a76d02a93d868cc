// The statement dialogs on an injected clock in two time zones: the default period,
// the automatic period leaving the caller's dates, an end before the start refused,
// the customers coming out checked, sorted and in display order, and a statement saved
// as a PDF (or refused for a locked file or a folder that cannot be written).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/editors/StatementDialogs.h"
#include "app/render/StatementRef.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "EditorTestSupport.h"
#include "support/window/ListCellInput.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringListTemplate.h"

using namespace editortest;
using namespace windowtest;

namespace {

// Drives the statement dialogs and the PDF export against a small test business and compares what
// comes back through the caller's pointers. A dialog holds the test inside Run, so each test first
// queues a lambda that works the controls and copies what it sees into locals, and checks those
// after Run returns. The clock and the save panel are replaced by plain functions that read the
// globals g_now and g_chosen. A test therefore sets the global before the dialog or export needs
// it, and passes nullptr to the hook at its end so later tests do not inherit it.
constexpr int kWaitMs = 30000;
time_t g_now = 0;
time_t Now() { return g_now; }

// Changes the time zone of the whole process for one scope. tzset has to follow each change of TZ,
// because the C library keeps the zone it read last. The destructor removes TZ, which brings back
// the system's default zone.
struct Zone {
    explicit Zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone() {
        unsetenv("TZ");
        tzset();
    }
};

// Waits for the tip to appear on this very control, since a tip on another one does not count. A
// timeout gives an empty text, so the caller's comparison with the message fails instead of the
// test hanging.
std::string TipAt(LWindow* d, int id) {
    if (!PumpUntil([&] { return d->IsBubbleTipShown() && d->GetBubbleTipControl() == id; }, kWaitMs)) return "";
    return TipText(d);
}

time_t Local(int y, int m, int d, int h, int mi, int s) {
    time_t t = 0;
    LDateTimeFromFields(t, y, m, d, h, mi, s);
    return t;
}

}  // namespace

TEST(StatementDialogs, ThePeriodDialog) {
    Business b(0);
    StatementDialogsSetClock(Now);
    for (const char* tz : {"Asia/Tokyo", "America/New_York"}) {
        // The zone comes before g_now and the expected dates, so that the same calendar fields are
        // turned into times under the zone the dialog will use.
        Zone zone(tz);
        g_now = Local(2026, 3, 17, 10, 30, 0);
        int given = -1;
        // 7 and 8 are marks no real period would have. Finding them unchanged after OK proves that
        // the automatic period wrote nothing to the caller's dates.
        int64_t start = 7, end = 8;
        int64_t shownStart = 0, shownEnd = 0;
        LStatementPeriodDialog automatic(&b.profile, &given, &start, &end);
        AnswerModalWhenShown([&](LWindow* d) {
            shownStart = d->GetDateTime(106);
            shownEnd = d->GetDateTime(108);
            // Puts the end one day (86400 seconds) before the start. With the automatic period
            // this dialog must still close on OK.
            d->SetDateTime(108, shownStart - 86400);
            ClickControl(d, kCommandOK);
        });
        EXPECT_TRUE(automatic.Run(0));
        EXPECT_EQ(shownStart, Local(2026, 3, 1, 0, 0, 0)) << tz;
        // The default period runs from the first second of the month to the last second of the
        // current day, so at 10:30 on 17 March it already reaches to 23:59:59.
        EXPECT_EQ(shownEnd, Local(2026, 3, 17, 23, 59, 59)) << tz;
        EXPECT_EQ(given, 0);
        EXPECT_EQ(start, 7);
        EXPECT_EQ(end, 8);

        std::string tip;
        LStatementPeriodDialog chosen(&b.profile, &given, &start, &end);
        AnswerModalWhenShown([&](LWindow* d) {
            d->SetCheck(104, 1);
            d->SetCheck(103, 0);
            d->SetDateTime(106, Local(2026, 3, 10, 0, 0, 0));
            // The 9th lies before the 10th, so the first OK must leave the dialog open with a tip
            // on the end date. Only then can the lambda correct the date and press OK a second
            // time.
            d->SetDateTime(108, Local(2026, 3, 9, 0, 0, 0));
            ClickControl(d, kCommandOK);
            tip = TipAt(d, 108);
            d->SetDateTime(108, Local(2026, 3, 10, 0, 0, 0));
            ClickControl(d, kCommandOK);
        });
        EXPECT_TRUE(chosen.Run(0));
        EXPECT_EQ(tip, "終了日は開始日以降でなければなりません。");
        EXPECT_EQ(given, 1);
        // Both dates were set to midnight of the 10th and come back equal, so the end is not
        // stretched to the last second of its day here.
        EXPECT_EQ(start, end) << "equal dates pass";
    }
    StatementDialogsSetClock(nullptr);
}

TEST(StatementDialogs, TheCustomerStatementsDialog) {
    Business b(0);
    // The picture shows the default period: one fixed day.
    StatementDialogsSetClock(Now);
    g_now = Local(2026, 3, 17, 10, 30, 0);
    // Put in unsorted, so that finding Acme in the first row shows the list's own sorting.
    for (const char* name : {"山田", "Acme", "佐藤"}) b.Put("Customers", name, "Phone", "1");
    LStringListTemplate<char> ids;
    int kind = -1, given = -1;
    int64_t start = 0, end = 0;
    bool byDate = true, ascending = false;
    LCustomerStatementsDialog dialog(&b.profile, &ids, &kind, &given, &start, &end, &byDate, &ascending);
    std::vector<std::string> rows;
    bool allOffAfterOne = false, allStillOff = false;
    std::string noneTip, datesTip;
    bool looks = false;
    AnswerModalWhenShown([&](LWindow* d) {
        // The picture is compared before anything is touched, as every later step changes what the
        // dialog shows.
        looks = MatchesGolden(d, "customer_statements_dialog", 40, 0.01);
        for (int row = 0; row < d->GetListViewRowCount(104); row++) {
            char cell[260];
            rows.push_back(d->GetListViewItemText(104, row, 0, cell));
            EXPECT_TRUE(d->IsListViewRowChecked(104, row));
        }
        // With the automatic period an end before the start still refuses.
        int64_t first = d->GetDateTime(115);
        d->SetDateTime(117, first - 86400);
        ClickControl(d, kCommandOK);
        datesTip = TipAt(d, 117);
        // Makes the period valid again. Otherwise the OK with no customer chosen would stop at the
        // date tip and never reach the one on the list.
        d->SetDateTime(117, first + 86400);
        // The second row's box unticked and ticked again with clicks.
        for (bool ticked : {false, true}) {
            EXPECT_TRUE(ClickListCell(d, d, 104, 1, 0));
            EXPECT_TRUE(PumpUntil([&] { return d->IsListViewRowChecked(104, 1) == ticked; }, 30000)) << ticked;
            PumpUntilIdle();
            // Unticking one row must clear box 103, and ticking that row again must not set it,
            // although all three rows are then checked.
            if (ticked) allStillOff = !d->GetCheck(103);
            else allOffAfterOne = !d->GetCheck(103);
        }
        ClickControl(d, 103);  // check all... then none
        PumpUntilIdle();
        // Box 103 is off at this point, so the first click turns it on and this one turns it off
        // again, which leaves no row checked for the next OK.
        if (d->GetCheck(103)) ClickControl(d, 103);
        PumpUntilIdle();
        ClickControl(d, kCommandOK);
        noneTip = TipAt(d, 104);
        // Rows 0 and 2 are checked and row 1 is left out, so the ids must follow the checked rows
        // in display order and not simply the first two.
        d->SetListViewRowChecked(104, 0, true);
        d->SetListViewRowChecked(104, 2, true);
        d->SetCheck(105, 0);
        d->SetCheck(124, 1);
        d->SetCheck(121, 0);
        ClickControl(d, kCommandOK);
    });
    EXPECT_TRUE(dialog.Run(0));
    // Reset ahead of the ASSERT lines, which leave the test at once when they fail.
    StatementDialogsSetClock(nullptr);
    EXPECT_TRUE(looks);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Acme");
    EXPECT_EQ(datesTip, "終了日は開始日以降でなければなりません。");
    EXPECT_TRUE(allOffAfterOne);
    EXPECT_TRUE(allStillOff);
    EXPECT_EQ(noneTip, "取引先を選択してください");
    ASSERT_EQ(ids.GetCount(), 2u);
    EXPECT_STREQ(ids.Get(0), rows[0].c_str());
    // Compared with the row as it was read, so the order of the two Japanese names is not fixed by
    // this test.
    EXPECT_STREQ(ids.Get(1), rows[2].c_str());
    // The output choices have the ids 120 to 124, and the checked one comes back as its offset:
    // 124 - 120 = 4.
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(given, 0);
    EXPECT_FALSE(byDate);
    EXPECT_TRUE(ascending);
}

namespace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};
Rect RectOf(LWindow* d, int id) {
    Rect r;
    d->GetControlRect(id, &r.x, &r.y, &r.w, &r.h);
    return r;
}
// The output choices' lines, top to bottom, each its ids left to right.
std::vector<std::vector<int>> OutputLines(LWindow* d) {
    std::vector<std::pair<Rect, int>> placed;
    for (int id = 120; id <= 124; id++) placed.push_back({RectOf(d, id), id});
    std::vector<std::vector<int>> lines;
    int lineY = -1;
    for (auto& [r, id] : placed) {
        // A new line starts whenever the y differs from that of the control before, taken in id
        // order. Tops of 200, 200, 200, 224, 224 give {120, 121, 122} and {123, 124}. The y values
        // must match exactly, so choices on one line need the same top.
        if (lines.empty() || r.y != lineY) {
            lines.emplace_back();
            lineY = r.y;
        }
        lines.back().push_back(id);
    }
    return lines;
}

}  // namespace

// The dialog is arranged by its layout table: in a wide client area the five output
// choices share one line, in a narrow one they flow onto two, in their order; at the
// dialog's own size nothing overlaps and the buttons stay inside.
TEST(StatementDialogs, TheOutputChoicesTakeOneLineWhenWideAndTwoWhenNarrow) {
    Business b(0);
    b.Put("Customers", "山田", "Phone", "1");
    LStringListTemplate<char> ids;
    int kind = -1, given = -1;
    int64_t start = 0, end = 0;
    bool byDate = true, ascending = false;
    LCustomerStatementsDialog dialog(&b.profile, &ids, &kind, &given, &start, &end, &byDate, &ascending);
    using Lines = std::vector<std::vector<int>>;
    Lines wide, narrow, own;
    int width = 0, height = 0;
    Rect ok, list, outputsTop, periodBox;
    AnswerModalWhenShown([&](LWindow* d) {
        auto* c = static_cast<LCustomerStatementsDialog*>(d);
        const float cw = d->GetCharWidthPx();
        d->GetClientSizePixels(&width, &height);
        own = OutputLines(d);
        // These rectangles are taken before ArrangeToSize moves the controls, because the checks
        // below are about the dialog's own size.
        ok = RectOf(d, kCommandOK);
        list = RectOf(d, 104);
        periodBox = RectOf(d, 110);
        outputsTop = RectOf(d, 120);
        // Widths are given in character widths, so the outcome does not hang on the font: at 7.5
        // pixels a character the wide area is 750 pixels and the narrow one 450.
        c->ArrangeToSize(int(100 * cw), height);
        wide = OutputLines(d);
        c->ArrangeToSize(int(60 * cw), height);
        narrow = OutputLines(d);
        c->ArrangeToSize(width, height);
        ClickControl(d, kCommandCancel);
    });
    EXPECT_FALSE(dialog.Run(0));
    EXPECT_EQ(wide, (Lines{{120, 121, 122, 123, 124}}));
    EXPECT_EQ(narrow, (Lines{{120, 121, 122}, {123, 124}}));
    EXPECT_GE(own.size(), 2u) << "the dialog's own width is the narrow one";
    EXPECT_LE(ok.y + ok.h, height);
    EXPECT_LE(list.y + list.h, periodBox.y);
    EXPECT_LE(periodBox.y + periodBox.h, outputsTop.y);
    EXPECT_LT(outputsTop.y + outputsTop.h, ok.y);
}

namespace {
std::string g_chosen;
// Plays the user's choice in the save panel, with true for a confirmed one. The folder is the part
// before the last slash: "/tmp/a/x.pdf" gives "/tmp/a".
bool ChosenPath(LViewHandle, char* fileName, char* folder) {
    snprintf(fileName, 260, "%s", g_chosen.c_str());
    std::string dir = g_chosen.substr(0, g_chosen.rfind('/'));
    snprintf(folder, 260, "%s", dir.c_str());
    return true;
}
// Reads the text back through the pdftotext tool. If the tool is missing or cannot read the file
// the result is empty, as its error output is dropped, and the searches for expected words then
// fail.
std::string PdfText(const std::string& path) {
    std::string command = "pdftotext -enc UTF-8 '" + path + "' - 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}
}  // namespace

TEST(StatementDialogs, SavingAStatementAsPdf) {
    Business b(0);
    b.Put("Customers", "山田商店", "Phone", "1");
    b.Put("Invoices", "1", "Customer", "山田商店");
    b.Put("Invoices", "1", "Total", "1000");
    SelectBusiness(b.profile, b.profile.dataFolder);
    StatementRef ref;
    ref.business = &b.profile;
    ref.customer = "山田商店";
    StatementSetSavePanel(ChosenPath);
    g_chosen = b.dir.Path() + "/明細.pdf";
    char path[260] = "";
    EXPECT_TRUE(SaveStatementsAsPdf(0, &ref, path));
    EXPECT_EQ(path, g_chosen);
    std::string text = PdfText(g_chosen);
    EXPECT_NE(text.find("明細書"), std::string::npos) << text;
    EXPECT_NE(text.find("山田商店"), std::string::npos) << text;
    EXPECT_EQ(UserSetting("Settings", "SavePDFFolder"), b.dir.Path());

    // Another process holds the file locked: the message, the file as it was.
    int ready[2];
    // The child writes one byte here once it has the lock. Without this wait the save could run
    // before the file is locked and succeed.
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        int fd = open(g_chosen.c_str(), O_RDWR);
        // The lock belongs to the child's own opening of the file, so it conflicts with one taken
        // in the test's process. It ends when the child is killed.
        flock(fd, LOCK_EX);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        pause();
        // _exit skips the exit handlers and buffers copied from the test process by fork, which
        // must not run twice.
        _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    // An flock lock is only advisory, so pdftotext can still read the file while the child holds
    // it.
    std::string before = PdfText(g_chosen), message;
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        // Joins both texts of the box, so the check does not depend on which of them carries the
        // message.
        message = StringProperty(box, "secondary-text") + StringProperty(box, "text");
        EXPECT_TRUE(PressResponse(box, 1));
    });
    EXPECT_FALSE(SaveStatementsAsPdf(0, &ref, path));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_NE(message.find("この文書は別のプログラムで使われているためアクセスできません"), std::string::npos);
    EXPECT_EQ(PdfText(g_chosen), before);

    // A folder that cannot be written: the failure said, no file.
    g_chosen = b.dir.Path() + "/missing/明細.pdf";
    // Cleared so that the text of the earlier box cannot stand in for this one.
    message.clear();
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        message = StringProperty(box, "secondary-text") + StringProperty(box, "text");
        EXPECT_TRUE(PressResponse(box, 1));
    });
    EXPECT_FALSE(SaveStatementsAsPdf(0, &ref, path));
    EXPECT_NE(message.find("PDFファイルを保存できませんでした。"), std::string::npos) << message;
    EXPECT_NE(access(g_chosen.c_str(), F_OK), 0);
    StatementSetSavePanel(nullptr);
}
