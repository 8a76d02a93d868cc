#pragma once
// Printing a document on the system printer and writing it as a PDF file: one routine
// for every kind, each kind's entry binding its page source or PDF renderer. Main
// thread for printing; the PDF writers run on any thread.
#include "app/output/DocumentSend.h"
#include "app/render/DocumentRef.h"
#include "framework/core/LStringShortTemplate.h"

class LPageSource;
class LPrintBackend;
class LProfile;
class LWindow;
struct CustomerEnvelopeRef;
struct LPageSetup;
struct ReportRef;
struct StatementRef;

// Orientation and paper kind of the printer for a paper-size setting: the small
// variants print on A4 landscape; 1 Letter, 2 Legal, 24 A5, 25 A6, 15 A7 (its size
// given as the printable area), the rest A4.
void PrintPageSetupForPaper(int paperSize, LPageSetup* setup);

// Runs the print job of the source; on success the business's "PaperSize" option keeps
// the setting printed (1, 2, 15, 24 or 25, else 0; a landscape form its own paper).
// False when nothing was printed.
bool PrintDocumentSource(LProfile* business, LWindow* parent, LPageSource* source, int paperSize);

// Test seam: the tests print to their own queue.
// The printer of the print actions; null: the process's default (LPrintBackendGetDefault).
void DocumentOutputSetPrintBackend(LPrintBackend* backend);

bool PrintInvoice(LProfile* business, LWindow* parent, const DocumentRef* reference);
bool PrintOrder(LProfile* business, LWindow* parent, const DocumentRef* reference);
bool PrintQuote(LProfile* business, LWindow* parent, const DocumentRef* reference);
bool PrintCreditNote(LProfile* business, LWindow* parent, const DocumentRef* reference);
bool PrintPackingSlip(LProfile* business, LWindow* parent, const DocumentRef* reference);
bool PrintReceipt(LProfile* business, LWindow* parent, const DocumentRef* reference);
bool PrintShippingLabel(LProfile* business, LWindow* parent, const DocumentRef* reference);
bool PrintCustomerShippingLabel(LProfile* business, LWindow* parent, const DocumentRef* reference);
bool PrintDeliveryStatement(LProfile* business, LWindow* parent, const DocumentRef* reference);
// A customer's statement at its document paper, the customer report at the report's,
// an envelope at the business's paper.
bool PrintStatement(LProfile* business, LWindow* parent, const StatementRef* reference);
bool PrintCustomerReport(LProfile* business, LWindow* parent, const ReportRef* report);
bool PrintCustomerEnvelope(LProfile* business, LWindow* parent, const CustomerEnvelopeRef* customer);
// The reference of a payment's receipt ("SmallReceipt" of Misc/Receipt chooses the
// small one).
DocumentRef ReceiptRefFor(LProfile* business, const char* paymentId);
// The receipt of a payment.
bool PrintPaymentReceipt(LProfile* business, const char* paymentId, LWindow* parent);
// The label with the typed shipping instructions.
bool PrintShippingLabelText(LProfile* business, const char* invoiceId, const char* instructions, LWindow* parent);
bool PrintCustomerShippingLabelText(LProfile* business, const char* customer, const char* instructions,
                                    LWindow* parent);

// "<stem> <id>" cleaned for a file name (control characters, a leading ".", ":", "\"
// and "/" dropped).
void DocumentPdfFileName(const char* stem, const char* id, LStringShortTemplate<char>& out);
// The company's "Name" of Misc/Company ("" when none), 260 bytes.
void CompanyNameOf(LProfile* business, char* out260);

// Writes the PDF beside path under a temporary name and renames it over path, so a
// reader never sees half a file and a failure leaves the old one. False when the PDF
// could not be made or written (nothing is left behind then).
bool DocumentWritePdfTo(const char* path, int paperSize, DocumentPdfRenderer render, const void* document);

// The PDF renderer of a sales-document kind, with DocumentRef as its reference.
DocumentPdfRenderer InvoicePdfRenderer();
DocumentPdfRenderer OrderPdfRenderer();
DocumentPdfRenderer QuotePdfRenderer();
DocumentPdfRenderer CreditNotePdfRenderer();
DocumentPdfRenderer PackingSlipPdfRenderer();
DocumentPdfRenderer ReceiptPdfRenderer();
DocumentPdfRenderer ShippingLabelPdfRenderer();
DocumentPdfRenderer CustomerShippingLabelPdfRenderer();
DocumentPdfRenderer DeliveryStatementPdfRenderer();
// The same with the kind's own reference: StatementRef, CustomerEnvelopeRef, ReportRef.
DocumentPdfRenderer StatementPdfRenderer();
DocumentPdfRenderer CustomerEnvelopePdfRenderer();
DocumentPdfRenderer ReportPdfRenderer();

// Interface: DocumentWritePdfFile of an invoice: "<stem> <id>.pdf" into folder, replacing
// a file of that name; false when it could not be written.
bool InvoiceWritePdfFile(LWindow* parent, const DocumentRef* reference, const char* stem, const char* folder);
// Interface: the same of a quote.
bool QuoteWritePdfFile(LWindow* parent, const DocumentRef* reference, const char* stem, const char* folder);
// "<prefix> <number>.pdf" of the credit note in folder, an existing file replaced.
bool SaveCreditNotePdfToFolder(LProfile* business, const char* number, const char* prefix, const char* folder);
// "<stem> <id>.pdf" of any kind's renderer into folder, replacing a file of that name;
// false when it could not be written. path4096 (may be null) gets the file's path.
bool DocumentWritePdfFile(const DocumentRef* reference, DocumentPdfRenderer render, const char* stem,
                          const char* folder, char* path4096);
