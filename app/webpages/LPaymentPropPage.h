#pragma once
// "paymentprop": one received payment recorded or changed. Every check runs before
// anything is written. A payment whose customer, amount or invoices change takes its
// applications and its amount back from the old customer, then is applied again and
// moves the new customer's balance, all within one save; the "applypayment" that
// follows only works out the customer's oldest due date, so a reload moves nothing.
// A change of the reference alone touches no invoice and no balance. The form carries
// the payment's digest: a save over another session's change stores nothing.
// Connection thread only.
#include "app/webpages/LWebRecordEditorPage.h"
#include "framework/web/LWebSubmitGuard.h"

class LProfile;
class LRecord;

enum : int {
    kPaymentDateId = 1001,
    kPaymentAmountId = 1002,
    kPaymentMethodId = 1003,
    kPaymentInvoicesId = 1004,
    kPaymentCustomerId = 1005,
    kPaymentInvoiceListLinkId = 1006,
    kPaymentReferenceId = 1008,
};

class LPaymentPropPage : public LWebRecordEditorPage {
public:
    explicit LPaymentPropPage(LWebRequest& request);
    void Load() override;
    void Build() override;
    bool Submit() override;

private:
    // The posted invoices all belong to customer and none is a draft or unknown.
    bool CheckInvoices(LProfile& business, const char* list, const char* customer);
    // The record's values that other documents' routines move (its applications).
    static const char* const kDigestSkips[];
    // The form's one-time id ("formid"): held while this post runs, remembered in the
    // session once it has stored, so a replayed post stores nothing.
    bool ClaimFormId();
    void MarkFormIdUsed();
    LWebFormClaim formClaim;
};

void WebHandlePaymentProp(LWebRequest& request);
