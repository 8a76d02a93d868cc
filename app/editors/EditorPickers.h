#pragma once
// The windows editors open that live in libraries linking this one (the record lists in
// select mode, the recurring schedule dialogs): the list windows fill the table at
// start-up, tests with stand-ins. An empty entry disables the button that would open it.
// Main thread.
#include "framework/gui/LWindow.h"

class LProfile;

struct LEditorPickers {
    // The item list in select mode over owner; true with the picked code (260 bytes).
    bool (*pickItem)(LViewHandle owner, LProfile& business, char* code260) = nullptr;
    // The customer group list in select mode over owner; true with the picked group.
    bool (*pickCustomerGroup)(LViewHandle owner, LProfile& business, char* group260) = nullptr;
    // The invoice editor on a stored invoice over owner; true when it was confirmed.
    bool (*openInvoice)(LViewHandle owner, LProfile& business, const char* invoiceId) = nullptr;
    // The customer list in select mode over owner; true with the picked name (260 bytes).
    bool (*pickCustomer)(LViewHandle owner, LProfile& business, char* name260) = nullptr;
    // The invoice list in select mode for one customer's recorded invoices; true with
    // the picked number (260 bytes).
    bool (*pickInvoice)(LViewHandle owner, LProfile& business, const char* customer, char* number260) = nullptr;
    // The credit note editor on a new credit note for customer; true when it was recorded.
    bool (*newCreditNote)(LViewHandle owner, LProfile& business, const char* customer) = nullptr;
    // The print preview of a recorded invoice; true when it printed.
    bool (*showInvoicePreview)(LViewHandle owner, LProfile& business, const char* invoiceId) = nullptr;
    // The quote list in select mode over owner; true with the picked quote ids, comma
    // separated (260 bytes).
    bool (*pickQuotes)(LViewHandle owner, LProfile& business, char* ids260) = nullptr;
    // The order list in select mode over owner (orders not yet invoiced); true with the
    // picked order ids, comma separated (260 bytes).
    bool (*pickOrders)(LViewHandle owner, LProfile& business, char* ids260) = nullptr;
    // The invoice list in draft-select mode, never offering excludeId (the draft being
    // edited); true with the picked draft's id (260 bytes).
    bool (*pickInvoiceDraft)(LViewHandle owner, LProfile& business, const char* excludeId, char* id260) = nullptr;
    // The print preview of a recorded payment's receipt; true when it printed.
    bool (*showPaymentReceiptPreview)(LWindow& owner, LProfile& business, const char* paymentId) = nullptr;
    // The printed order or quote on the system printer; true when it printed.
    bool (*printOrder)(LWindow& owner, LProfile& business, const char* orderId) = nullptr;
    bool (*printQuote)(LWindow& owner, LProfile& business, const char* quoteId) = nullptr;
    // The print preview of an order or quote; fromEditor when an editor saved it for it.
    bool (*showOrderPreview)(LWindow& owner, LProfile& business, const char* orderId, bool fromEditor) = nullptr;
    bool (*showQuotePreview)(LWindow& owner, LProfile& business, const char* quoteId, bool fromEditor) = nullptr;
    // The order or quote saved as a PDF through the save dialog proposing "<stem> <id>",
    // starting in folder260 (which receives the folder used); true when saved.
    bool (*saveOrderPdf)(LWindow& owner, LProfile& business, const char* orderId, const char* stem,
                         char* folder260) = nullptr;
    bool (*saveQuotePdf)(LWindow& owner, LProfile& business, const char* quoteId, const char* stem,
                         char* folder260) = nullptr;
    bool (*saveInvoicePdf)(LWindow& owner, LProfile& business, const char* invoiceId, const char* stem,
                           char* folder260) = nullptr;
    // The schedule of a recurring order, stored in the order orderId; date is the
    // editor's ("YYYY-MM-DD"). False when cancelled.
    bool (*showRecurringOrderSchedule)(LViewHandle owner, LProfile& business, const char* orderId,
                                       const char* date) = nullptr;
    // The order and quote e-mail with the address prompt; true when sent.
    bool (*emailOrder)(LWindow& owner, LProfile& business, const char* orderId) = nullptr;
    // The recorded invoice e-mailed with the details dialog; true when it was sent.
    bool (*emailInvoice)(LWindow& owner, LProfile& business, const char* invoiceId) = nullptr;
    bool (*emailQuote)(LWindow& owner, LProfile& business, const char* quoteId) = nullptr;
    // The schedule dialog of a recurring invoice profile, started at dateText; true when
    // it was confirmed (the profile then holds its schedule).
    bool (*scheduleRecurringInvoice)(LViewHandle owner, LProfile& business, const char* profileId,
                                     const char* dateText) = nullptr;
};

LEditorPickers& EditorPickers();

// The picker's PDF save of document id with the proposed name "<company><word> <id>",
// starting in folder260 (which receives the folder used); false without the picker or
// when nothing was saved.
using LEditorPdfSave = bool (*)(LWindow& owner, LProfile& business, const char* id, const char* stem,
                                char* folder260);
bool SavePdfWithCompanyTitle(LEditorPdfSave save, LProfile& business, const char* id, LWindow& parent,
                             const char* word, char* folder260);
