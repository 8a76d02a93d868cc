#pragma once
// The openers of the preview of each document kind: each builds the kind's page
// source, runs the preview modally over parent and says whether the document was
// printed from it. kindTitle chooses the toolbar ("請求書", "Recurring Invoice",
// "Order", "Recurring Order" and "Quote" get the record commands). Main thread.
class LProfile;
class LWindow;
struct CustomerEnvelopeRef;
struct DocumentRef;
struct ReportRef;
struct StatementRef;

bool ShowInvoicePreview(LWindow* parent, const DocumentRef* reference, bool withoutPrint, const char* kindTitle,
                        bool hideCustomise, bool hideEditor);
bool ShowOrderPreview(LWindow* parent, const DocumentRef* reference, bool withoutPrint, const char* kindTitle,
                      bool hideCustomise, bool hideEditor);
bool ShowQuotePreview(LWindow* parent, const DocumentRef* reference, bool withoutPrint, bool hideCustomise,
                      bool hideEditor);
bool ShowCreditNotePreview(LWindow* parent, const DocumentRef* reference, bool withoutPrint);
bool ShowReceiptPreview(LWindow* parent, const DocumentRef* reference, bool withoutPrint, const char* kindTitle,
                        bool hideCustomise, bool hideEditor);
bool ShowDeliveryStatementPreview(LWindow* parent, const DocumentRef* reference, bool withoutPrint);
bool ShowPackingSlipPreview(LProfile* business, const char* invoiceId, LWindow* parent, bool withoutPrint);
bool ShowShippingLabelPreview(LProfile* business, const char* invoiceId, const char* instructions, LWindow* parent,
                              bool withoutPrint);
bool ShowCustomerShippingLabelPreview(LProfile* business, const char* customer, const char* instructions,
                                      LWindow* parent, bool withoutPrint);
// False without a window when the payment is gone; "Refund" for a refund, else "Payment".
bool ShowPaymentReceiptPreview(LProfile* business, const char* paymentId, LWindow* parent, bool withoutPrint);
// kindTitle: "Customer Statements" or "取引先別明細書".
bool ShowStatementPreview(LWindow* parent, const StatementRef* reference, const char* kindTitle);
void ShowCustomerEnvelopePreview(LWindow* parent, const CustomerEnvelopeRef* customer, bool withoutPrint);
// kindTitle: "Customer Report" or "Report".
bool ShowCustomerReportPreview(LProfile* business, LWindow* parent, const ReportRef* report, const char* kindTitle);
