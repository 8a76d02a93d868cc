#pragma once
// The windows the document lists open that live in libraries beside or above this one
// (the editors, the payment dialog): the program fills the table at start-up, tests
// with stand-ins. An empty entry disables the commands that would open it. Main thread.
#include "framework/gui/LWindow.h"

class LProfile;

struct LDocumentListHooks {
    // The invoice editor: number "" for a new invoice; with copy a new invoice copied
    // from number, for customer. True when it ended with OK.
    bool (*openInvoice)(LWindow& owner, LProfile& business, const char* number, const char* customer,
                        bool copy) = nullptr;
    // The payment dialog on paymentId260 ("" for a new payment or refund; the id
    // written comes back), for customer, preset to the invoices (may be ""); true for OK.
    bool (*showPaymentDialog)(LWindow& owner, LProfile& business, char* paymentId260, const char* customer,
                              const char* invoices, bool refund) = nullptr;
    // The invoice editor on a new invoice filled from orders or quotes (numbers joined
    // by ","), for customer ("" for the source's own).
    bool (*openInvoiceFromOrders)(LWindow& owner, LProfile& business, const char* numbers,
                                  const char* customer) = nullptr;
    bool (*openInvoiceFromQuotes)(LWindow& owner, LProfile& business, const char* numbers,
                                  const char* customer) = nullptr;
    // The order and quote editors, as openInvoice; the order editor also from quotes.
    bool (*openOrder)(LWindow& owner, LProfile& business, const char* number, const char* customer,
                      bool copy) = nullptr;
    bool (*openOrderFromQuotes)(LWindow& owner, LProfile& business, const char* numbers,
                                const char* customer) = nullptr;
    bool (*openQuote)(LWindow& owner, LProfile& business, const char* number, const char* customer,
                      bool copy) = nullptr;
    // The customer select dialog: choices as comma-separated fields, customer260 in and
    // out; true for OK.
    bool (*selectCustomer)(LWindow& owner, LProfile& business, const char* choices, char* customer260) = nullptr;
    // The CSV import wizard of the main window's command (1503 invoices, 1504 quotes,
    // 1505 orders); true when something was imported.
    bool (*importCsv)(LViewHandle owner, LProfile& business, int command) = nullptr;
};

LDocumentListHooks& DocumentListHooks();
