#pragma once
// "paymentlist": the received payments (refunds left out) as a sortable table under the
// document lists' filter bar, each with its invoices, its receipt and, for accounts that
// may change things, its editor and deletion. Connection thread only.
#include "app/webpages/DocumentListParts.h"
#include "app/webpages/LWebDocumentListPage.h"

class LWebListTable;

class LPaymentListPage : public LWebDocumentListPage {
public:
    explicit LPaymentListPage(LWebRequest& request);
    void Build() override;

    // The payments that pass the filter; anyCase, when not empty, must equal the
    // payment's customer ignoring case.
    static void AddRows(LProfile& business, LWebListTable& list, const LDocumentListFilter& filter,
                        const char* anyCase, bool phone, bool viewOnly);
};

void WebHandlePaymentList(LWebRequest& request);
