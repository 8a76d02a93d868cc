#pragma once
// "orderprop": a new order, one made from a recorded quote, or a recorded, draft or
// recurring order, edited on a working draft in "OrdersDrafts" on the document editors'
// base (its working-draft protocol and safety rules), then recorded (its goods leave
// stock; an edited order first puts its old quantities back), saved as a draft or handed
// to the recurring schedule. The quote an order names is marked as ordered ("Status" 1);
// a quote it no longer names is open again. An order moves no customer balance and has
// no shipping cost or custom fields. Connection thread only.
#include "app/webpages/LDocumentEditorPage.h"

class LProfile;
class LDocumentRecord;
class LRecord;

class LOrderPropPage : public LDocumentEditorPage {
public:
    explicit LOrderPropPage(LWebRequest& request);
    void Load() override;
    void Build() override;
    bool Submit() override;

    // The rows of the order as Load shows them.
    void LoadItemRows(LProfile& business, LDocumentRecord& order);
    // The posted header and rows are fit to record (messages above the form or at their
    // controls); a days value in the business's decimal form is shown again with a point.
    bool ValidateForRecord(LProfile& business);
    bool ValidateForDraft(LProfile& business);
    // Days of credit as typed (full-width too), shown back half-width.
    bool ValidateTermsDays(LProfile& business);
    // The form into the order of id (false when there is none or it could not be saved).
    bool StorePostedOrder(LProfile& business, const char* id, bool updateStock);
    // The form into the order (header, quote status, customer, rows, totals, terms).
    void StorePostedValues(LDocumentRecord& order, LProfile& business, bool updateStock);

    // Old-rate view or an account that may only read.
    bool readOnly = false;
    // The customer, quote number, tax choice and rows stay as they are.
    bool fixed = false;

protected:
    void ForgetSources() override;
    void ForgetAll() override;

private:
    void LoadFromQuote(LProfile& business, const char* quoteId);
    void LoadFromDocument(LProfile& business, LDocumentRecord& order);
    bool SaveAsDraft(LProfile& business, const char* work, bool newItems);
    bool SaveAsRecurring(LProfile& business, const char* work, bool newItems);
    bool Record(LProfile& business, const char* work, bool newItems);
    bool RecordEdited(LProfile& business, const char* work, const char* old);
    // The session's quote marked as ordered and forgotten.
    void MarkSourceQuote(LProfile& business);
    bool FollowUp(LProfile& business, const char* work, const char* id, bool newItems);
};

void WebHandleOrderProp(LWebRequest& request);
