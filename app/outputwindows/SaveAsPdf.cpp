/*
 * Saves sales documents and labels as PDF files, either through the save panel or straight into a
 * given folder. The wrappers that name files after the company pick a CompanyNamedKind, and
 * CompanyNamedRef turns it into a file stem and a DocumentRef. From there NamedForCompany leads
 * through the kind's save function to SaveDocumentAsPdf and SavePdfThroughPanel, while ToFolder
 * writes without a panel. Packing slips bound for a folder take their own route, which asks before
 * replacing a file.
 */
#include "app/outputwindows/SaveAsPdf.h"

#include <unistd.h>

#include <cstdio>

#include "app/output/DocumentOutput.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LPath.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"

namespace {

using SaveThroughPanelFn = bool (*)(LWindow* parent, const DocumentRef* reference, const char* stem, char* folder260);

// How a kind's wrappers name its file, save it through the panel and draw it.
struct CompanyNamedKind {
    // Used as a printf format with the company name as its one argument, so it must hold exactly
    // one %s: "Acme" and "%s請求書" give "Acme請求書".
    const char* stemFormat;  // of the company name
    // The panel route; used by NamedForCompany.
    SaveThroughPanelFn saveAs;
    // A function that returns the renderer, called only when ToFolder writes. That lets the tables
    // below be constants.
    DocumentPdfRenderer (*renderer)();
    bool receipt;  // the id is a payment's, the receipt's size from its settings
};
// The saveAs signature has no place for a renderer, so this binds the credit note's own and makes
// SaveDocumentAsPdf fit the table.
bool SaveCreditNoteThroughPanel(LWindow* p, const DocumentRef* r, const char* stem, char* folder) {
    return SaveDocumentAsPdf(p, r, CreditNotePdfRenderer(), stem, folder);
}
constexpr CompanyNamedKind kInvoiceNamed{"%s請求書", SaveInvoiceAsPdf, InvoicePdfRenderer, false};
constexpr CompanyNamedKind kOrderNamed{"%s注文書", SaveOrderAsPdf, OrderPdfRenderer, false};
constexpr CompanyNamedKind kQuoteNamed{"%s見積書", SaveQuoteAsPdf, QuotePdfRenderer, false};
constexpr CompanyNamedKind kCreditNoteNamed{"%s貸方票", SaveCreditNoteThroughPanel, CreditNotePdfRenderer, false};
constexpr CompanyNamedKind kPackingSlipNamed{"%s 梱包明細書", SavePackingSlipAsPdf, PackingSlipPdfRenderer, false};
constexpr CompanyNamedKind kReceiptNamed{"%s領収書", SaveReceiptAsPdf, ReceiptPdfRenderer, true};
constexpr CompanyNamedKind kShippingLabelNamed{"%s出荷ラベル", SaveShippingLabelAsPdf, ShippingLabelPdfRenderer, false};
// Shares its stem with the invoice's shipping label; the two differ in the renderer and in the id,
// which is a customer's here.
constexpr CompanyNamedKind kCustomerLabelNamed{"%s出荷ラベル", SaveCustomerShippingLabelAsPdf,
                                               CustomerShippingLabelPdfRenderer, false};

// Fills stem and returns the reference to draw. Taking the array by reference keeps its size
// known, so sizeof below gives 600 and not the size of a pointer.
DocumentRef CompanyNamedRef(LProfile* business, const char* id, const char* instructions, const CompanyNamedKind& kind,
                            char (&stem)[600]) {
    char company[260];
    CompanyNameOf(business, company);
    snprintf(stem, sizeof stem, kind.stemFormat, company);
    // Receipts start from a reference prepared for the payment; other kinds start from a default
    // one. Business and id are then set for both.
    DocumentRef ref = kind.receipt ? ReceiptRefFor(business, id) : DocumentRef{};
    ref.business = business;
    ref.id = id;
    // The label renderers read the text as the instructions: none is an empty one.
    if (instructions) ref.templateName = instructions;
    return ref;
}

// The panel route for an id. The reference and stem are locals, which is enough because the save
// has finished when saveAs returns.
bool NamedForCompany(LProfile* business, const char* id, const char* instructions, LWindow* parent, char* folder260,
                     const CompanyNamedKind& kind) {
    char stem[600];
    DocumentRef ref = CompanyNamedRef(business, id, instructions, kind, stem);
    return kind.saveAs(parent, &ref, stem, folder260);
}

// The direct route: the folder is given, so neither a panel nor a parent window is involved.
bool ToFolder(LProfile* business, const char* id, const char* instructions, const char* folder,
              const CompanyNamedKind& kind) {
    char stem[600];
    DocumentRef ref = CompanyNamedRef(business, id, instructions, kind, stem);
    return DocumentWritePdfFile(&ref, kind.renderer(), stem, folder, nullptr);
}

}  // namespace

// Builds the proposed name from the stem and the document's id, then leaves the panel, the checks
// and the writing to SavePdfThroughPanel. The paper size comes from the same reference that is
// drawn.
bool SaveDocumentAsPdf(LWindow* parent, const DocumentRef* reference, DocumentPdfRenderer render, const char* stem,
                       char* folder260) {
    LStringShortTemplate<char> name;
    DocumentPdfFileName(stem, reference->id, name);
    char proposed[4096];
    // The name comes without its extension, which is added here.
    snprintf(proposed, sizeof proposed, "%s.pdf", name.GetText());
    return SavePdfThroughPanel(parent, proposed, folder260, DocumentGetPaperSize(reference), render, reference);
}

// Shared by the sales documents and the reports, so the document is untyped and must be of the
// type that render expects. False covers a cancel, a locked target and a failed write alike; the
// last two have already been told to the user.
bool SavePdfThroughPanel(LWindow* parent, const char* proposedName, char* folder260, int paperSize,
                         DocumentPdfRenderer render, const void* document) {
    char path[4096];
    snprintf(path, sizeof path, "%s", proposedName ? proposedName : "");
    char folder[260];
    // The panel works on a copy, so the caller's folder stays as it was unless the save succeeds.
    snprintf(folder, sizeof folder, "%s", folder260);
    const PreviewSeams& seams = GetPreviewSeams();
    // A missing seam or a cancel ends without a message.
    if (!seams.chooseSavePath || !seams.chooseSavePath(parent, path, folder)) return false;
    LViewHandle view = parent ? parent->GetViewHandle() : 0;
    // Checked after the panel, since only then is the target known, and before the file is
    // touched.
    if (LFileIsLocked(path)) {
        LMessageBoxOK(view, kPdfLockedText, "PDFに保存");
        return false;
    }
    if (!DocumentWritePdfTo(path, paperSize, render, document)) {
        LMessageBoxOK(view, kPdfNotSavedText, "PDFに保存");
        return false;
    }
    // The caller's buffer must hold 260 bytes. It now names the folder last saved to, which a
    // caller may store, as the report output does.
    snprintf(folder260, 260, "%s", folder);
    return true;
}

// This and the save functions after it fix the renderer for one kind. Their shared signature is
// what CompanyNamedKind::saveAs can point at, so a changed parameter must be changed in all of
// them.
bool SaveInvoiceAsPdf(LWindow* p, const DocumentRef* r, const char* stem, char* folder) {
    return SaveDocumentAsPdf(p, r, InvoicePdfRenderer(), stem, folder);
}
bool SaveOrderAsPdf(LWindow* p, const DocumentRef* r, const char* stem, char* folder) {
    return SaveDocumentAsPdf(p, r, OrderPdfRenderer(), stem, folder);
}
bool SaveQuoteAsPdf(LWindow* p, const DocumentRef* r, const char* stem, char* folder) {
    return SaveDocumentAsPdf(p, r, QuotePdfRenderer(), stem, folder);
}
bool SavePackingSlipAsPdf(LWindow* p, const DocumentRef* r, const char* stem, char* folder) {
    return SaveDocumentAsPdf(p, r, PackingSlipPdfRenderer(), stem, folder);
}
bool SaveReceiptAsPdf(LWindow* p, const DocumentRef* r, const char* stem, char* folder) {
    return SaveDocumentAsPdf(p, r, ReceiptPdfRenderer(), stem, folder);
}
bool SaveShippingLabelAsPdf(LWindow* p, const DocumentRef* r, const char* stem, char* folder) {
    return SaveDocumentAsPdf(p, r, ShippingLabelPdfRenderer(), stem, folder);
}
bool SaveCustomerShippingLabelAsPdf(LWindow* p, const DocumentRef* r, const char* stem, char* folder) {
    return SaveDocumentAsPdf(p, r, CustomerShippingLabelPdfRenderer(), stem, folder);
}

// From here on callers pass ids instead of references; the kind constant selects format, save
// function and renderer together.
bool SaveInvoicePdfNamedForCompany(LProfile* b, const char* id, LWindow* p, char* folder) {
    return NamedForCompany(b, id, nullptr, p, folder, kInvoiceNamed);
}
bool SaveOrderPdfNamedForCompany(LProfile* b, const char* id, LWindow* p, char* folder) {
    return NamedForCompany(b, id, nullptr, p, folder, kOrderNamed);
}
bool SaveQuotePdfNamedForCompany(LProfile* b, const char* id, LWindow* p, char* folder) {
    return NamedForCompany(b, id, nullptr, p, folder, kQuoteNamed);
}
bool SaveCreditNoteAsPdf(LProfile* b, const char* id, LWindow* p, char* folder) {
    return NamedForCompany(b, id, nullptr, p, folder, kCreditNoteNamed);
}
bool SavePackingSlipPdfNamedForCompany(LProfile* b, const char* id, LWindow* p, char* folder) {
    return NamedForCompany(b, id, nullptr, p, folder, kPackingSlipNamed);
}
// The id is a payment's, which the kind's receipt flag makes CompanyNamedRef look up through
// ReceiptRefFor.
bool SaveReceiptPdfNamedForCompany(LProfile* b, const char* id, LWindow* p, char* folder) {
    return NamedForCompany(b, id, nullptr, p, folder, kReceiptNamed);
}
bool SaveShippingLabelPdfNamedForCompany(LProfile* b, const char* id, const char* instructions, LWindow* p,
                                         char* folder) {
    // Null becomes "" so that CompanyNamedRef still assigns the field: for a label, missing
    // instructions mean empty ones and not an untouched field.
    return NamedForCompany(b, id, instructions ? instructions : "", p, folder, kShippingLabelNamed);
}

// The unnamed window parameter is unused; it keeps the folder functions callable in the same way
// as the packing slip's, which needs it.
bool SaveInvoiceToFolder(LProfile* b, const char* id, LWindow*, const char* folder) {
    return ToFolder(b, id, nullptr, folder, kInvoiceNamed);
}
bool SaveOrderToFolder(LProfile* b, const char* id, LWindow*, const char* folder) {
    return ToFolder(b, id, nullptr, folder, kOrderNamed);
}
bool SaveQuoteToFolder(LProfile* b, const char* id, LWindow*, const char* folder) {
    return ToFolder(b, id, nullptr, folder, kQuoteNamed);
}
// Does not use ToFolder: the stem and reference are built the same way, but the writer below may
// have to ask a question over the window.
bool SavePackingSlipToFolder(LProfile* b, const char* id, LWindow* p, const char* folder) {
    char stem[600];
    DocumentRef ref = CompanyNamedRef(b, id, nullptr, kPackingSlipNamed, stem);
    return PackingSlipWritePdfFile(p, &ref, stem, folder);
}
bool SaveReceiptToFolder(LProfile* b, const char* id, LWindow*, const char* folder) {
    return ToFolder(b, id, nullptr, folder, kReceiptNamed);
}
bool SaveShippingLabelToFolder(LProfile* b, const char* id, const char* instructions, LWindow*, const char* folder) {
    return ToFolder(b, id, instructions ? instructions : "", folder, kShippingLabelNamed);
}
// The customer's id stands where the other kinds pass a document's, so it also goes into the file
// name.
bool SaveCustomerShippingLabelToFolder(LProfile* b, const char* customer, const char* instructions, LWindow*,
                                       const char* folder) {
    return ToFolder(b, customer, instructions ? instructions : "", folder, kCustomerLabelNamed);
}

bool PackingSlipWritePdfFile(LWindow* parent, const DocumentRef* reference, const char* stem, const char* folder) {
    // Cleaned like every other PDF's name, so an id holding "/" cannot leave the folder.
    LStringShortTemplate<char> name, path;
    DocumentPdfFileName(stem, reference->id, name);
    LPathJoin(path, folder, name.GetText(), ".pdf");
    // Only existence is tested; a file that is there is replaced only after the user agrees.
    if (access(path.GetText(), F_OK) == 0) {
        char question[4400];
        snprintf(question, sizeof question, "「%s」ファイルは既に存在しています。上書きしますか？", path.GetText());
        // Declining returns false, which a caller cannot tell from a failed write.
        if (!LMessageBoxYesNo(parent ? parent->GetViewHandle() : 0, question, "ファイルが既に存在します", "上書きする",
                              "キャンセル"))
            return false;
    }
    // Reached when the name is free or the user agreed. The result of the write is passed on
    // without a message, so telling the user is left to the caller.
    return DocumentWritePdfTo(path.GetText(), DocumentGetPaperSize(reference), PackingSlipPdfRenderer(), reference);
}
