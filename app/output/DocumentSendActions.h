#pragma once
// Sending one document to its customer: the customer's stored address or fax number
// (or one the caller gives), confirmed by the user when there is a window, the texts,
// the kind's send work and the outcome. One form of each action serves the windows,
// the web pages, the daily automation and the recurring runs: without a parent window
// (or without an output host) nothing is asked and nothing shown. errorOut (260 bytes,
// may be null) is left alone when the user cancels the recipient dialog, emptied after
// a send that went out and otherwise holds the reason. True when the document was sent.
#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LWindow;

constexpr const char* kEmailSendError =
    "電子メールの送信中にエラーが発生しました。メールの設定が正しく行われているか、確認してください。";
constexpr const char* kFaxSendError =
    "Faxの送信中にエラーが発生しました。Faxの設定が正しく行われているか、確認してください。";

bool EmailInvoice(LProfile* business, const char* invoiceId, const char* addressOverride, bool useOverride,
                  bool alwaysAsk, bool askWhenInvalid, LWindow* parent, char* errorOut);
bool EmailQuote(LProfile* business, const char* quoteId, const char* addressOverride, bool useOverride,
                bool alwaysAsk, bool askWhenInvalid, LWindow* parent, char* errorOut);
// replacementBody, when not empty, is the whole body in place of the composed one.
bool EmailQuoteWithText(LProfile* business, const char* quoteId, const char* addressOverride, bool useOverride,
                        bool alwaysAsk, bool askWhenInvalid, LWindow* parent,
                        const LStringLongTemplate<char>* replacementBody, char* errorOut);
bool EmailOrderDocument(LProfile* business, const char* orderId, const char* addressOverride, bool useOverride,
                        bool alwaysAsk, bool askWhenInvalid, LWindow* parent, char* errorOut);
// message, when given, is the text the caller already asked the user for.
bool EmailCreditNoteDocument(LProfile* business, const char* creditNoteId, const char* addressOverride,
                             bool useOverride, bool alwaysAsk, bool askWhenInvalid, LWindow* parent,
                             const LStringLongTemplate<char>* message, char* errorOut);

// An invoice's packing slip, or its shipping label with the instructions printed on it.
bool EmailPackingSlip(LProfile* business, const char* invoiceId, const char* addressOverride, bool useOverride,
                      bool alwaysAsk, bool askWhenInvalid, LWindow* parent, char* errorOut);
bool EmailShippingLabel(LProfile* business, const char* invoiceId, const char* instructions,
                        const char* addressOverride, bool useOverride, bool alwaysAsk, bool askWhenInvalid,
                        LWindow* parent, char* errorOut);

// An invoice's delivery statement.
bool EmailDeliveryStatementDocument(LProfile* business, const char* invoiceId, const char* addressOverride,
                                    bool useOverride, bool alwaysAsk, bool askWhenInvalid, LWindow* parent,
                                    char* errorOut);
bool DeliveryStatementFaxWithPrompt(LProfile* business, const char* invoiceId, LWindow* parent, char* errorOut);

// A payment's receipt (receiptKind 0) or a refund's (1); without a usable address a
// window says so. Its fax always asks for the number and needs a window.
bool EmailReceipt(LProfile* business, const char* paymentId, const char* addressOverride, bool useOverride,
                  bool askWhenInvalid, LWindow* parent, int receiptKind);
bool ReceiptFaxWithPrompt(LProfile* business, const char* paymentId, LWindow* parent);

// The customer's "Fax", confirmed with a window; only invoices get a history line.
bool InvoiceFaxWithPrompt(LProfile* business, const char* invoiceId, LWindow* parent, char* errorOut);
bool QuoteFaxWithPrompt(LProfile* business, const char* quoteId, LWindow* parent, char* errorOut);
bool OrderFaxWithPrompt(LProfile* business, const char* orderId, LWindow* parent, char* errorOut);
bool CreditNoteFaxWithPrompt(LProfile* business, const char* creditNoteId, LWindow* parent, char* errorOut);
bool PackingSlipFaxWithPrompt(LProfile* business, const char* invoiceId, LWindow* parent, char* errorOut);
bool FaxShippingLabel(LProfile* business, const char* invoiceId, const char* instructions, LWindow* parent,
                      char* errorOut);
// A customer's address label with the instructions: the id is the customer.
bool EmailCustomerShippingLabel(LProfile* business, const char* customer, const char* instructions,
                                const char* addressOverride, bool useOverride, bool alwaysAsk, bool askWhenInvalid,
                                LWindow* parent, char* errorOut);
bool FaxCustomerShippingLabel(LProfile* business, const char* customer, const char* instructions, LWindow* parent,
                              char* errorOut);

// The subject, body (opening with extraText) and attachment name (260 bytes each; the
// name may be empty: the send names it) that the document's own e-mail carries, as the
// lists and editors send it, for a window that mails the document it shows. kindTitle
// is the preview's ("請求書", "Quote", "Order", "Credit Note", "Packing Slip",
// "Delivery Statement", "Payment", "Refund"); false for any other title or no id.
bool ComposeDocumentEmailForTitle(LProfile* business, const char* kindTitle, const char* id, const char* extraText,
                                  char* subject260, LStringLongTemplate<char>* body, char* attachment260);

// The monitor the sends without a window wait on, for the calling thread while the
// scope lives (the daily automation's thread, whose stop then ends a stalled send).
class LTaskMonitor;
class LSendMonitorScope {
public:
    explicit LSendMonitorScope(LTaskMonitor* monitor);
    ~LSendMonitorScope();
    LSendMonitorScope(const LSendMonitorScope&) = delete;
    LSendMonitorScope& operator=(const LSendMonitorScope&) = delete;

private:
    LTaskMonitor* m_previous;
};

// "<prefix><customer>" cut to maxBytes on a character with "..." when it is maxBytes + 1
// bytes or longer; emptyLabel when there is no customer (out 260 bytes).
void SendSaveLabel(const char* prefix, const char* customer, size_t maxBytes, const char* emptyLabel, char* out260);
