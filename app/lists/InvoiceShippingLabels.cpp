// The invoice list's shipping labels: the instructions asked once, then the label of
// each selected invoice previewed (one), printed or saved as PDF (one). E-mail and fax
// stay with the senders and are shown disabled here until they take them.
#include <cstdio>

#include "app/lists/LInvoiceListWindow.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/SaveAsPdf.h"
#include "app/render/DocumentRef.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystemFolders.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LTextEntryDialog.h"

namespace {

using W = LInvoiceListWindow;

// Fits the preview opener to the signature of the output table, with its last argument fixed to
// false.
bool PreviewLabel(LProfile* business, const char* id, const char* instructions, LWindow* parent) {
    return ShowShippingLabelPreview(business, id, instructions, parent, false);
}

// Saves one label and returns whether that succeeded. The start folder comes from the user's
// general PDF setting, or from the documents folder when that setting is missing or empty.
bool SaveLabelPdf(LProfile* business, const char* id, const char* instructions, LWindow* parent) {
    char folder[260] = "";
    if (!LUserSettingsGetString("Settings", "SavePDFFolder", "", folder) || !folder[0]) {
        LStringShortTemplate<char> documents;
        LFileGetDocumentsFolder(documents);
        snprintf(folder, sizeof folder, "%s", documents.GetText());
    }
    // stem has room to spare: a company name of at most 259 bytes plus the 15 UTF-8 bytes of the
    // suffix stays well under 600.
    char company[260], stem[600];
    CompanyNameOf(business, company);
    // The file name adds the invoice number to the stem.
    snprintf(stem, sizeof stem, "%s出荷ラベル", company);
    DocumentRef ref;
    ref.business = business;
    ref.id = id;
    // The label has no field of its own for the instructions in DocumentRef, so they travel in
    // templateName.
    ref.templateName = instructions;
    // A failed save returns before the setting is written, which keeps the previous folder.
    if (!SaveShippingLabelAsPdf(parent, &ref, stem, folder)) return false;
    LSettingsSetString(kSettingsCurrentUser, "Settings", "SavePDFFolder", folder);
    return true;
}

}  // namespace

// One table for the whole process, built on the first call. It is returned by non-const reference,
// so replacing an entry changes it for every later caller. The null last entry, askInstructions,
// makes ShippingLabelCommand use its own text prompt.
LInvoiceLabelOutputs& InvoiceLabelOutputs() {
    static LInvoiceLabelOutputs outputs = {PreviewLabel, PrintShippingLabelText, SaveLabelPdf, nullptr};
    return outputs;
}

// The e-mail and fax entries of the submenu, kCommandLabelPreview + 2 and + 3, are left out, so
// they are not taken for label commands.
bool LInvoiceListWindow::IsShippingLabelCommand(int id) {
    return id == kCommandLabelPreview || id == kCommandLabelPrint || id == kCommandLabelPdf;
}

void LInvoiceListWindow::AddShippingLabelSubmenu(LPopupMenu& menu) {
    LPopupMenu sub;
    if (!sub.Create(this, "出荷ラベル")) return;
    bool one = SelectedCount() == 1;
    const LListMenuEntry items[] = {{kCommandLabelPreview, "出荷ラベルをプレビュー", one},
                                    {kCommandLabelPrint, "出荷ラベルを印刷(&P)", true},
                                    {kCommandLabelPreview + 2, "出荷ラベルをメールで送信(&E)", false},
                                    {kCommandLabelPreview + 3, "出荷ラベルをFaxで送信(&F)", false},
                                    {kCommandLabelPdf, "PDFとして保存", one}};
    for (const LListMenuEntry& item : items) {
        sub.AddItem(item.command, item.title);
        sub.EnableItem(item.command, item.enabled);
    }
    menu.AddSubmenu(sub, "出荷ラベル");
}

// Runs preview, PDF or print for the selection. Any id other than preview and PDF ends in the
// print branch, so callers should test with IsShippingLabelCommand first.
void LInvoiceListWindow::ShippingLabelCommand(int id) {
    std::vector<std::string> numbers = SelectedIds();
    if (numbers.empty() || numbers.front().empty()) return;
    // Preview and PDF use only the first number, so they insist on exactly one; print accepts
    // several.
    if (id != kCommandLabelPrint && numbers.size() != 1) return;
    const LInvoiceLabelOutputs& outputs = InvoiceLabelOutputs();
    // The instructions are asked once for every label of the selection.
    char instructions[260] = "";
    bool asked = outputs.askInstructions
                     ? outputs.askInstructions(this, instructions)
                     : LDialogAskText(instructions, "出荷ラベル", GetViewHandle(), "発送上の指示事項をご記入ください：",
                                      "shiplabel", "", "OK");
    // Cancelling the prompt stops the command before any label is produced.
    if (!asked) return;
    const char* first = numbers.front().c_str();
    if (id == kCommandLabelPreview) {
        outputs.preview(&profile, first, instructions, this);
    } else if (id == kCommandLabelPdf) {
        outputs.savePdf(&profile, first, instructions, this);
    } else {
        // The check above covered only the first number, so an empty one further on is skipped
        // here and the rest still print.
        for (const std::string& number : numbers)
            if (!number.empty()) outputs.print(&profile, number.c_str(), instructions, this);
    }
}
