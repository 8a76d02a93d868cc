#pragma once
// "明細書の自動発行": how the due statements go out (e-mail where the customer has an
// address and paper otherwise, paper only, or e-mail only), kept as the user's
// "AutoStatementEmail" and "AutoStatementPrint". Main thread.
#include "framework/gui/LDialog.h"

class LProfile;

class LAutoStatementDialog : public LDialog {
public:
    enum : int { kGroupId = 102, kBothId = 103, kPrintId = 104, kEmailId = 105 };
    LAutoStatementDialog(bool* email, bool* print) : email(email), print(print) {}
    void OnInit() override;
    bool OnOK() override;
    void OnHelp() override;

    static LAutoStatementDialog* Current();

    bool* email;
    bool* print;
};

// The dialog over owner; true on OK with the choice in email and print.
bool RunAutoStatementDialog(LWindow* owner, LProfile* business, bool* email, bool* print);
// The statements work under the progress window "明細書を作成"; its result.
int RunCreateStatementsWithProgress(LProfile* business, LWindow* owner, bool email, bool print);
