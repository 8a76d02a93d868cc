#pragma once
// The schedule of a recurring invoice: "invoiceschedule" edits an existing profile's
// schedule; "invoiceschedulesave" is the last step of saving the invoice editor's working
// draft as a recurring invoice. Accounts that may only read store nothing (checked on
// the server for every submit), and a save over another user's change of the profile
// stores nothing. Connection thread only.
#include "app/webpages/LWebRecordEditorPage.h"

class LProfile;
class LDocumentRecord;

class LInvoiceSchedulePage : public LWebRecordEditorPage {
public:
    explicit LInvoiceSchedulePage(LWebRequest& request);
    void Build() override;
    void Load() override;

protected:
    // The start date of control 141, trimmed; false (error set) when missing or invalid.
    bool CheckStartDate(char* out260);
    // Interval and the two switches from the posted form.
    void StoreScheduleValues(LDocumentRecord& profile);
    int privileges = 0;
};

class LInvoiceScheduleRecordPage : public LInvoiceSchedulePage {
public:
    using LInvoiceSchedulePage::LInvoiceSchedulePage;
    bool Submit() override;
};

class LInvoiceScheduleSavePage : public LInvoiceSchedulePage {
public:
    explicit LInvoiceScheduleSavePage(LWebRequest& request);
    void Load() override;
    bool Submit() override;
    void Cancel() override {}
};

// "ShippingAddressRequired": a shipping address that is not the billing address.
void InvoiceSetShippingAddressRequired(LDocumentRecord& invoice);

void WebHandleInvoiceSchedule(LWebRequest& request);
void WebHandleInvoiceScheduleSave(LWebRequest& request);
