#pragma once
// The statement page ("明細書"): the automated sending of statements or re-invoices
// ("Misc"/"Company") and the four printed titles and comment of "Misc"/"Statement".
// Main thread.
#include "app/settings/DocumentOptionsPage.h"

enum : int {
    kStatementAutomatedId = 10002,
    kStatementAllCustomersId = 10006,
    kStatementOverdueId = 10007,
    kStatementDaysId = 10010,
    kStatementTypeStatementId = 10014,
    kStatementTypeReInvoiceId = 10015,
    kStatementTypeBothId = 10016,
    kStatementMinimumId = 10019,
    kStatementTitleChooserId = 10023,
    kStatementTitleInputId = 10025,
    kStatementCommentId = 10027,
    kStatementPreviewId = 10034,
};

void LayoutStatementPage(LWindow* window, int x, int y, int withButtons);

class LStatementOptionsPage : public LDocumentOptionsPage {
public:
    explicit LStatementOptionsPage(LProfile* business);
    void OnInit() override;
    // The minimum amount is checked first, also with sending off: a refusal stores
    // nothing.
    bool OnOK() override;
    void UpdateControls() override;
};
