#pragma once
// The other page ("その他"): the CSV form, which users may run the program, the payment
// methods offered and whether a sample first asks to save. Main thread.
#include "app/settings/LOptionsPage.h"

enum : int {
    kOtherFaxSettingsId = 10002,
    kOtherCsvUtf8Id = 10004,
    kOtherCsvExcelId = 10005,
    kOtherRestrictUsersId = 10007,
    kOtherAllowedUsersId = 10009,
    kOtherPaymentMethodsId = 10013,
    kOtherPromptSaveId = 10015,
};

void LayoutOtherPage(LWindow* window, int x, int y, int withButtons);

// Test seam: the tests decide whether the user administers the machine.
// Whether the user running the program administers the machine; tests replace it.
using OtherPageAdminCheck = bool (*)();
void OtherPageSetAdminCheck(OtherPageAdminCheck check);  // null: LUserIsAdmin

class LOtherOptionsPage : public LOptionsPage {
public:
    explicit LOtherOptionsPage(LProfile* business);
    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;

private:
    // Only an administrator changes who may run the program; the rule is a check at
    // start, not a protection of the data.
    bool m_isAdmin;
};
