// The invoice list's delivery statements: the dialog stores recipient, address and
// date in the invoice, then the chosen output runs.
#include <cstdio>

#include "app/editors/LDeliveryStatementDialog.h"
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

void LInvoiceListWindow::AddContextSubmenus(LPopupMenu& menu) {
    if (IsSelectMode() || SelectedCount() == 0) return;
    bool one = SelectedCount() == 1;
    LPopupMenu sub;
    if (!sub.Create(this, "納品書")) return;
    const LListMenuEntry items[] = {{kPreview, "納品書をプレビュー", one},
                                    {kPrint, "納品書を印刷", one},
                                    {kSavePdf, "PDFとして保存", one},
                                    {kEmail, "納品書を電子メール送信", one},
                                    {kFax, "納品書をFax送信", one}};
    for (const LListMenuEntry& item : items) {
        sub.AddItem(item.command, item.title);
        sub.EnableItem(item.command, item.enabled);
    }
    menu.AddSubmenu(sub, "納品書");
    AddShippingLabelSubmenu(menu);
}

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
        if (!LUserSettingsGetString("Settings", "SavePDFFolder", "", folder) || !folder[0]) {
            LStringShortTemplate<char> documents;
            LFileGetDocumentsFolder(documents);
            snprintf(folder, sizeof folder, "%s", documents.GetText());
        }
        if (OutputDeliveryStatementOfInvoice(&profile, number, this, folder))
            LSettingsSetString(kSettingsCurrentUser, "Settings", "SavePDFFolder", folder);
        return;
    }
    default:
        return;
    }
}
