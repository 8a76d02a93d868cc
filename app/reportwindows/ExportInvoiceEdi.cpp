/*
 * Exports the invoices selected in a list window to EDI files. The number of selected rows picks
 * the path: fewer than two goes through a save panel for that one file, more goes through a folder
 * panel and a batch run that collects its messages. Both hand over AskDetails with the window as
 * context, so the details dialog opens over that window, and both report failures in the same
 * message box.
 */
#include "app/reportwindows/ExportInvoiceEdi.h"

#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
#include "app/reports/EdiExport.h"
#include "app/reportwindows/LEdiDetailsDialog.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"

namespace {

constexpr char kPanelTitle[] = "保存フォルダを検索";
// Label and pattern are separated by embedded zeros, so the text has to travel as this whole
// array; a copy made with strlen would end after the label.
constexpr char kAllFilesFilter[] = "全てのファイル\0*.*\0";
constexpr char kFailureHeading[] = "EDI用の書式に保存できませんでした";

// context must be the LWindow passed along with the callback, as the cast is not checked.
bool AskDetails(EdiInvoiceExport& record, void* context) {
    LEdiDetailsDialog dialog(&record);
    return dialog.Run(static_cast<LWindow*>(context)->GetViewHandle());
}

bool AskOverwrite(const char* text, void* context) {
    return LMessageBoxYesNo(static_cast<LWindow*>(context)->GetViewHandle(), text, "上書きする", "上書きする",
                            "キャンセル");
}

void ReportFailures(LWindow& window, const LStringListTemplate<char>& messages) {
    if (messages.GetCount() == 0) return;
    LStringLongTemplate<char> text;
    for (uint64_t i = 0; i < messages.GetCount(); i++) {
        // The break goes before each message but the first, so three messages give two breaks and
        // none at the end.
        if (i) text.Append("\n");
        text.Append(messages.Get(i));
    }
    LMessageBoxOK(window.GetViewHandle(), text.data, kFailureHeading);
}

void ExportOne(LWindow& window, LProfile& profile, const char* number, char* folder, time_t now) {
    char path[260];
    EdiExportFilePath(path, profile, number, folder);
    // An empty path ends the export silently, before the panel opens.
    if (!path[0]) return;
    if (!LFileDialogSaveFile(window.GetViewHandle(), path, kPanelTitle, folder, kAllFilesFilter, "txt")) return;
    char message[260];
    int result = ExportInvoiceEdiFile(profile, number, AskDetails, &window, path, now, message);
    // Cancelling returns before the folder is stored, while a failed export shows its message and
    // still stores it.
    if (result == kEdiCancelled) return;
    if (result == kEdiFailed) {
        LStringListTemplate<char> messages;
        messages.Add(message);
        ReportFailures(window, messages);
    }
    LSettingsSetUserString("Invoice", "ExportEDIFolder", folder);
}

}  // namespace

void ExportInvoiceEdi(LWindow& window, LProfile& profile, time_t now) {
    if (now == 0) now = time(nullptr);
    int first = window.GetListViewFirstSelectedRow(kEdiInvoiceListId);
    if (first < 0) return;
    char folder[260];
    EdiExportFolder(folder);
    char number[260];
    if (window.GetListViewSelectedCount(kEdiInvoiceListId) < 2) {
        if (!window.GetListViewItemText(kEdiInvoiceListId, first, 1, number) || !number[0]) return;
        ExportOne(window, profile, number, folder, now);
        return;
    }
    char chosen[260] = {};
    if (!ShowChooseFolderDialog(window.GetViewHandle(), kPanelTitle, folder, chosen)) return;
    LStringListTemplate<char> numbers;
    int rows = window.GetListViewRowCount(kEdiInvoiceListId);
    for (int row = 0; row < rows; row++) {
        if (!window.IsListViewRowSelected(kEdiInvoiceListId, row)) continue;
        // Rows whose number is empty or cannot be read are left out of the batch without a
        // message.
        if (window.GetListViewItemText(kEdiInvoiceListId, row, 1, number) && number[0]) numbers.Add(number);
    }
    LStringListTemplate<char> messages;
    ExportInvoiceEdiFiles(profile, numbers, chosen, AskDetails, AskOverwrite, &window, now, messages);
    ReportFailures(window, messages);
}
