#pragma once
// "invoiceprop": a new invoice edited on a working draft in "InvoicesDrafts" and
// recorded from it. Cancel drops the working draft; a submit whose posted "id" is not
// the session's working draft stores nothing. Connection thread only.
#include "app/webpages/LWebRecordEditorPage.h"

class LProfile;

enum : int {
    kInvoiceCustomerId = 109,
    kInvoiceTermsId = 115,
    kInvoiceTermsDaysId = 117,
    kInvoiceSalesPersonId = 120,
    kInvoiceTaxId = 123,
    kInvoiceAddressId = 130,
    kInvoiceShipAddressId = 136,
    kInvoiceShippingId = 138,
    kInvoiceDateId = 213,
};

// "YYYY-MM-DD" of a year 1970..2999 and a day within its month.
bool InvoiceIsValidDateText(const char* text);

class LInvoicePropPage : public LWebRecordEditorPage {
public:
    explicit LInvoicePropPage(LWebRequest& request);
    void Load() override;
    void Build() override;
    bool Submit() override;
    void Cancel() override;

    // The posted header and rows are fit to record (messages shown at their controls).
    bool ValidateForRecord(LProfile& business);
    // The customer of the form: made with the form's terms, tax and sales person when
    // new; its addresses and last invoice follow the form.
    void SaveCustomerFromInvoice(LProfile& business, const char* invoiceId);
};

void WebHandleInvoiceProp(LWebRequest& request);
