#pragma once
// The schedule of a recurring invoice: "invoiceschedule" edits an existing profile's
// schedule; "invoiceschedulesave" is the last step of saving the invoice editor's working
// draft as a recurring invoice. Accounts that may only read store nothing (checked on
// the server for every submit), and a save over another user's change of the profile
// stores nothing. Connection thread only.
#include "app/webpages/LDocumentSchedulePage.h"

class LInvoiceSchedulePage : public LDocumentSchedulePage {
public:
    explicit LInvoiceSchedulePage(LWebRequest& request);
};

class LInvoiceScheduleRecordPage : public LInvoiceSchedulePage {
public:
    using LInvoiceSchedulePage::LInvoiceSchedulePage;
    bool Submit() override;
};

class LInvoiceScheduleSavePage : public LInvoiceSchedulePage {
public:
    explicit LInvoiceScheduleSavePage(LWebRequest& request);
    void Load() override { LoadWorkingDraft(); }
    bool Submit() override;
    void Cancel() override {}
};

// "ShippingAddressRequired": a shipping address that is not the billing address.
void InvoiceSetShippingAddressRequired(LDocumentRecord& invoice);

void WebHandleInvoiceSchedule(LWebRequest& request);
void WebHandleInvoiceScheduleSave(LWebRequest& request);
