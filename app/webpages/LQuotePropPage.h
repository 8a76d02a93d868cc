#pragma once
// "quoteprop": a new quote, a recorded quote or a draft, edited on a working draft in
// "QuotesDrafts" and then recorded or saved as a draft, on the document editors' base
// (its working-draft protocol and safety rules). A quote moves no stock, balance or
// payment, and has no shipping, terms or custom fields. Old-rate views and view-only
// accounts see the quote read-only. Connection thread only.
#include "app/webpages/LDocumentEditorPage.h"


class LQuotePropPage : public LKindEditorPage<LQuoteRecord> {
public:
    explicit LQuotePropPage(LWebRequest& request);

    // The posted header and rows are fit to record (messages shown at their controls).
    bool ValidateForRecord(LProfile& business) override;
    // The form into the quote (header, customer, rows, totals); a new customer of the
    // form is made with the form's sales person, and its addresses follow the form.
    void StoreForm(LDocumentRecord& quote, LProfile& business, bool updateStock) override;

protected:
    void WriteForm(LProfile& business, const LRecord& tax, LRecord& draft) override;
    void LoadFromDocument(LProfile& business, LDocumentRecord& document) override;
};

// How the editor records, keeps and schedules its form.
extern const LDocumentRecordingKind kQuoteRecording;

void WebHandleQuoteProp(LWebRequest& request);
