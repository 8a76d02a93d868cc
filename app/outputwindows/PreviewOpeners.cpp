/*
 * Runs a print preview for one document and reports whether it was printed from the window. An
 * opener pairs a page source, which the window shows, with a PreviewKind, which carries the send
 * tasks, the PDF drawing function and the paper rule. Openers for a DocumentRef go through
 * RunDocument; statements, envelopes and reports have reference types of their own and call Run
 * directly. The document travels as const void*, so the drawing function and paper rule of a call
 * must expect exactly the type that is passed. Sources and references may be locals, because Run
 * returns only after the modal window has ended.
 */
#include "app/outputwindows/PreviewOpeners.h"

#include <cstdio>
#include <cstring>

#include "app/output/DocumentOutput.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/records/LProfile.h"
#include "app/render/CustomerEnvelopeRef.h"
#include "app/render/CustomerLabel.h"
#include "app/render/DeliveryStatement.h"
#include "app/render/EnvelopeRender.h"
#include "app/render/InvoicePdf.h"
#include "app/render/LCreditNotePageSource.h"
#include "app/render/LCustomerEnvelopePageSource.h"
#include "app/render/LCustomerShippingLabelPageSource.h"
#include "app/render/LDeliveryStatementPageSource.h"
#include "app/render/LInvoicePageSource.h"
#include "app/render/LOrderPageSource.h"
#include "app/render/LPackingSlipPageSource.h"
#include "app/render/LQuotePageSource.h"
#include "app/render/LReceiptPageSource.h"
#include "app/render/LReportPageSource.h"
#include "app/render/LShippingLabelPageSource.h"
#include "app/render/LStatementPageSource.h"
#include "app/render/PackingSlipPdf.h"
#include "app/render/PaperGeometry.h"
#include "app/render/ReceiptPdf.h"
#include "app/render/ReportRender.h"
#include "app/render/SalesDocumentPdf.h"
#include "app/render/ShippingLabelPdf.h"
#include "app/render/StatementRef.h"
#include "app/render/StatementRender.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Gives a typed renderer the untyped signature that PreviewKind::pdf holds. Render is a template
// argument, so each pair of type and renderer becomes its own plain function whose address can be
// stored. The cast is unchecked: Ref must be the type behind the pointer given to Run.
template <typename Ref, void (*Render)(LPdfPageCanvas*, const Ref*)>
void Draw(LPdfPageCanvas* canvas, const void* document) {
    Render(canvas, static_cast<const Ref*>(document));
}

// The paper rules share one signature and each reads just the argument it needs. A rule must agree
// with the paperSize passed to Run in the same call, since the window receives both.
int DocumentPaper(LProfile*, const void* document) {
    return DocumentGetPaperSize(static_cast<const DocumentRef*>(document));
}
// For documents whose reference is not asked for a paper size: the business alone decides.
int BusinessPaper(LProfile* business, const void*) { return GetPaperSize(business); }
// A statement has no paper lookup of its own here, so it is viewed as a DocumentRef first. The
// local is needed because the lookup takes a pointer.
int StatementPaper(LProfile*, const void* document) {
    DocumentRef ref = static_cast<const StatementRef*>(document)->AsDocument();
    return DocumentGetPaperSize(&ref);
}
int ReportPaper(LProfile*, const void* document) { return ReportGetPaperSize(static_cast<const ReportRef*>(document)); }

// What differs between kinds once the window is open. The tasks and pdf members must belong to the
// same document type as the paper rule, because all three are handed the same untyped pointer.
struct PreviewKind {
    DocumentSendTasks tasks;
    DocumentPdfRenderer pdf;
    PreviewPaperRule paper;
};

// The single place where the window is built. The id may be null, as it is for reports, and a null
// parent gives a window with view handle 0.
bool Run(LProfile* business, LWindow* parent, LPageSource* source, const void* document, const char* id, int paperSize,
         bool withoutPrint, const char* kindTitle, bool hideCustomise, bool hideEditor, const PreviewKind& kind) {
    LDocumentPreviewWindow window(business, source, document, id, paperSize, withoutPrint, hideCustomise, hideEditor,
                                  kind.tasks, kind.pdf, kind.paper);
    // Set before the window is created, because the title decides which commands the toolbar gets.
    // A title longer than the field is cut, and null becomes an empty one.
    snprintf(window.kindTitle, sizeof window.kindTitle, "%s", kindTitle ? kindTitle : "");
    window.CreateAndRunModal(parent ? parent->GetViewHandle() : 0, "PrintPreview", 130, 35, 60, 10);
    // Readable only here: the window object outlives its modal run, and the flag has its final
    // value once that run is over.
    return window.printed;
}

// Source needs a constructor taking a const DocumentRef*. The same ref feeds the page source, the
// id, the paper size and the untyped document pointer, so screen, PDF and sending work from one
// reference.
template <typename Source>
bool RunDocument(LWindow* parent, const DocumentRef* ref, bool withoutPrint, const char* title, bool hideCustomise,
                 bool hideEditor, const PreviewKind& kind) {
    Source source(ref);
    return Run(ref->business, parent, &source, ref, ref->id, DocumentGetPaperSize(ref), withoutPrint, title,
               hideCustomise, hideEditor, kind);
}

// Pastes Kind into the task class names: KIND(Order, ...) yields SendTasksOf<LEmailOrderTask,
// LFaxOrderTask>(). A new kind therefore needs both classes under that naming. The temporary it
// makes lives until the end of the full call expression, which spans the whole modal run.
#define KIND(Kind, Ref, Renderer, Paper) \
    PreviewKind{SendTasksOf<LEmail##Kind##Task, LFax##Kind##Task>(), &Draw<Ref, Renderer>, Paper}

}  // namespace

bool ShowInvoicePreview(LWindow* parent, const DocumentRef* ref, bool withoutPrint, const char* kindTitle,
                        bool hideCustomise, bool hideEditor) {
    return RunDocument<LInvoicePageSource>(parent, ref, withoutPrint, kindTitle, hideCustomise, hideEditor,
                                           KIND(Invoice, DocumentRef, InvoiceRenderPdf, DocumentPaper));
}

bool ShowOrderPreview(LWindow* parent, const DocumentRef* ref, bool withoutPrint, const char* kindTitle,
                      bool hideCustomise, bool hideEditor) {
    return RunDocument<LOrderPageSource>(parent, ref, withoutPrint, kindTitle, hideCustomise, hideEditor,
                                         KIND(Order, DocumentRef, OrderRenderPdf, DocumentPaper));
}

bool ShowQuotePreview(LWindow* parent, const DocumentRef* ref, bool withoutPrint, bool hideCustomise,
                      bool hideEditor) {
    return RunDocument<LQuotePageSource>(parent, ref, withoutPrint, "Quote", hideCustomise, hideEditor,
                                         KIND(Quote, DocumentRef, QuoteRenderPdf, DocumentPaper));
}

bool ShowCreditNotePreview(LWindow* parent, const DocumentRef* ref, bool withoutPrint) {
    return RunDocument<LCreditNotePageSource>(parent, ref, withoutPrint, "Credit Note", false, false,
                                              KIND(CreditNote, DocumentRef, CreditNoteRenderPdf, DocumentPaper));
}

bool ShowReceiptPreview(LWindow* parent, const DocumentRef* ref, bool withoutPrint, const char* kindTitle,
                        bool hideCustomise, bool hideEditor) {
    return RunDocument<LReceiptPageSource>(parent, ref, withoutPrint, kindTitle, hideCustomise, hideEditor,
                                           KIND(Receipt, DocumentRef, ReceiptRenderPdf, DocumentPaper));
}

bool ShowDeliveryStatementPreview(LWindow* parent, const DocumentRef* ref, bool withoutPrint) {
    return RunDocument<LDeliveryStatementPageSource>(
        parent, ref, withoutPrint, "Delivery Statement", false, false,
        KIND(DeliveryStatement, DocumentRef, DeliveryStatementRenderPdf, DocumentPaper));
}

// The slip is drawn from an invoice, so the reference carries the invoice's id.
bool ShowPackingSlipPreview(LProfile* business, const char* invoiceId, LWindow* parent, bool withoutPrint) {
    DocumentRef ref;
    ref.business = business;
    ref.id = invoiceId;
    return RunDocument<LPackingSlipPageSource>(parent, &ref, withoutPrint, "Packing Slip", false, false,
                                               KIND(PackingSlip, DocumentRef, PackingSlipRenderPdf, DocumentPaper));
}

bool ShowShippingLabelPreview(LProfile* business, const char* invoiceId, const char* instructions, LWindow* parent,
                              bool withoutPrint) {
    DocumentRef ref;
    ref.business = business;
    ref.id = invoiceId;
    // Labels have no field for instructions; the text travels in templateName, where the label
    // renderers read it.
    ref.templateName = instructions;
    return RunDocument<LShippingLabelPageSource>(
        parent, &ref, withoutPrint, "Shipping Label", false, false,
        KIND(ShippingLabel, DocumentRef, ShippingLabelRenderPdf, DocumentPaper));
}

bool ShowCustomerShippingLabelPreview(LProfile* business, const char* customer, const char* instructions,
                                      LWindow* parent, bool withoutPrint) {
    DocumentRef ref;
    ref.business = business;
    // The id is a customer's here, not an invoice's, which is why this label has its own page
    // source and renderer.
    ref.id = customer;
    ref.templateName = instructions;
    return RunDocument<LCustomerShippingLabelPageSource>(
        parent, &ref, withoutPrint, "Customer Shipping Label", false, false,
        KIND(CustomerShippingLabel, DocumentRef, CustomerShippingLabelRenderPdf, DocumentPaper));
}

bool ShowPaymentReceiptPreview(LProfile* business, const char* paymentId, LWindow* parent, bool withoutPrint) {
    LRecordTable payments;
    payments.OpenFolder(business->dataFolder, "Payments");
    LRecord payment;
    // The id is tested first, so a null one never reaches the table. The record must open before a
    // receipt reference is built for it.
    if (!paymentId || !payments.OpenRecord(payment, paymentId)) return false;
    DocumentRef ref = ReceiptRefFor(business, paymentId);
    const char* title = payment.GetBool("IsRefund", 0) ? "Refund" : "Payment";
    return ShowReceiptPreview(parent, &ref, withoutPrint, title, false, false);
}

bool ShowStatementPreview(LWindow* parent, const StatementRef* ref, const char* kindTitle) {
    LStatementPageSource source(ref);
    // Used just for the opening paper size; the window itself gets the StatementRef, which the
    // renderer and StatementPaper cast back to.
    DocumentRef document = ref->AsDocument();
    PreviewKind kind{SendTasksOf<LEmailStatementsTask, LFaxStatementsTask>(), &Draw<StatementRef, StatementRenderPdf>,
                     StatementPaper};
    // The customer serves as the document id, and printing is always offered because withoutPrint
    // is fixed to false.
    return Run(ref->business, parent, &source, ref, ref->customer, DocumentGetPaperSize(&document), false, kindTitle,
               false, false, kind);
}

void ShowCustomerEnvelopePreview(LWindow* parent, const CustomerEnvelopeRef* customer, bool withoutPrint) {
    LCustomerEnvelopePageSource source(customer);
    // The printed flag is dropped, as this opener returns nothing. Both the opening size and
    // BusinessPaper ask the business, so they agree.
    Run(customer->business, parent, &source, customer, customer->customer, GetPaperSize(customer->business),
        withoutPrint, "Customer Envelope", false, false,
        KIND(CustomerEnvelope, CustomerEnvelopeRef, CustomerEnvelopeRenderPdf, BusinessPaper));
}

bool ShowCustomerReportPreview(LProfile* business, LWindow* parent, const ReportRef* report, const char* kindTitle) {
    LReportPageSource source(report);
    // A report has no stored record behind it, hence the null id. The business comes as its own
    // argument instead of being taken from the reference.
    return Run(business, parent, &source, report, nullptr, ReportGetPaperSize(report), false, kindTitle, false, false,
               KIND(Report, ReportRef, ReportRenderPdf, ReportPaper));
}
