/*
 * Shows the log text stored in an invoice and lets the user print it or save it to a file. OnInit
 * loads the text into a read-only view and enables the two actions only when there is some.
 * Printing goes through a page source made from the invoice's id, while saving writes the text the
 * view holds. Neither action ends the dialog, so both can be repeated until it is closed.
 */
#include "app/editors/LInvoiceLogDialog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "app/output/DocumentOutput.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/LInvoiceLogPageSource.h"
#include "app/render/PaperGeometry.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LUserFileMode.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"

namespace {

constexpr unsigned kLogLockTimeoutMs = 500;
// A name and a pattern, each ended by a NUL; the literal's own terminator adds the second NUL that
// closes the list.
constexpr char kLogFilter[] = "履歴ファイル\0*.log\0";

LInvoiceLogDialog* g_current = nullptr;

void LogLayout(LWindow* w, int x, int y, int withButtons) {
    LEditFlags flags;
    flags.bBorder = true;
    flags.bVScroll = true;
    flags.bReadOnly = true;
    w->CreateEditView(kInvoiceLogTextId, &flags, x + 18, y + 14, 651, 191);
    w->CreateSeparator(9501, x + 18, y + 215, 644);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 231);
    w->CreatePushButton(kInvoiceLogSaveId, "保存", x + 236, y + 231, 200, 21);
    w->CreatePushButton(kCommandCancel, "閉じる", x + 450, y + 231, 100, 21);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "印刷", x + 564, y + 231, 100, 21);
}

}  // namespace

bool SaveInvoiceRecordLogToFile(const char* path, const char* text) {
    // Saved where the user chose, as their PDF and CSV files are: a new file takes the
    // mode their own mask gives, a file it replaces keeps its mode.
    int fd = LUserFileOpen(path);
    // Nothing is open at this point, so there is nothing to close.
    if (fd < 0) return false;
    // Locked before anything changes: a file another program holds stays as it was.
    if (LFileLockWithRetry(fd, LOCK_EX, kLogLockTimeoutMs) != 0) {
        close(fd);
        return false;
    }
    // The old content goes only once the lock is held. From here a failure leaves the file emptied
    // or partly written, and false reports it. An empty text gives an empty file and true.
    bool ok = ftruncate(fd, 0) == 0;
    size_t left = strlen(text);
    for (const char* p = text; ok && left > 0;) {
        // write may take fewer bytes than asked: of 5000 bytes with 4096 taken, p moves on by 4096
        // and the next round writes the remaining 904. Zero or an error ends the loop as a
        // failure.
        ssize_t n = write(fd, p, left);
        if (n <= 0) ok = false;
        else p += n, left -= size_t(n);
    }
    // Closing the descriptor also gives up the lock, so it comes after the last write.
    close(fd);
    return ok;
}

LInvoiceLogDialog::LInvoiceLogDialog(LProfile* b, const char* id) : business(b) {
    // The id is copied, so the caller's string need not outlive the constructor; a null id becomes
    // an empty one. The profile is kept as a pointer and must outlive the dialog.
    LTextCopyUtf8(invoiceId, id ? id : "", sizeof invoiceId);
}

LInvoiceLogDialog* LInvoiceLogDialog::Current() { return g_current; }

bool LInvoiceLogDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("請求書の記録履歴", 680, 268, LogLayout, false);
    // The previous dialog is put back after the modal run, so Current() is right again when one
    // log dialog was opened over another.
    LInvoiceLogDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

void LInvoiceLogDialog::OnInit() {
    LStringLongTemplate<char> log;
    LInvoiceRecord invoice;
    // An invoice that isn't found leaves log empty, which looks the same as an invoice without a
    // log: an empty view with both actions disabled.
    if (ProfileFindInvoice(*business, invoice, invoiceId)) invoice.record.GetLongString("InvLog", "", log);
    SetControlTextLong(kInvoiceLogTextId, log);
    SetButtonText(kCommandOK, "印刷");
    SetButtonText(kCommandCancel, "閉じる");
    EnableControl(kCommandOK, !log.IsEmpty());
    EnableControl(kInvoiceLogSaveId, !log.IsEmpty());
    // Close is the default button, so the default action doesn't start a print.
    SetDefaultButton(kCommandCancel);
}

bool LInvoiceLogDialog::OnOK() {
    DocumentRef reference;
    reference.business = business;
    reference.id = invoiceId;
    // The source is given the address of reference, which is declared first and so outlives it.
    LInvoiceLogPageSource source(&reference);
    if (PrintDocumentSource(business, this, &source, DocumentGetPaperSize(&reference))) printed++;
    // False even after a successful print: this is what keeps the dialog open. The caller can read
    // the number of successful prints from printed.
    return false;
}

void LInvoiceLogDialog::OnCommand(int id, int extraDetail) {
    if (id != kInvoiceLogSaveId) {
        LDialog::OnCommand(id, extraDetail);
        return;
    }
    LStringLongTemplate<char> text;
    GetControlTextLong(kInvoiceLogTextId, text);
    // Covers a save command that arrives although the button is disabled for an empty log.
    if (text.IsEmpty()) return;
    // fileName goes in as the suggested pattern and comes back as the chosen path; cancelling
    // returns without a message.
    char fileName[260] = "*.log", folder[260] = "";
    if (!LFileDialogSave(GetViewHandle(), fileName, "履歴ファイルに保存", folder, kLogFilter, "log")) return;
    if (!SaveInvoiceRecordLogToFile(fileName, text.GetText()))
        LMessageBoxOK(GetViewHandle(),
                      "書き込み用に選択したファイルを開くことができません。書き込み許可があるかどうか確認してください。",
                      "履歴ファイルに保存");
}

void LInvoiceLogDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "recordslog"); }

void ShowInvoiceRecordLog(LViewHandle parent, LProfile& business, const char* invoiceId) {
    LInvoiceLogDialog dialog(&business, invoiceId);
    dialog.Run(parent);
}
