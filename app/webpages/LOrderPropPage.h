#pragma once
// "orderprop": a new order, one made from a recorded quote, or a recorded, draft or
// recurring order, edited on a working draft in "OrdersDrafts" on the document editors'
// base (its working-draft protocol and safety rules), then recorded (its goods leave
// stock; an edited order first puts its old quantities back), saved as a draft or handed
// to the recurring schedule. The quote an order names is marked as ordered ("Status" 1);
// a quote it no longer names is open again. An order moves no customer balance and has
// no shipping cost or custom fields. Connection thread only.
#include "app/webpages/LDocumentEditorPage.h"


class LOrderPropPage : public LKindEditorPage<LOrderRecord> {
public:
    explicit LOrderPropPage(LWebRequest& request);

    // The posted header and rows are fit to record (messages above the form or at their
    // controls); a days value in the business's decimal form is shown again with a point.
    bool ValidateForRecord(LProfile& business) override;
    bool ValidateForDraft(LProfile& business) override;
    // Days of credit as typed (full-width too), shown back half-width.
    bool ValidateTermsDays(LProfile& business);
    // The form into the order (header, quote status, customer, rows, totals, terms).
    void StoreForm(LDocumentRecord& order, LProfile& business, bool updateStock) override;

protected:
    void WriteForm(LProfile& business, const LRecord& tax, LRecord& draft) override;
    bool LoadFromSource(LProfile& business, const char* given) override;
    void NewDocument(LProfile& business, LDocumentRecord& draft) override;
    void LoadFromDocument(LProfile& business, LDocumentRecord& document) override;
    bool MovesStock(bool edited, bool recordedTable) override;
    // The quote the stored order named is open again when the order no longer names it;
    // a recorded order's goods go back into stock.
    void Replaced(LProfile& business, const LRecord& working, LDocumentRecord& before, bool moveStock) override;
    // The session's quote marked as ordered and forgotten.
    void MarkSources(LProfile& business) override;
    // "記録してFax送信": a failed fax keeps the form editing the recorded order.
    bool SendAfterRecord(LProfile& business, const char* work, const char* id) override;

private:
    void LoadFromQuote(LProfile& business, const char* quoteId);
};

// How the editor records, keeps and schedules its form.
extern const LDocumentRecordingKind kOrderRecording;

void WebHandleOrderProp(LWebRequest& request);
