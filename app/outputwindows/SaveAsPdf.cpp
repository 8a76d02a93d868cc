#include "app/outputwindows/SaveAsPdf.h"

#include <cstdio>

#include "app/output/DocumentOutput.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"
#include "framework/core/LFileLock.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"

namespace {

bool NamedForCompany(LProfile* business, const char* id, LWindow* parent, char* folder260, const char* word,
                     DocumentPdfRenderer render) {
    char company[260], stem[600];
    CompanyNameOf(business, company);
    snprintf(stem, sizeof stem, "%s%s", company, word);
    DocumentRef ref;
    ref.business = business;
    ref.id = id;
    return SaveDocumentAsPdf(parent, &ref, render, stem, folder260);
}

}  // namespace

bool SaveDocumentAsPdf(LWindow* parent, const DocumentRef* reference, DocumentPdfRenderer render, const char* stem,
                       char* folder260) {
    LStringShortTemplate<char> name;
    DocumentPdfFileName(stem, reference->id, name);
    char proposed[4096];
    snprintf(proposed, sizeof proposed, "%s.pdf", name.GetText());
    return SavePdfThroughPanel(parent, proposed, folder260, DocumentGetPaperSize(reference), render, reference);
}

bool SavePdfThroughPanel(LWindow* parent, const char* proposedName, char* folder260, int paperSize,
                         DocumentPdfRenderer render, const void* document) {
    char path[4096];
    snprintf(path, sizeof path, "%s", proposedName ? proposedName : "");
    char folder[260];
    snprintf(folder, sizeof folder, "%s", folder260);
    const PreviewSeams& seams = GetPreviewSeams();
    if (!seams.chooseSavePath || !seams.chooseSavePath(parent, path, folder)) return false;
    LViewHandle view = parent ? parent->GetViewHandle() : 0;
    if (LFileIsLocked(path)) {
        LMessageBoxOK(view, kPdfLockedText, "PDFに保存");
        return false;
    }
    if (!DocumentWritePdfTo(path, paperSize, render, document)) {
        LMessageBoxOK(view, kPdfNotSavedText, "PDFに保存");
        return false;
    }
    snprintf(folder260, 260, "%s", folder);
    return true;
}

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

bool SaveInvoicePdfNamedForCompany(LProfile* b, const char* id, LWindow* p, char* folder) {
    return NamedForCompany(b, id, p, folder, "請求書", InvoicePdfRenderer());
}
bool SaveOrderPdfNamedForCompany(LProfile* b, const char* id, LWindow* p, char* folder) {
    return NamedForCompany(b, id, p, folder, "注文書", OrderPdfRenderer());
}
bool SaveQuotePdfNamedForCompany(LProfile* b, const char* id, LWindow* p, char* folder) {
    return NamedForCompany(b, id, p, folder, "見積書", QuotePdfRenderer());
}
bool SaveCreditNoteAsPdf(LProfile* b, const char* id, LWindow* p, char* folder) {
    return NamedForCompany(b, id, p, folder, "貸方票", CreditNotePdfRenderer());
}
