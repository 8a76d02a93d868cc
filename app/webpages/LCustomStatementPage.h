#pragma once
// "customstatement": a customer's statement for an automatic or a typed period, either
// downloaded as a PDF ("作成", through the download-and-redirect page and
// "generateStatement") or e-mailed to the customer as a PDF attachment ("メールを送信").
// Connection thread only.
#include "framework/web/LWebDialog.h"

enum : int {
    kStatementAutomaticId = 301,
    kStatementPeriodId = 302,
    kStatementStartId = 1002,
    kStatementEndId = 1003,
};

class LCustomStatementPage : public LWebDialog {
public:
    explicit LCustomStatementPage(LWebRequest& request);
    bool CheckAccess() override;
    void Load() override;
    void Build() override;
    bool Submit() override;
    bool SubmitPermitted() override;
    void WriteControlScripts() override;
};

void WebHandleCustomStatement(LWebRequest& request);
// The statement the session's "generateStatement" names, from the session's business,
// as "statement.pdf".
void WebHandleGenerateStatement(LWebRequest& request);
