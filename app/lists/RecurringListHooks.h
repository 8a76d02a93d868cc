#pragma once
// The windows the recurring lists open that live in libraries beside or above this one
// (the document editors' openers, the previews, the history): the program fills the
// table at start-up, tests with stand-ins. An empty entry disables its command.
// Main thread.
#include "framework/gui/LWindow.h"

class LProfile;

struct LRecurringListHooks {
    // The editor on a new recurring invoice / order; true when one was saved.
    bool (*newInvoiceProfile)(LWindow& owner, LProfile& business) = nullptr;
    bool (*newOrderProfile)(LWindow& owner, LProfile& business) = nullptr;
    // The editor on the profile id; true when it was saved.
    bool (*editInvoiceProfile)(LWindow& owner, LProfile& business, const char* id) = nullptr;
    bool (*editOrderProfile)(LWindow& owner, LProfile& business, const char* id) = nullptr;
    // The preview of the profile ("Recurring Invoice" or "Recurring Order"); true when
    // it was printed from there.
    bool (*showPreview)(LWindow& owner, LProfile& business, const char* kindTitle, const char* id) = nullptr;
    // The history of the invoice profile, and its line of a successful print.
    void (*showInvoiceLog)(LWindow& owner, LProfile& business, const char* id) = nullptr;
    void (*logInvoicePrinted)(LProfile& business, const char* id) = nullptr;
};

LRecurringListHooks& RecurringListHooks();
