#pragma once
// "creditnotelistperiod": the kind (recorded, drafts or both), the period and the dates
// chosen before the credit note list is shown. Stores nothing; the list's bar chooses
// the customer. Connection thread only.
#include "app/webpages/LInvoiceListPeriodPage.h"

class LCreditNoteListPeriodPage : public LInvoiceListPeriodPage {
public:
    explicit LCreditNoteListPeriodPage(LWebRequest& request);
    void Build() override;
    bool Submit() override;
};

void WebHandleCreditNoteListPeriod(LWebRequest& request);
