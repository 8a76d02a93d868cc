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
    // The print preview of a recorded invoice; true when it printed.
    bool (*showInvoicePreview)(LViewHandle owner, LProfile& business, const char* invoiceId) = nullptr;
    // The schedule dialog of a recurring invoice profile, started at dateText; true when
    // it was confirmed (the profile then holds its schedule).
    bool (*scheduleRecurringInvoice)(LViewHandle owner, LProfile& business, const char* profileId,
                                     const char* dateText) = nullptr;
};

LEditorPickers& EditorPickers();
