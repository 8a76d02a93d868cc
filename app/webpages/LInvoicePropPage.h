#pragma once
// "invoiceprop": a new invoice, a recorded invoice, a draft or one made from an order,
// a quote or a draft, edited on a working draft in "InvoicesDrafts" and then recorded,
// saved as a draft or handed to the recurring schedule. The stored invoice stays as it
// was until recording, which first checks (under the invoice's lock) that nobody
// changed it since it was opened. Cancel drops the working draft; a submit whose posted
// "id" is not the session's working draft stores nothing. Connection thread only.
#include "app/webpages/LWebRecordEditorPage.h"

class LProfile;
class LDocumentRecord;
struct LCustomFieldLists;
class LRecord;

enum : int {
    kInvoiceCustomerRowId = 107,
    kInvoiceCustomerListId = 108,
    kInvoiceCustomerId = 109,
    kInvoiceOrderNumberId = 110,
    kInvoiceTermsId = 115,
    kInvoiceTermsDaysId = 117,
    kInvoiceSalesPersonId = 120,
    kInvoiceTaxId = 123,
    kInvoiceAddressId = 130,
    kInvoiceShipAddressId = 136,
    kInvoiceShipById = 137,
    kInvoiceShippingId = 138,
    kInvoiceTrackingId = 140,
    kInvoiceCustomerPoId = 150,
    kInvoiceNotesId = 155,
    kInvoiceInternalNotesId = 156,
    kInvoiceDateId = 213,
    kInvoiceShippingTaxId = 215,
    kInvoiceUseId = 233,
    kInvoiceUseNumberId = 234,
    kInvoiceRenameTableId = 798,
    kInvoiceRenameId = 800,
    kInvoiceNewCustomerId = 801,
    kInvoiceKeepEditingId = 802,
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
    bool ValidateForDraft(LProfile& business);
    // A changed customer name asks what to do (radios 800..802) unless one was chosen;
    // false while the submit must not go on.
    bool CheckCustomerRename(LProfile& business, const char* storedCustomer);
    // The form into the invoice (header, customer, rows, totals, defaults).
    void StorePostedValues(LDocumentRecord& invoice, LProfile& business, bool updateStock);
    // The customer of the form: made with the form's terms, tax and sales person when
    // new; its addresses and last invoice follow the form.
    void SaveCustomerFromInvoice(LProfile& business, const char* invoiceId);

    bool viewOnly = false;
    bool oldRateView = false;
    // The customer, tax choice and rows stay as the source gave them (an order's invoice,
    // or any read-only page).
    bool fixed = false;
    bool createCustomer = true;
    bool phone = false;
    char type[64] = "recorded";

private:
    bool OpenWorkingDraft(LProfile& business, const char* work, LDocumentRecord& draft);
    // Nothing to edit: the message above the form and no working draft.
    void NothingToEdit(const char* message);
    // The previous working draft and its sources dropped, a new one bound.
    bool TakeWorkingDraft(LProfile& business, LDocumentRecord& draft);
    void Publish(LDocumentRecord& draft);
    void LoadFromDocument(LProfile& business, LDocumentRecord& document);
    bool SaveAsDraft(LProfile& business, const char* work);
    bool SaveAsRecurring(LProfile& business, const char* work);
    bool Record(LProfile& business, const char* work, bool newItems);
    bool RecordEdited(LProfile& business, const char* work, const char* old, bool takeStock);
    void WriteHeaderControls(LProfile& business, const LRecord& tax, const LCustomFieldLists& fields);
    void WriteTotalsBlock(const LRecord& tax);
    void WriteRenameChoices();
};

void WebHandleInvoiceProp(LWebRequest& request);
