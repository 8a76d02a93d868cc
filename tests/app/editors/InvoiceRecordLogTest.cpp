// Printing at recording and the record log: "記録して印刷" prints the invoice on the
// test's own cupsd queue and logs it, a stopped scheduler logs the failure; the log
// dialog prints and stays open; a saved log takes the user's own mask (or replaces what
// an old file held, keeping its mode), and a file another holder has locked is left as it
// was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "InvoiceTestSupport.h"
#include "app/editors/LInvoiceLogDialog.h"
#include "app/output/DocumentOutput.h"
#include "fakes/CupsTestServer.h"
#include "framework/core/LUserFileMode.h"
#include "framework/platform/LCupsPrintBackend.h"

using namespace editortest;
using namespace windowtest;

namespace {

void Recordable(Business& b) {
    b.ThreeTaxes();
    b.Put("Misc", "Invoice", "NumberPrefix", "ABC");
    b.Put("Misc", "Invoice", "FirstTimeUse", "0");
}

std::string LongValue(Business& b, const char* id, const char* name) {
    LRecordTable invoices;
    invoices.OpenFolder(b.profile.dataFolder, "Invoices");
    LRecord invoice;
    LStringLongTemplate<char> text;
    if (invoices.OpenRecord(invoice, id)) invoice.GetLongString(name, "", text);
    return text.GetText() ? text.GetText() : "";
}

// Records a new invoice with the print action; whether the window may close.
bool RecordAndPrint(Business& b) {
    bool closes = false;
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        e->SetComboText(kInvoiceCustomerId, "青葉商店");
        AddTypedLine(e->grid, "作業", "消費税", "1000");
        e->action = 1;
        closes = e->OnOK();
    });
    return closes;
}


}  // namespace

TEST(InvoiceRecordLog, RecordAndPrintReachesTheQueueAndLogsEitherWay) {
    Business b(0);
    Recordable(b);
    testfakes::CupsTestServer server;
    std::string error, file;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_TRUE(server.AddFileQueue("invoices", &file, &error)) << error;
    LCupsPrintBackend backend("invoices");
    backend.SetJobWaitMs(30000);
    DocumentOutputSetPrintBackend(&backend);

    EXPECT_TRUE(RecordAndPrint(b)) << backend.LastError() << server.ErrorLog();
    std::string text;
    const char* argv[] = {"/usr/bin/pdftotext", file.c_str(), "-", nullptr};
    EXPECT_EQ(testfakes::RunProgram(argv, &text), 0);
    EXPECT_NE(text.find("ABC10000"), std::string::npos) << text;
    std::string log = LongValue(b, "ABC10000", "InvLog");
    EXPECT_NE(log.find(" 請求書ABC10000が印刷されました。\r\n"), std::string::npos) << log;
    EXPECT_EQ(LongValue(b, "ABC10000", "InvoiceWasPrinted"), "1");

    // No scheduler: the invoice is recorded, the window stays and the log says so.
    server.Stop();
    EXPECT_FALSE(RecordAndPrint(b));
    EXPECT_EQ(LongValue(b, "ABC10001", "IsDraft"), "0");
    log = LongValue(b, "ABC10001", "InvLog");
    EXPECT_NE(log.find(" 請求書ABC10001の印刷に失敗しました。\r\n"), std::string::npos) << log;
    EXPECT_EQ(LongValue(b, "ABC10001", "InvoiceWasPrinted"), "1");
    DocumentOutputSetPrintBackend(nullptr);
}

TEST(InvoiceRecordLog, TheDialogPrintsAndStaysOpenAndSavesPrivately) {
    Business b(0);
    b.Put("Invoices", "ABC1", "InvLog", "2026-12-13 10:00:00 請求書ABC1が印刷されました。");
    testfakes::CupsTestServer server;
    std::string error, file;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_TRUE(server.AddFileQueue("invoices", &file, &error)) << error;
    LCupsPrintBackend backend("invoices");
    backend.SetJobWaitMs(30000);
    DocumentOutputSetPrintBackend(&backend);
    bool stayed = false;
    AnswerModalWhenShown([&](LWindow* d) {
        auto* log = static_cast<LInvoiceLogDialog*>(d);
        LStringLongTemplate<char> shown;
        d->GetControlTextLong(kInvoiceLogTextId, shown);
        EXPECT_STREQ(shown.GetText(), "2026-12-13 10:00:00 請求書ABC1が印刷されました。");
        d->OnCommand(kCommandOK, 0);
        EXPECT_EQ(log->printed, 1);
        stayed = LInvoiceLogDialog::Current() == log && d->IsVisible();
        d->OnCommand(kCommandCancel, 0);
    });
    ShowInvoiceRecordLog(0, b.profile, "ABC1");
    EXPECT_TRUE(stayed);
    DocumentOutputSetPrintBackend(nullptr);

    // Saved where the user chose, as a PDF or CSV is: a new file takes the mode of the
    // user's own mask, an old one keeps its own while the log replaces what it held.
    mode_t mask = LUserUmask();
    LUserUmaskRemember(022);
    std::string fresh = b.dir.Path() + "/new.log";
    ASSERT_TRUE(SaveInvoiceRecordLogToFile(fresh.c_str(), "履歴"));
    struct stat st = {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    std::string path = b.dir.Path() + "/old.log";
    {
        std::ofstream old(path);
        old << "an older and longer history than the new one";
    }
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(SaveInvoiceRecordLogToFile(path.c_str(), "新しい履歴"));
    EXPECT_EQ(FileText(path), "新しい履歴");
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    LUserUmaskRemember(mask);

    // Another holder's lock: nothing written.
    int holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_FALSE(SaveInvoiceRecordLogToFile(path.c_str(), "上書き"));
    EXPECT_EQ(FileText(path), "新しい履歴");
    close(holder);
}
