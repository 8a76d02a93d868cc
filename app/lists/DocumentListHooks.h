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
    // The payment dialog for customer, preset to the invoice (may be ""); true for OK.
    bool (*showPaymentDialog)(LWindow& owner, LProfile& business, const char* customer, const char* invoice,
                              bool refund) = nullptr;
};

LDocumentListHooks& DocumentListHooks();
