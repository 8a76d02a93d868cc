// The invoice list's delivery statements: the dialog stores recipient, address and
// date in the invoice, then the chosen output runs.
#include <cstdio>
#include <iterator>

#include "app/editors/LDeliveryStatementDialog.h"
#include "app/lists/DocumentListOutput.h"
#include "app/lists/DocumentListSend.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/DeliveryStatementOutputs.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/render/DocumentRef.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystemFolders.h"
#include "framework/gui/LPopupMenu.h"

namespace {

enum : int { kPreview = 2050, kPrint = 2051, kSavePdf = 2052, kEmail = 2053, kFax = 2054 };

}  // namespace

namespace {

// Builds one submenu from a table of entries and hangs it under menu. When Create fails, the
// context menu simply goes without it.
void AddSubmenu(LWindow* window, LPopupMenu& menu, const char* title, const LListMenuEntry* items, size_t count) {
    LPopupMenu sub;
    if (!sub.Create(window, title)) return;
    for (size_t i = 0; i < count; i++) {
        sub.AddItem(items[i].command, items[i].title);
        sub.EnableItem(items[i].command, items[i].enabled);
    }
    menu.AddSubmenu(sub, title);
}

}  // namespace

// Nothing is added in select mode or without a selection. Entries marked with one are enabled for
// a single selected row and greyed for several; entries marked true stay enabled however many rows
// are selected.
void LInvoiceListWindow::AddContextSubmenus(LPopupMenu& menu) {
    if (IsSelectMode() || SelectedCount() == 0) return;
    bool one = SelectedCount() == 1;
    const LListMenuEntry slips[] = {{kListCommandPreviewPackingSlip, "梱包明細書のプレビューを表示", one},
                                    {kListCommandPrintPackingSlips, "梱包明細書を印刷(&P)", true},
                                    {kListCommandEmailPackingSlips, "梱包明細書をメールで送信(&E)", true},
                                    {kListCommandFaxPackingSlip, "梱包明細書をFaxで送信(&F)", one},
                                    {kListCommandSavePackingSlips, "PDFとして保存", true}};
    AddSubmenu(this, menu, "梱包明細書", slips, std::size(slips));
    // Every statement entry depends on one, because DeliveryStatementCommand works on the number
    // of a single row and its dialog fills in a single invoice.
    const LListMenuEntry statements[] = {{kPreview, "納品書をプレビュー", one},
                                         {kPrint, "納品書を印刷", one},
                                         {kSavePdf, "PDFとして保存", one},
                                         {kEmail, "納品書を電子メール送信", one},
                                         {kFax, "納品書をFax送信", one}};
    AddSubmenu(this, menu, "納品書", statements, std::size(statements));
    const LListMenuEntry labels[] = {{kListCommandPreviewShippingLabel, "出荷ラベルをプレビュー", one},
                                     {kListCommandPrintShippingLabels, "出荷ラベルを印刷(&P)", true},
                                     {kListCommandEmailShippingLabel, "出荷ラベルをメールで送信(&E)", true},
                                     {kListCommandFaxShippingLabel, "出荷ラベルをFaxで送信(&F)", one},
                                     {kListCommandSaveShippingLabels, "PDFとして保存", true}};
    AddSubmenu(this, menu, "出荷ラベル", labels, std::size(labels));
}

// Runs one statement command on the selected invoice. The dialog has to return true first: the
// outputs are given the invoice's number or a reference to it, not the entered details, so those
// must already be stored. The dialog opens before id is examined, so an id outside the five cases
// would still show it and then do nothing.
void LInvoiceListWindow::DeliveryStatementCommand(int id) {
    char number[260];
    if (!OneSelected(kind.idColumn, number) || !number[0]) return;
    if (!ShowDeliveryStatementDialog(this, &profile, number)) return;
    DocumentRef ref;
    ref.business = &profile;
    ref.id = number;
    switch (id) {
    case kPreview:
        ShowDeliveryStatementPreview(this, &ref, false);
        return;
    case kPrint:
        PrintDeliveryStatement(&profile, this, &ref);
        return;
    case kEmail:
        EmailDeliveryStatement(&profile, number, this);
        return;
    case kFax:
        FaxDeliveryStatement(&profile, number, this);
        return;
    case kSavePdf: {
        char folder[260];
        // The folder of the last successful save is the starting point; when the setting is
        // missing or empty, the user's documents folder takes its place.
        if (!LUserSettingsGetString("DeliveryStatement", "SaveFolder", "", folder) || !folder[0]) {
            LStringShortTemplate<char> documents;
            LFileGetDocumentsFolder(documents);
            snprintf(folder, sizeof folder, "%s", documents.GetText());
        }
        // The folder is remembered only after the output reports success, so a false result leaves
        // the earlier setting as it was.
        if (OutputDeliveryStatementOfInvoice(&profile, number, this, folder))
            LSettingsSetUserString("DeliveryStatement", "SaveFolder", folder);
        return;
    }
    default:
        return;
    }
}
