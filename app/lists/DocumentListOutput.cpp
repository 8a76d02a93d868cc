#include "app/lists/DocumentListOutput.h"

#include <cstdio>

#include "app/editors/LCreditNoteWindow.h"
#include "app/editors/LInvoiceLogDialog.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/SaveAsPdf.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystemFolders.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"

namespace {

DocumentRef Ref(LProfile& business, const char* id) {
    DocumentRef ref;
    ref.business = &business;
    ref.id = id;
    return ref;
}

bool PrintInvoiceOf(LWindow& w, LProfile& b, const char* id) { return PrintInvoiceAndLog(b, id, w.GetViewHandle()); }
bool PrintOrderOf(LWindow& w, LProfile& b, const char* id) {
    DocumentRef ref = Ref(b, id);
    return PrintOrder(&b, &w, &ref);
}
bool PrintQuoteOf(LWindow& w, LProfile& b, const char* id) {
    DocumentRef ref = Ref(b, id);
    return PrintQuote(&b, &w, &ref);
}
bool PrintReceiptOf(LWindow& w, LProfile& b, const char* id) { return PrintPaymentReceipt(&b, id, &w); }
bool PrintPackingSlipOf(LWindow& w, LProfile& b, const char* id) {
    DocumentRef ref = Ref(b, id);
    return PrintPackingSlip(&b, &w, &ref);
}
bool PrintCreditNoteOf(LWindow& w, LProfile& b, const char* id) {
    auto print = CreditNoteWindowSeams().print;
    return print && print(w, b, id);
}

// A printed preview counts as a print in the invoice's log.
bool PreviewInvoiceOf(LWindow& w, LProfile& b, const char* id) {
    DocumentRef ref = Ref(b, id);
    if (!ShowInvoicePreview(&w, &ref, false, "請求書", false, false)) return false;
    LogInvoicePrinted(b, id, true);
    return true;
}
bool PreviewOrderOf(LWindow& w, LProfile& b, const char* id) {
    DocumentRef ref = Ref(b, id);
    return ShowOrderPreview(&w, &ref, false, "Order", false, false);
}
bool PreviewQuoteOf(LWindow& w, LProfile& b, const char* id) {
    DocumentRef ref = Ref(b, id);
    return ShowQuotePreview(&w, &ref, false, false, false);
}
bool PreviewReceiptOf(LWindow& w, LProfile& b, const char* id) { return ShowPaymentReceiptPreview(&b, id, &w, false); }
bool PreviewPackingSlipOf(LWindow& w, LProfile& b, const char* id) { return ShowPackingSlipPreview(&b, id, &w, false); }

bool SaveNamed(LProfile* b, const char* id, LWindow* p, char* folder260, const char* word,
               bool (*save)(LWindow*, const DocumentRef*, const char*, char*)) {
    char company[260], stem[600];
    CompanyNameOf(b, company);
    snprintf(stem, sizeof stem, "%s%s", company, word);
    DocumentRef ref = Ref(*b, id);
    return save(p, &ref, stem, folder260);
}
bool SaveReceiptNamed(LProfile* b, const char* id, LWindow* p, char* folder260) {
    return SaveNamed(b, id, p, folder260, "領収書", SaveReceiptAsPdf);
}
bool SavePackingSlipNamed(LProfile* b, const char* id, LWindow* p, char* folder260) {
    return SaveNamed(b, id, p, folder260, "梱包明細書", SavePackingSlipAsPdf);
}
bool SaveCreditNoteNamed(LProfile* b, const char* id, LWindow* p, char* folder260) {
    auto save = CreditNoteWindowSeams().savePdf;
    return save && p && save(*p, *b, id, folder260);
}

template <DocumentPdfRenderer (*Renderer)()>
bool WriteToFolder(LProfile& b, const char* id, const char* stem, const char* folder) {
    DocumentRef ref = Ref(b, id);
    return DocumentWritePdfFile(&ref, Renderer(), stem, folder, nullptr);
}
bool WriteCreditNoteToFolder(LProfile& b, const char* id, const char* stem, const char* folder) {
    auto write = CreditNoteWindowSeams().savePdfToFolder;
    return write && write(b, id, stem, folder);
}
bool ChooseCreditNoteFolder(LWindow& w, const char* title, char* folder260) {
    auto choose = CreditNoteWindowSeams().chooseFolder;
    return choose && choose(w, title, folder260);
}

bool ChooseFolder(LWindow& window, const LListOutputKind& kind, char* folder260) {
    if (kind.chooseFolder) return kind.chooseFolder(window, "保存フォルダを検索", folder260);
    char chosen[260] = "";
    if (!ShowChooseFolderDialog(window.GetViewHandle(), "保存フォルダを検索", folder260, chosen) || !chosen[0])
        return false;
    LTextCopyUtf8(folder260, chosen, 260);
    return true;
}

}  // namespace

const LListOutputKind kInvoiceListOutput{
    "Invoice", "請求書",
    "選択した請求書のうち1通がフォルダ内に既に存在します。既存のファイルを上書きしますか？", "請求書を上書きする",
    PrintInvoiceOf, PreviewInvoiceOf, SaveInvoicePdfNamedForCompany, WriteToFolder<InvoicePdfRenderer>, nullptr};
const LListOutputKind kOrderListOutput{
    "Order", "注文書",
    "選択した注文書のうち1通がフォルダ内に既に存在します。既存の注文書を上書きしますか？", "注文書を上書きする",
    PrintOrderOf, PreviewOrderOf, SaveOrderPdfNamedForCompany, WriteToFolder<OrderPdfRenderer>, nullptr};
const LListOutputKind kQuoteListOutput{
    "Quote", "見積書",
    "選択した見積書のうち1通がフォルダ内に既に存在します。既存の見積書を上書きしますか？", "見積書を上書きする",
    PrintQuoteOf, PreviewQuoteOf, SaveQuotePdfNamedForCompany, WriteToFolder<QuotePdfRenderer>, nullptr};
const LListOutputKind kPaymentListOutput{
    "Payment", "領収書",
    "選択した入金のうち1つがフォルダ内に既に存在します。既存の入金を上書きしますか？", "入金を上書きする",
    PrintReceiptOf, PreviewReceiptOf, SaveReceiptNamed, WriteToFolder<ReceiptPdfRenderer>, nullptr};
// The packing slips' question follows the invoices' wording.
const LListOutputKind kPackingSlipListOutput{
    "PackingSlip", "梱包明細書",
    "選択した請求書のうち1通の梱包明細書が既にフォルダに存在します。既存の梱包明細書を上書きしますか？",
    "梱包明細書を上書きする", PrintPackingSlipOf, PreviewPackingSlipOf, SavePackingSlipNamed,
    WriteToFolder<PackingSlipPdfRenderer>, nullptr};
const LListOutputKind kCreditNoteListOutput{
    "CreditNote", "貸方票",
    "選択した請求書のうち1通の貸方票が既にフォルダに存在します。既存の貸方票を上書きしますか？", "貸方票を上書きする",
    PrintCreditNoteOf, nullptr, SaveCreditNoteNamed, WriteCreditNoteToFolder, ChooseCreditNoteFolder};

void ListPrintDocuments(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                        const LListOutputKind& kind) {
    for (const std::string& id : ids) {
        if (id.empty() || !window.IsAlive()) return;
        kind.print(window, business, id.c_str());
    }
}

bool ListPreviewDocument(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                         const LListOutputKind& kind) {
    if (ids.size() != 1 || ids[0].empty() || !kind.preview) return false;
    return kind.preview(window, business, ids[0].c_str());
}

void ListSaveDocumentsPdf(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                          const LListOutputKind& kind) {
    if (ids.empty()) return;
    char folder[260] = "";
    LUserSettingsGetString(kind.section, "SaveFolder", "", folder);
    if (!folder[0]) {
        LStringShortTemplate<char> documents;
        LFileGetDocumentsFolder(documents);
        LTextCopyUtf8(folder, documents.GetText() ? documents.GetText() : "", sizeof folder);
    }
    if (ids.size() == 1) {
        if (!ids[0].empty() && kind.saveOne(&business, ids[0].c_str(), &window, folder))
            LSettingsSetString(kSettingsCurrentUser, kind.section, "SaveFolder", folder);
        return;
    }
    if (!ChooseFolder(window, kind, folder)) return;
    char company[260], stem[600];
    CompanyNameOf(&business, company);
    snprintf(stem, sizeof stem, "%s%s", company, kind.word);
    // The first existing file's answer holds for all later ones.
    bool asked = false, overwriteAll = false;
    for (const std::string& id : ids) {
        if (id.empty()) continue;
        if (!overwriteAll && MakeDocumentPdfPath(business, id.c_str(), folder, kind.word)) {
            if (asked) continue;
            asked = true;
            if (!LMessageBoxYesNo(window.GetViewHandle(), kind.question, kind.heading, "上書きする", "キャンセル"))
                continue;
            overwriteAll = true;
        }
        kind.saveToFolder(business, id.c_str(), stem, folder);
    }
    LSettingsSetString(kSettingsCurrentUser, kind.section, "SaveFolder", folder);
}

void ListShowInvoiceRecordLog(LWindow& window, LProfile& business, const std::vector<std::string>& ids) {
    if (ids.size() == 1 && !ids[0].empty()) ShowInvoiceRecordLog(window.GetViewHandle(), business, ids[0].c_str());
}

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

bool ListOutputEnabled(int id, int selected) { return id == kListCommandPreview ? selected == 1 : selected > 0; }
