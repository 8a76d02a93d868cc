#pragma once
// "invoiceprop": a new invoice, a recorded invoice, a draft or one made from an order,
// a quote or a draft, edited on a working draft in "InvoicesDrafts" and then recorded,
// saved as a draft or handed to the recurring schedule. The stored invoice stays as it
// was until recording, which first checks (under the invoice's lock) that nobody
// changed it since it was opened. Cancel drops the working draft; a submit whose posted
// "id" is not the session's working draft stores nothing. Connection thread only.
#include "app/webpages/LDocumentEditorPage.h"

#include <cstddef>
#include <string>

struct LCustomFieldLists;
struct LTextPair;

class LInvoicePropPage : public LKindEditorPage<LInvoiceRecord> {
public:
    explicit LInvoicePropPage(LWebRequest& request);

    // The posted header and rows are fit to record (messages shown at their controls).
    bool ValidateForRecord(LProfile& business) override;
    bool ValidateForDraft(LProfile& business) override;
    // Days of credit and shipping as typed; a draft may leave shipping empty.
    bool ValidateTermsAndShipping(LProfile& business, bool draft);
    // The form into the invoice (header, customer, rows, totals, defaults).
    void StoreForm(LDocumentRecord& invoice, LProfile& business, bool updateStock) override;
    // The customer of the form: made with the form's terms, tax and sales person when
    // new; its addresses and last invoice follow the form.
    void SaveCustomerFromInvoice(LProfile& business, const char* invoiceId);

protected:
    bool MovesStock(bool edited, bool recordedTable) override;
    // After recording: the e-mail details, printing, the new-items question, applying
    // the customer's unapplied payments, the payment or the list.
    bool FollowUp(LProfile& business, const char* work, const char* id, bool newItems) override;
    // The order, quote or draft an invoice is made from ("orderid", "quoteid", "fromdraftid").
    bool LoadFromSource(LProfile& business, const char* given) override;
    void NewDocument(LProfile& business, LDocumentRecord& draft) override;
    void LoadFromDocument(LProfile& business, LDocumentRecord& document) override;
    void WriteForm(LProfile& business, const LRecord& tax, LRecord& draft) override;

private:
    void WriteHeaderControls(LProfile& business, const LRecord& tax, const LCustomFieldLists& fields);
};

// How the editor records, keeps and schedules its form.
extern const LDocumentRecordingKind kInvoiceRecording;

void WebHandleInvoiceProp(LWebRequest& request);

// The name of the hidden input of custom field k of a list ("T" top, "B" bottom).
std::string InvoiceCustomFieldInput(char list, const LTextPair& field, size_t k);
