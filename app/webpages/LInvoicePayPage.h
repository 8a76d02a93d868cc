#pragma once
// "invoicepay": a recorded invoice paid in full at once, by cash or cheque, with a new
// receipt. The check that the invoice is still unpaid and the recording run under one
// lock, so a double click or two sessions make one receipt; an invoice that is paid or
// has nothing to pay, and accounts that may only read, record nothing.
// Connection thread only.
#include "app/webpages/LWebRecordEditorPage.h"

enum : int {
    kPayTotalId = 1000,
    kPayCashId = 2001,
    kPayChequeId = 2002,
    kPayChequeNumberId = 2101,
};

class LInvoicePayPage : public LWebRecordEditorPage {
public:
    explicit LInvoicePayPage(LWebRequest& request);
    void Load() override;
    void Build() override;
    bool Submit() override;
    void WriteControlScripts() override;
};

void WebHandleInvoicePay(LWebRequest& request);
