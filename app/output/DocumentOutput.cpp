/*
 * Sends a document to the printer or into a PDF file, with one shared routine for each way. A
 * print entry wraps its reference in a page source and hands it to PrintDocumentSource, which sets
 * up the paper, runs the job and then stores the paper setting in the business's Misc/Options. A
 * PDF goes through DocumentWritePdfTo, which is given a renderer as a plain function pointer and
 * the reference as an untyped pointer, so the two must be of the same kind. The print paths share
 * one replaceable backend pointer; the PDF path does not touch it.
 */
#include "app/output/DocumentOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/LProfile.h"
#include "app/render/CustomerEnvelopeRef.h"
#include "app/render/CustomerLabel.h"
#include "app/render/DeliveryStatement.h"
#include "app/render/DocumentRef.h"
#include "app/render/InvoicePdf.h"
#include "app/render/EnvelopeRender.h"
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
#include "app/render/ReportRef.h"
#include "app/render/ReportRender.h"
#include "app/render/SalesDocumentPdf.h"
#include "app/render/ShippingLabelPdf.h"
#include "app/render/StatementRef.h"
#include "app/render/StatementRender.h"
#include "framework/core/LPath.h"
#include "framework/core/LUserFileMode.h"
#include "framework/platform/LPageSetup.h"
#include "framework/platform/LPaperSizeTable.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "framework/platform/LPrinterPageCanvas.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Read by PrintDocumentSource at each job and set without a lock, so both belong on the main
// thread. The backend is not owned here and has to outlive the jobs that use it.
LPrintBackend* g_backend = nullptr;

// Source is the kind's page source, built from the reference. It lives on this stack frame, which
// is enough because PrintDocumentSource has the job's result before it returns.
template <typename Source>
bool PrintWith(LProfile* business, LWindow* parent, const DocumentRef* reference) {
    Source source(reference);
    return PrintDocumentSource(business, parent, &source, DocumentGetPaperSize(reference));
}

// Turns a typed renderer into the untyped DocumentPdfRenderer signature. The renderer is a
// template argument, so each kind gets its own function address and needs no extra state. The cast
// is unchecked: document must really point to a DocumentRef.
template <void (*Render)(LPdfPageCanvas*, const DocumentRef*)>
void Draw(LPdfPageCanvas* canvas, const void* document) {
    Render(canvas, static_cast<const DocumentRef*>(document));
}
// The same adapter for kinds with their own reference struct; document must point to exactly that
// Ref.
template <typename Ref, void (*Render)(LPdfPageCanvas*, const Ref*)>
void DrawOf(LPdfPageCanvas* canvas, const void* document) {
    Render(canvas, static_cast<const Ref*>(document));
}

// Fills in just the business and the id; callers that need more, such as templateName or
// smallFormat, set it on the result.
DocumentRef RefFor(LProfile* business, const char* id) {
    DocumentRef ref;
    ref.business = business;
    ref.id = id;
    return ref;
}

}  // namespace

void DocumentOutputSetPrintBackend(LPrintBackend* backend) { g_backend = backend; }

// Two independent choices from one setting: first the orientation, then the paper kind. Setting
// 13, for example, turns the page to landscape in the first switch and falls to the default kind 5
// in the second.
void PrintPageSetupForPaper(int paperSize, LPageSetup* setup) {
    switch (paperSize) {
    case 4: case 6: case 12: case 13: case 14: case 17: case 19: case 21: case 23:
        setup->orientation = 1;
        break;
    default:
        setup->orientation = 0;
    }
    switch (paperSize) {
    case 1: setup->paperKind = 18; break;
    case 2: setup->paperKind = 19; break;
    case 15: {
        // Paper 15 hands the printer the size of its paper as the printable area.
        setup->paperKind = kPaperKindA7;
        // Without a table row the paper kind is still set, but the printable area is left as the
        // setup had it.
        if (const LPaperSizeRow* row = LPaperSizeTableRow(kPaperKindA7)) {
            setup->imageableWidthMm = float(row->widthMm);
            setup->imageableHeightMm = float(row->heightMm);
            setup->imageableKnown = true;
        }
        break;
    }
    case 24: setup->paperKind = 6; break;
    case 25: setup->paperKind = 7; break;
    default: setup->paperKind = 5;
    }
}

// The setting is stored after the job succeeded, so a failed or cancelled print leaves the old
// one. The result speaks for the printing alone: the outcome of writing the option is not
// reported.
bool PrintDocumentSource(LProfile* business, LWindow* parent, LPageSource* source, int paperSize) {
    LPageSetup setup;
    PrintPageSetupForPaper(paperSize, &setup);
    if (!LPrintDocument(parent, &setup, source, g_backend)) return false;
    // With no business there is no record to keep the setting in, yet the page was printed.
    if (!business) return true;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    // The landscape forms (12-14) print on A4 but are the business's own paper turned:
    // the setting stays that paper rather than falling back to A4.
    int base = paperSize >= 12 && paperSize <= 14 ? paperSize - 12 : paperSize;
    // Setting 13 becomes 1 and is stored as 1; 12 becomes 0; 17 is not in the list and is stored
    // as 0.
    int stored = base == 1 || base == 2 || base == 15 || base == 24 || base == 25 ? base : 0;
    options.SetInt("PaperSize", stored);
    misc.WriteRecord(options);
    return true;
}

bool PrintInvoice(LProfile* b, LWindow* p, const DocumentRef* r) { return PrintWith<LInvoicePageSource>(b, p, r); }
bool PrintOrder(LProfile* b, LWindow* p, const DocumentRef* r) { return PrintWith<LOrderPageSource>(b, p, r); }
bool PrintQuote(LProfile* b, LWindow* p, const DocumentRef* r) { return PrintWith<LQuotePageSource>(b, p, r); }
bool PrintCreditNote(LProfile* b, LWindow* p, const DocumentRef* r) {
    return PrintWith<LCreditNotePageSource>(b, p, r);
}
bool PrintPackingSlip(LProfile* b, LWindow* p, const DocumentRef* r) {
    return PrintWith<LPackingSlipPageSource>(b, p, r);
}
bool PrintReceipt(LProfile* b, LWindow* p, const DocumentRef* r) { return PrintWith<LReceiptPageSource>(b, p, r); }
bool PrintShippingLabel(LProfile* b, LWindow* p, const DocumentRef* r) {
    return PrintWith<LShippingLabelPageSource>(b, p, r);
}
bool PrintCustomerShippingLabel(LProfile* b, LWindow* p, const DocumentRef* r) {
    return PrintWith<LCustomerShippingLabelPageSource>(b, p, r);
}
bool PrintDeliveryStatement(LProfile* b, LWindow* p, const DocumentRef* r) {
    return PrintWith<LDeliveryStatementPageSource>(b, p, r);
}

bool PrintStatement(LProfile* business, LWindow* parent, const StatementRef* reference) {
    LStatementPageSource source(reference);
    // The paper lookup takes a DocumentRef, so the statement is viewed as one for that call; the
    // page source still reads the StatementRef.
    DocumentRef document = reference->AsDocument();
    return PrintDocumentSource(business, parent, &source, DocumentGetPaperSize(&document));
}
bool PrintCustomerReport(LProfile* business, LWindow* parent, const ReportRef* report) {
    LReportPageSource source(report);
    return PrintDocumentSource(business, parent, &source, ReportGetPaperSize(report));
}
bool PrintCustomerEnvelope(LProfile* business, LWindow* parent, const CustomerEnvelopeRef* customer) {
    LCustomerEnvelopePageSource source(customer);
    return PrintDocumentSource(business, parent, &source, GetPaperSize(business));
}

// Printing a payment goes through here so that the small format follows the business's setting. If
// the Receipt record cannot be opened, smallFormat keeps the default of DocumentRef; if it opens
// without the field, it becomes false.
DocumentRef ReceiptRefFor(LProfile* business, const char* paymentId) {
    DocumentRef ref = RefFor(business, paymentId);
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord receipt;
    if (misc.OpenRecord(receipt, "Receipt")) ref.smallFormat = receipt.GetBool("SmallReceipt", false);
    return ref;
}

bool PrintPaymentReceipt(LProfile* business, const char* paymentId, LWindow* parent) {
    DocumentRef ref = ReceiptRefFor(business, paymentId);
    return PrintReceipt(business, parent, &ref);
}

bool PrintShippingLabelText(LProfile* business, const char* invoiceId, const char* instructions, LWindow* parent) {
    DocumentRef ref = RefFor(business, invoiceId);
    // The label's renderer reads the text as instructions: no text is an empty one.
    ref.templateName = instructions ? instructions : "";
    return PrintShippingLabel(business, parent, &ref);
}

bool PrintCustomerShippingLabelText(LProfile* business, const char* customer, const char* instructions,
                                    LWindow* parent) {
    // For this label the reference's id is the customer, not an invoice number.
    DocumentRef ref = RefFor(business, customer);
    ref.templateName = instructions ? instructions : "";
    return PrintCustomerShippingLabel(business, parent, &ref);
}

// Joins the two with a blank before cleaning, so "Invoice" and "12" give "Invoice 12". A null part
// counts as empty, and at most 259 bytes of the joined text reach the cleaning.
void DocumentPdfFileName(const char* stem, const char* id, LStringShortTemplate<char>& out) {
    char name[260];
    snprintf(name, sizeof name, "%s %s", stem ? stem : "", id ? id : "");
    LFileNameFromText(name, out);
}

void CompanyNameOf(LProfile* business, char* out260) {
    // Emptied first, so the caller gets "" when the record cannot be opened.
    out260[0] = 0;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord company;
    if (misc.OpenRecord(company, "Company")) company.GetString("Name", "", out260);
}

bool DocumentWritePdfTo(const char* path, int paperSize, DocumentPdfRenderer render, const void* document) {
    if (!path || !*path) return false;
    char temp[4096];
    const char* slash = strrchr(path, '/');
    // The temporary file goes in the target's own folder because rename cannot cross file systems.
    // For "/home/a/x.pdf" the length is 7 and the name starts "/home/a/.pdf-write-"; for "/x.pdf"
    // it is 0 and the slash is added back; without a slash the file lands in the current
    // directory.
    int folderLength = slash ? int(slash - path) : 0;
    // A name that no reader of the folder takes for a PDF.
    if (snprintf(temp, sizeof temp, "%.*s%s.pdf-write-XXXXXX", folderLength, path, slash ? "/" : "") >=
        int(sizeof temp))
        return false;
    // Creates the file under a unique name, so two writers of the same path do not share a
    // temporary file.
    int fd = mkostemp(temp, O_CLOEXEC);
    if (fd < 0) return false;
    // The user's document, saved where they chose: the mode of a new file by their own
    // mask, or the mode of the file it replaces.
    fchmod(fd, LUserFileModeFor(path));
    close(fd);
    bool made = false;
    {
        // The canvas opens the file by name. The inner block ends its life before the file is
        // checked and renamed below.
        LPdfPageCanvas canvas(temp, paperSize);
        if (canvas.IsValid()) {
            render(&canvas, document);
            made = canvas.Close();
        }
    }
    struct stat st;
    // The order matters: rename comes last and runs only when the canvas closed well and the file
    // is not empty. On any failure path is untouched and the temporary file is removed.
    if (!made || stat(temp, &st) != 0 || st.st_size == 0 || rename(temp, path) != 0) {
        unlink(temp);
        return false;
    }
    return true;
}

DocumentPdfRenderer InvoicePdfRenderer() { return &Draw<InvoiceRenderPdf>; }
DocumentPdfRenderer OrderPdfRenderer() { return &Draw<OrderRenderPdf>; }
DocumentPdfRenderer QuotePdfRenderer() { return &Draw<QuoteRenderPdf>; }
DocumentPdfRenderer CreditNotePdfRenderer() { return &Draw<CreditNoteRenderPdf>; }
DocumentPdfRenderer PackingSlipPdfRenderer() { return &Draw<PackingSlipRenderPdf>; }
DocumentPdfRenderer ReceiptPdfRenderer() { return &Draw<ReceiptRenderPdf>; }
DocumentPdfRenderer ShippingLabelPdfRenderer() { return &Draw<ShippingLabelRenderPdf>; }
DocumentPdfRenderer CustomerShippingLabelPdfRenderer() { return &Draw<CustomerShippingLabelRenderPdf>; }
DocumentPdfRenderer DeliveryStatementPdfRenderer() { return &Draw<DeliveryStatementRenderPdf>; }
// These three take their own reference types; passing a DocumentRef to them would be read as the
// wrong struct.
DocumentPdfRenderer StatementPdfRenderer() { return &DrawOf<StatementRef, StatementRenderPdf>; }
DocumentPdfRenderer CustomerEnvelopePdfRenderer() { return &DrawOf<CustomerEnvelopeRef, CustomerEnvelopeRenderPdf>; }
DocumentPdfRenderer ReportPdfRenderer() { return &DrawOf<ReportRef, ReportRenderPdf>; }

bool DocumentWritePdfFile(const DocumentRef* reference, DocumentPdfRenderer render, const char* stem,
                          const char* folder, char* path4096) {
    LStringShortTemplate<char> name, path;
    DocumentPdfFileName(stem, reference->id, name);
    LPathJoin(path, folder, name.GetText(), ".pdf");
    // Filled in before the write, so the caller has the path even when false is returned.
    if (path4096) snprintf(path4096, 4096, "%s", path.GetText());
    return DocumentWritePdfTo(path.GetText(), DocumentGetPaperSize(reference), render, reference);
}

// The window is accepted for the interface and not used.
bool InvoiceWritePdfFile(LWindow*, const DocumentRef* r, const char* stem, const char* folder) {
    return DocumentWritePdfFile(r, InvoicePdfRenderer(), stem, folder, nullptr);
}
bool QuoteWritePdfFile(LWindow*, const DocumentRef* r, const char* stem, const char* folder) {
    return DocumentWritePdfFile(r, QuotePdfRenderer(), stem, folder, nullptr);
}
bool SaveCreditNotePdfToFolder(LProfile* business, const char* number, const char* prefix, const char* folder) {
    DocumentRef ref;
    ref.business = business;
    ref.id = number;
    return DocumentWritePdfFile(&ref, CreditNotePdfRenderer(), prefix, folder, nullptr);
}
