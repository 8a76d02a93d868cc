/*
 * Carries printing, previewing, PDF saving and label faxing from a list's selected ids to the
 * routines that do the work. ListOutputCommand picks the action from the command id; the action
 * wraps an id in a DocumentRef and calls through the function pointers of the LListOutputKind row
 * it was given. The small adapters at the top give routines with differing parameters the one
 * signature the table needs. The state kept between commands is the save folder, stored in the
 * user settings under the row's section.
 */
#include "app/lists/DocumentListOutput.h"

#include <cstdio>
#include <cstring>

#include "app/editors/EditorRoutines.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/editors/LInvoiceLogDialog.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/output/DocumentOutput.h"
#include "app/output/DocumentSendActions.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/SaveAsPdf.h"
#include "app/records/InvoiceSendLog.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystemFolders.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/gui/LWindow.h"

namespace {

// Fills just the business and the id; callers that have instructions set templateName on the
// result before passing it on.
DocumentRef Ref(LProfile& business, const char* id) {
    DocumentRef ref;
    ref.business = &business;
    ref.id = id;
    return ref;
}

bool PrintInvoiceOf(LWindow& w, const DocumentRef& d) {
    return PrintInvoiceAndLog(*d.business, d.id, w.GetViewHandle());
}
bool PrintOrderOf(LWindow& w, const DocumentRef& d) { return PrintOrder(d.business, &w, &d); }
bool PrintQuoteOf(LWindow& w, const DocumentRef& d) { return PrintQuote(d.business, &w, &d); }
bool PrintReceiptOf(LWindow& w, const DocumentRef& d) { return PrintPaymentReceipt(d.business, d.id, &w); }
bool PrintPackingSlipOf(LWindow& w, const DocumentRef& d) { return PrintPackingSlip(d.business, &w, &d); }
bool PrintShippingLabelOf(LWindow& w, const DocumentRef& d) {
    return PrintShippingLabelText(d.business, d.id, d.templateName, &w);
}
bool PrintCreditNoteOf(LWindow& w, const DocumentRef& d) {
    // The credit note adapters call through pointers held in CreditNoteWindowSeams. An unset
    // pointer makes the action return false instead of being called.
    auto print = CreditNoteWindowSeams().print;
    return print && print(w, *d.business, d.id);
}

// A printed preview counts as a print in the invoice's log.
bool PreviewInvoiceOf(LWindow& w, const DocumentRef& d) {
    // A fresh reference is built so that the preview sees only business and id; the templateName
    // that ListPreviewDocument set on d is not passed along. The log entry is written only once
    // the preview has returned true.
    DocumentRef plain = Ref(*d.business, d.id);
    if (!ShowInvoicePreview(&w, &plain, false, "請求書", false, false)) return false;
    LogInvoicePrintedById(*d.business, d.id, true);
    return true;
}
bool PreviewOrderOf(LWindow& w, const DocumentRef& d) { return ShowOrderPreview(&w, &d, false, "Order", false, false); }
bool PreviewQuoteOf(LWindow& w, const DocumentRef& d) { return ShowQuotePreview(&w, &d, false, false, false); }
bool PreviewReceiptOf(LWindow& w, const DocumentRef& d) {
    return ShowPaymentReceiptPreview(d.business, d.id, &w, false);
}
bool PreviewPackingSlipOf(LWindow& w, const DocumentRef& d) {
    return ShowPackingSlipPreview(d.business, d.id, &w, false);
}
bool PreviewShippingLabelOf(LWindow& w, const DocumentRef& d) {
    return ShowShippingLabelPreview(d.business, d.id, d.templateName, &w, false);
}

// The save routine is a template argument, so each instantiation is a plain function whose address
// fits the saveOne pointer. It unpacks the reference into the separate arguments these routines
// take. ToFolder does the same for saveToFolder, where the folder is input only.
template <bool (*Save)(LProfile*, const char*, LWindow*, char*)>
bool SaveNamed(LWindow& w, const DocumentRef& d, char* folder260) {
    return Save(d.business, d.id, &w, folder260);
}
bool SaveShippingLabelNamed(LWindow& w, const DocumentRef& d, char* folder260) {
    return SaveShippingLabelPdfNamedForCompany(d.business, d.id, d.templateName, &w, folder260);
}
bool SaveCreditNoteThroughPanel(LWindow& w, const DocumentRef& d, char* folder260) {
    auto save = CreditNoteWindowSeams().savePdf;
    return save && save(w, *d.business, d.id, folder260);
}

template <bool (*Save)(LProfile*, const char*, LWindow*, const char*)>
bool ToFolder(LWindow& w, const DocumentRef& d, const char* folder) {
    return Save(d.business, d.id, &w, folder);
}
bool ShippingLabelToFolder(LWindow& w, const DocumentRef& d, const char* folder) {
    return SaveShippingLabelToFolder(d.business, d.id, d.templateName, &w, folder);
}
bool WriteCreditNoteToFolder(LWindow&, const DocumentRef& d, const char* folder) {
    auto write = CreditNoteWindowSeams().savePdfToFolder;
    // The stem must end in the same word as kCreditNoteListOutput, because the overwrite question
    // builds its path from that word. CompanyNameOf fills at most 260 bytes, so with the nine
    // UTF-8 bytes of the word the result stays well inside 600.
    char company[260], stem[600];
    CompanyNameOf(d.business, company);
    snprintf(stem, sizeof stem, "%s貸方票", company);
    return write && write(*d.business, d.id, stem, folder);
}
bool ChooseCreditNoteFolder(LWindow& w, const char* title, char* folder260) {
    auto choose = CreditNoteWindowSeams().chooseFolder;
    return choose && choose(w, title, folder260);
}

// A damaged document is told about instead of output; true when id was refused so.
bool RefusedAsDamaged(LWindow& window, LProfile& business, const LListOutputKind& kind, const std::string& id) {
    // A kind without a lookup is never refused: the null test comes first and ends the expression,
    // so such ids go straight to output.
    return kind.find && EditorRefusesDamaged(window.GetViewHandle(), business, kind.find, id.c_str(), kind.word);
}

bool ChooseFolder(LWindow& window, const LListOutputKind& kind, char* folder260) {
    if (kind.chooseFolder) return kind.chooseFolder(window, "保存フォルダを検索", folder260);
    // The choice goes into its own buffer, so a cancelled or empty choice leaves the caller's
    // folder as it was.
    char chosen[260] = "";
    if (!ShowChooseFolderDialog(window.GetViewHandle(), "保存フォルダを検索", folder260, chosen) || !chosen[0])
        return false;
    LTextCopyUtf8(folder260, chosen, 260);
    return true;
}

}  // namespace

// The initializers follow the field order of LListOutputKind, ending with chooseFolder,
// asksInstructions and find. The section is also the settings key, so renaming it would lose the
// folder users have stored.
const LListOutputKind kInvoiceListOutput{
    "Invoice", "請求書",
    "選択した請求書のうち1通がフォルダ内に既に存在します。既存のファイルを上書きしますか？", "請求書を上書きする",
    PrintInvoiceOf, PreviewInvoiceOf, SaveNamed<SaveInvoicePdfNamedForCompany>, ToFolder<SaveInvoiceToFolder>,
    nullptr, false, ProfileFindInvoice};
const LListOutputKind kOrderListOutput{
    "Order", "注文書",
    "選択した注文書のうち1通がフォルダ内に既に存在します。既存の注文書を上書きしますか？", "注文書を上書きする",
    PrintOrderOf, PreviewOrderOf, SaveNamed<SaveOrderPdfNamedForCompany>, ToFolder<SaveOrderToFolder>, nullptr,
    false, ProfileFindOrder};
const LListOutputKind kQuoteListOutput{
    "Quote", "見積書",
    "選択した見積書のうち1通がフォルダ内に既に存在します。既存の見積書を上書きしますか？", "見積書を上書きする",
    PrintQuoteOf, PreviewQuoteOf, SaveNamed<SaveQuotePdfNamedForCompany>, ToFolder<SaveQuoteToFolder>, nullptr,
    false, ProfileFindQuote};
const LListOutputKind kPaymentListOutput{
    "Payment", "領収書",
    "選択した入金のうち1つがフォルダ内に既に存在します。既存の入金を上書きしますか？", "入金を上書きする",
    PrintReceiptOf, PreviewReceiptOf, SaveNamed<SaveReceiptPdfNamedForCompany>, ToFolder<SaveReceiptToFolder>,
    nullptr, false};
// The packing slip's writer asks about each file already there itself.
const LListOutputKind kPackingSlipListOutput{
    "PackingSlip", "梱包明細書", nullptr, nullptr, PrintPackingSlipOf, PreviewPackingSlipOf,
    SaveNamed<SavePackingSlipPdfNamedForCompany>, ToFolder<SavePackingSlipToFolder>, nullptr, false,
    ProfileFindInvoice};
// The null preview makes ListPreviewDocument return false for credit notes before it shows
// anything. This row is also the one with its own folder chooser.
const LListOutputKind kCreditNoteListOutput{
    "CreditNote", "貸方票",
    "選択した請求書のうち1通の貸方票が既にフォルダに存在します。既存の貸方票を上書きしますか？", "貸方票を上書きする",
    PrintCreditNoteOf, nullptr, SaveCreditNoteThroughPanel, WriteCreditNoteToFolder, ChooseCreditNoteFolder, false,
    ProfileFindCreditNote};
// The true turns on the instructions question, and the lookup is left at its null default, so no
// damage check runs for labels.
const LListOutputKind kShippingLabelListOutput{
    "ShipLabel", "出荷ラベル",
    "選択した請求書のうち1通の出荷ラベルが既にフォルダに存在します。既存のラベルを上書きしますか？", "出荷ラベルを上書き",
    PrintShippingLabelOf, PreviewShippingLabelOf, SaveShippingLabelNamed, ShippingLabelToFolder, nullptr, true};

// The buffer is cleared first, so text left from an earlier call can't appear as the starting
// value.
bool ListAskShippingInstructions(LWindow& window, char* instructions260) {
    instructions260[0] = 0;
    return LDialogAskText(instructions260, "出荷ラベル", window.GetViewHandle(), "発送上の指示事項をご記入ください：",
                          "shiplabel", "", "OK");
}

// The instructions are asked before the loop and shared by all labels; cancelling prints nothing.
// The result of each print is ignored, so one failed document does not hold back the rest.
void ListPrintDocuments(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                        const LListOutputKind& kind) {
    if (ids.empty()) return;
    char instructions[260] = "";
    if (kind.asksInstructions && !ListAskShippingInstructions(window, instructions)) return;
    for (const std::string& id : ids) {
        // The window is tested again for each id because both the damage message and the print
        // routine are handed it. With ids "12", "" and "13", only "12" is printed.
        if (id.empty() || !window.IsAlive()) return;
        // A damaged document skips just itself, unlike an empty id, which ends the whole run.
        if (RefusedAsDamaged(window, business, kind, id)) continue;
        DocumentRef ref = Ref(business, id.c_str());
        ref.templateName = instructions;
        kind.print(window, ref);
    }
}

bool ListPreviewDocument(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                         const LListOutputKind& kind) {
    // The damage check follows this test and precedes the instructions, so nobody types
    // instructions for a document that is then refused.
    if (ids.size() != 1 || ids[0].empty() || !kind.preview) return false;
    if (RefusedAsDamaged(window, business, kind, ids[0])) return false;
    char instructions[260] = "";
    if (kind.asksInstructions && !ListAskShippingInstructions(window, instructions)) return false;
    DocumentRef ref = Ref(business, ids[0].c_str());
    ref.templateName = instructions;
    return kind.preview(window, ref);
}

void ListSaveDocumentsPdf(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                          const LListOutputKind& kind) {
    if (ids.empty()) return;
    char instructions[260] = "";
    if (kind.asksInstructions && !ListAskShippingInstructions(window, instructions)) return;
    // Damaged documents are sorted out before the folder is looked up, so their messages all come
    // first. The number left over, not the number selected, decides between the save panel and the
    // folder chooser: three rows with two damaged ones are saved as a single document.
    std::vector<std::string> readable;
    for (const std::string& id : ids)
        if (!RefusedAsDamaged(window, business, kind, id)) readable.push_back(id);
    if (readable.empty()) return;
    char folder[260] = "";
    // The starting folder is the one stored for this kind, or the user's documents folder when
    // none is stored. Should that have no text either, the folder stays empty.
    LUserSettingsGetString(kind.section, "SaveFolder", "", folder);
    if (!folder[0]) {
        LStringShortTemplate<char> documents;
        LFileGetDocumentsFolder(documents);
        LTextCopyUtf8(folder, documents.GetText() ? documents.GetText() : "", sizeof folder);
    }
    if (readable.size() == 1) {
        DocumentRef ref = Ref(business, readable[0].c_str());
        ref.templateName = instructions;
        // The folder buffer goes in as the starting place and comes back as the user's choice, so
        // it is stored only after saveOne returns true.
        if (!readable[0].empty() && kind.saveOne(window, ref, folder))
            LSettingsSetUserString(kind.section, "SaveFolder", folder);
        return;
    }
    // Cancelling here leaves before a file is written or the stored folder is changed.
    if (!ChooseFolder(window, kind, folder)) return;
    // The first existing file's answer holds for all later ones.
    bool asked = false, overwriteAll = false;
    // Take A and C already in the folder and B new. Answering no at A skips A, writes B, and skips
    // C without asking again. Answering yes at A writes all three, and C is no longer looked up.
    for (const std::string& id : readable) {
        if (id.empty()) continue;
        // The existence test is skipped for kinds without a question and once overwriting was
        // agreed; both then go straight to saveToFolder.
        if (kind.question && !overwriteAll && MakeDocumentPdfPath(business, id.c_str(), folder, kind.word)) {
            if (asked) continue;
            // Set before the dialog runs, so that a refusal is remembered too: asked without
            // overwriteAll means no for later existing files.
            asked = true;
            if (!LMessageBoxYesNo(window.GetViewHandle(), kind.question, kind.heading, "上書きする", "キャンセル"))
                continue;
            overwriteAll = true;
        }
        DocumentRef ref = Ref(business, id.c_str());
        ref.templateName = instructions;
        kind.saveToFolder(window, ref, folder);
    }
    // Reached whenever a folder was chosen, even if the answer about existing files left nothing
    // to write.
    LSettingsSetUserString(kind.section, "SaveFolder", folder);
}

void ListFaxShippingLabel(LWindow& window, LProfile& business, const std::vector<std::string>& ids) {
    char instructions[260] = "";
    // The conditions run left to right: the instructions dialog opens only for exactly one row,
    // and the id is tested for being empty after it.
    if (ids.size() != 1 || !ListAskShippingInstructions(window, instructions) || ids[0].empty()) return;
    char error[260] = "";
    // Nothing more is shown after a success, or after a failure that left the error text empty.
    if (FaxShippingLabel(&business, ids[0].c_str(), instructions, &window, error) || !*error) return;
    // A failed send has offered its settings; a missing number is said here.
    if (strcmp(error, kFaxSendError) != 0) LMessageBoxOK(window.GetViewHandle(), error, "Faxの送信に失敗しました。");
}

void ListShowInvoiceRecordLog(LWindow& window, LProfile& business, const std::vector<std::string>& ids) {
    if (ids.size() == 1 && !ids[0].empty()) ShowInvoiceRecordLog(window.GetViewHandle(), business, ids[0].c_str());
}

// The result says whether the id belongs to this group, not whether the output worked: a cancelled
// save or a refused preview still returns true. A caller can therefore try its own commands when
// it gets false.
bool ListOutputCommand(LWindow& window, LProfile& business, int id, const std::vector<std::string>& ids,
                       const LListOutputKind& kind) {
    switch (id) {
    case kListCommandPrint:
        ListPrintDocuments(window, business, ids, kind);
        return true;
    case kListCommandPreview:
        ListPreviewDocument(window, business, ids, kind);
        return true;
    case kListCommandSavePdf:
        ListSaveDocumentsPdf(window, business, ids, kind);
        return true;
    default:
        return false;
    }
}

// The command id is not checked for being one of this group: anything but the preview id is
// enabled from one selected row upwards.
bool ListOutputEnabled(int id, int selected) { return id == kListCommandPreview ? selected == 1 : selected > 0; }
