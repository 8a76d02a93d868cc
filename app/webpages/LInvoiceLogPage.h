#pragma once
// "invoicelog": an invoice's history ("InvLog") shown read-only, with "履歴を保存" to
// download it as "<id>.log". Reading is allowed to every account that may open the
// business. Connection thread only.
#include "app/webpages/LWebRecordEditorPage.h"

class LInvoiceLogPage : public LWebRecordEditorPage {
public:
    explicit LInvoiceLogPage(LWebRequest& request);
    void Build() override;
    void Load() override;
    bool Submit() override;
    // Saving the history changes no record: accounts that may only read may do it.
    bool SubmitPermitted() override { return true; }
};

void WebHandleInvoiceLog(LWebRequest& request);
